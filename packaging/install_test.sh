#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR) and the installed tree as a user meets it:
# every file in its place, the programs and commands answer --version, the man pages render
# without a warning and name the installed folders, the railroad maker copies the sample and
# refuses to write over anything, and the manual command opens the reader on its own copy of
# the installed book in a real terminal.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
. "$(dirname "$0")/../tests/e2e/tmux_helper.sh"
build=$1 source=$2 version=$3
command -v man >/dev/null || { echo "SKIPPED: man is not installed (apt-get install man-db)"; exit 77; }

dest=$e2e_tmp/dest prefix=/usr/local
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$e2e_tmp/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$e2e_tmp/install.log")"
root=$dest$prefix
# The programs and commands installed, each with its man page.
programs="crvnta velloma crvnta-crew crvnta-data crvnta-manual crvnta-new-railroad"

# The tree: exactly these files, the book and the sample as they are in the source.
expected=$(
  for f in $programs; do echo "bin/$f"; done
  for f in $programs; do echo "share/man/man1/$f.1.gz"; done
  for f in README.md copyright changelog.gz; do echo "share/doc/crvnta/$f"; done
  echo share/lintian/overrides/crvnta
  echo share/crvnta/paperwork.schema.json
  echo share/crvnta/crvnta-data.schema.json
  echo share/crvnta/stats.schema.json
  for f in "$source"/manual/* "$source"/railroad/*; do
    echo "share/crvnta/$(basename "$(dirname "$f")")/$(basename "$f")"
  done
)
got=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$got" = "$(sort <<<"$expected")" ] ||
  e2e_fail "the installed files differ: $(diff <(sort <<<"$expected") - <<<"$got")"
diff -r "$source/manual" "$root/share/crvnta/manual" >/dev/null || e2e_fail "the installed manual differs"
diff -r "$source/railroad" "$root/share/crvnta/railroad" >/dev/null ||
  e2e_fail "the installed sample railroad differs"
# The installed schema takes the records crvnta keeps (those of the crews' pages' fixture).
out=$(python3 "$source/paperwork/validate_paperwork.py" "$root/share/crvnta/paperwork.schema.json" \
  "$source"/crew/testdata/records/PAPERWORK/*.json 2>&1)
case $? in
  0) ;;
  77) echo "$out" ;;
  *) e2e_fail "the kept records do not follow the installed schema: $out" ;;
esac
for f in $programs; do
  [ -x "$root/bin/$f" ] || e2e_fail "bin/$f is not executable"
  out=$("$root/bin/$f" --version </dev/null 2>&1)
  [ "$out" = "$f $version" ] || e2e_fail "$f --version printed \"$out\""
  "$root/bin/$f" --help </dev/null | grep -q "^Usage: $f" || e2e_fail "$f --help shows no usage"
done

# The pages: no warning from groff or man, the usual sections, every setting, the folders of
# this prefix.
for page in $programs; do
  file=$root/share/man/man1/$page.1.gz
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>"$e2e_tmp/man.err")
  [ -s "$e2e_tmp/man.err" ] && e2e_fail "man --warnings on $page.1: $(cat "$e2e_tmp/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$text" || e2e_fail "$page.1 has no section $section"
  done
  grep -qF "$prefix/share/crvnta/" <<<"$text" || e2e_fail "$page.1 does not name $prefix/share/crvnta"
done
for page in crvnta velloma; do
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$root/share/man/man1/$page.1.gz" 2>/dev/null)
  for section in ENVIRONMENT FILES OPTIONS; do
    grep -q "^$section\$" <<<"$text" || e2e_fail "$page.1 has no section $section"
  done
  environment=$(sed -n '/^ENVIRONMENT$/,/^FILES$/p' <<<"$text")
  for setting in LPT1 LPT1_FORMAT LPT1_PAPER; do
    grep -Eq "^       $setting( |\$)" <<<"$environment" || e2e_fail "$page.1 does not describe $setting"
  done
done
man -l "$root/share/man/man1/crvnta.1.gz" 2>/dev/null | sed -n '/^ENVIRONMENT$/,/^FILES$/p' |
  grep -q '^       CRVNTA_ACCESS_TOTAL$' || e2e_fail "crvnta.1 does not describe CRVNTA_ACCESS_TOTAL"

# The railroad maker: a new folder holds the sample, writable; an existing one that is not
# empty is refused and left as it was; an empty one is filled.
maker() { "$root/bin/crvnta-new-railroad" "$@" </dev/null >"$e2e_tmp/out" 2>"$e2e_tmp/err"; }
maker "$e2e_tmp/tvn" || e2e_fail "crvnta-new-railroad failed: $(cat "$e2e_tmp/err")"
diff -r "$source/railroad" "$e2e_tmp/tvn" >/dev/null || e2e_fail "the new railroad differs from the sample"
for f in "$e2e_tmp"/tvn/*; do [ -w "$f" ] || e2e_fail "$f is not writable"; done
echo changed >"$e2e_tmp/tvn/LASTRUN.FIL"
for target in "$e2e_tmp/tvn" "$e2e_tmp/tvn/LASTRUN.FIL"; do
  maker "$target"
  status=$?
  [ "$status" = 1 ] || e2e_fail "crvnta-new-railroad over $target ended with $status, not 1"
  grep -q "^crvnta-new-railroad: " "$e2e_tmp/err" || e2e_fail "no message for $target"
done
[ "$(cat "$e2e_tmp/tvn/LASTRUN.FIL")" = changed ] || e2e_fail "the existing railroad was written over"
mkdir "$e2e_tmp/empty"
maker "$e2e_tmp/empty" || e2e_fail "an empty folder was refused: $(cat "$e2e_tmp/err")"
diff -r "$source/railroad" "$e2e_tmp/empty" >/dev/null || e2e_fail "the empty folder was not filled"
cd "$e2e_tmp" || e2e_fail "no temporary folder"
for arguments in "" "a b" "-x"; do
  # shellcheck disable=SC2086
  maker $arguments
  status=$?
  [ "$status" = 2 ] || e2e_fail "crvnta-new-railroad $arguments ended with $status, not 2"
done
[ -e "$e2e_tmp/a" ] || [ -e "$e2e_tmp/-x" ] && e2e_fail "a refused call made a folder"

e2e_require_tmux  # the rest runs the reader in a terminal

# The manual command: on first use a copy in ~/.local/share (XDG_DATA_HOME unset), the reader's
# chapter menu on it, Esc, status 0; with XDG_DATA_HOME the copy goes there.
home=$e2e_tmp/home
mkdir "$home"
e2e_start "$home" env -u XDG_DATA_HOME -u LPT1 HOME="$home" "$root/bin/crvnta-manual"
e2e_wait_for "Use arrow keys to select chapter,"
e2e_wait_for "How to read this manual"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_tty_restored
copy=$home/.local/share/crvnta/manual
diff -r -x .version "$source/manual" "$copy" >/dev/null || e2e_fail "the copy in $copy is not the manual"
[ "$(cat "$copy/.version")" = "$version" ] || e2e_fail "the copy does not record its version"
usual=$(printf '%o' $((0777 & ~0$(umask))))
[ "$(stat -c %a "$copy")" = "$usual" ] || e2e_fail "the copy's folder is $(stat -c %a "$copy"), not $usual"

# A copy of another version is brought up to date, and a file of the user's there stays.
echo 0.9 >"$copy/.version"
echo "old" >"$copy/START.TXT"
echo "printed" >"$copy/LPT1.PRN"
e2e_tmux kill-server >/dev/null 2>&1
xdg=$e2e_tmp/xdg
e2e_start "$home" env XDG_DATA_HOME=relative HOME="$home" "$root/bin/crvnta-manual"
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Escape
e2e_expect_exit 0
cmp -s "$source/manual/START.TXT" "$copy/START.TXT" || e2e_fail "the old copy was not brought up to date"
[ "$(cat "$copy/LPT1.PRN")" = printed ] || e2e_fail "the user's LPT1.PRN was touched"

e2e_tmux kill-server >/dev/null 2>&1
e2e_start "$home" env XDG_DATA_HOME="$xdg" HOME="$home" "$root/bin/crvnta-manual"
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Escape
e2e_expect_exit 0
[ -f "$xdg/crvnta/manual/BOOK.CFG" ] || e2e_fail "no copy under XDG_DATA_HOME"
e2e_pass
