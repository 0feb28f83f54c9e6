#!/usr/bin/env bash
# The command line of the built programs, run without a terminal (input from /dev/null, output
# to files), as a script or `crvnta --help | less` runs them: for each row the exit status, the
# first line of standard output and all of standard error.
# Usage: command_line_test.sh BUILD_DIR VERSION
build=$1 version=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out err=$work/err
cd "$work" || exit 1  # a run without arguments may leave files in its folder

# check PROGRAM STATUS FIRST-STDOUT-LINE STDERR [ARGUMENT...]
check() {
  local program=$1 status=$2 want_out=$3 want_err=$4
  shift 4
  "$build/$program" "$@" </dev/null >"$out" 2>"$err"
  local got=$?
  local got_out got_err
  got_out=$(head -n 1 "$out")
  got_err=$(cat "$err")
  if [ "$got" != "$status" ] || [ "$got_out" != "$want_out" ] || [ "$got_err" != "$want_err" ]; then
    echo "FAIL: $program $*"
    echo "  status $got (want $status)"
    echo "  stdout \"$got_out\" (want \"$want_out\")"
    echo "  stderr \"$got_err\" (want \"$want_err\")"
    failures=$((failures + 1))
  fi
}

for p in crvnta velloma; do
  usage="Usage: $p [--help | --version]"
  unknown() { echo "$p: unknown argument \"$1\"; \"$p --help\" shows the usage"; }
  check $p 0 "$p $version" "" --version
  check $p 0 "$usage" "" --help
  check $p 0 "$p $version" "" --version --help
  check $p 0 "$usage" "" --help --version
  check $p 2 "" "$(unknown -h)" -h
  check $p 2 "" "$(unknown --Help)" --Help
  check $p 2 "" "$(unknown extra)" --help extra
  check $p 2 "" "$(unknown BOOK.CFG)" BOOK.CFG --version
  check $p 2 "" "$(unknown "")" ""
  check $p 2 "" "$(unknown --)" --
  # No argument: the program itself, which needs a terminal.
  check $p 1 "" "$p: standard input is not a terminal; start the program in a terminal window"
done

# A printer setting that means nothing is refused before the terminal is touched.
for p in crvnta velloma; do
  LPT1_FORMAT=postscript check $p 1 "" "$p: LPT1_FORMAT is \"postscript\"; use raw, text or pdf"
  LPT1_PAPER=legal check $p 1 "" "$p: LPT1_PAPER is \"legal\"; use a4 or letter"
done

# crvnta-crew takes --listen besides; it needs no terminal, so no run without arguments here.
if [ -x "$build/crvnta-crew" ]; then
  p=crvnta-crew
  unknown() { echo "$p: unknown argument \"$1\"; \"$p --help\" shows the usage"; }
  check $p 0 "$p $version" "" --version
  check $p 0 "Usage: $p [--listen ADDRESS:PORT] [--reports]" "" --help
  check $p 0 "Usage: $p [--listen ADDRESS:PORT] [--reports]" "" --listen 0.0.0.0:8080 --help
  check $p 0 "Usage: $p [--listen ADDRESS:PORT] [--reports]" "" --reports --help
  check $p 2 "" "$(unknown -h)" -h
  check $p 2 "" "$(unknown extra)" --listen 127.0.0.1:0 extra
  check $p 2 "" "$p: \"--listen\" needs ADDRESS:PORT; \"$p --help\" shows the usage" --listen
  check $p 2 "" "$p: --listen 'host' is not ADDRESS:PORT" --listen host
  check $p 2 "" "$p: --listen '99999' is not a port number (0 to 65535)" --listen 127.0.0.1:99999
fi

# crvnta-data: a command first, or --help and --version; it needs no terminal.
p=crvnta-data
hint="\"$p --help\" shows the usage"
check $p 0 "$p $version" "" --version
check $p 0 "Usage: $p COMMAND [OPTIONS]" "" --help
check $p 0 "Usage: $p COMMAND [OPTIONS]" "" export --help
check $p 2 "" "$p: apply-reports: unknown argument \"--force\"; $hint" apply-reports --force
check $p 2 "" "$p: a command is missing; $hint"
check $p 2 "" "$p: unknown command \"transmogrify\"; $hint" transmogrify
check $p 2 "" "$p: unknown command \"-h\"; $hint" -h
check $p 2 "" "$p: unknown argument \"--Help\"; $hint" --Help
check $p 2 "" "$p: export: unknown argument \"--fast\"; $hint" export --fast
check $p 2 "" "$p: export: --format is csv or json, not \"xml\"; $hint" export --format xml
check $p 1 "" "$p: cannot read LASTRUN.FIL: No such file or directory" export
check $p 1 "" "$p: import: there is no folder EXPORT here (\"crvnta-data export\" makes one)" import
check $p 2 "" "$p: import: --format is csv or json, not \"ods\"; $hint" import --format ods
check $p 2 "" "$p: check: unknown argument \"--loud\"; $hint" check --loud

# The usage is the whole text, in lines that fit a terminal, and a pipe that reads it all ends
# with status 0.
for p in crvnta velloma crvnta-data; do
  text=$("$build/$p" --help </dev/null)
  status=$?
  [ "$status" = 0 ] || { echo "FAIL: $p --help | cat ended with $status"; failures=$((failures + 1)); }
  [ $p = crvnta-data ] || grep -q 'LPT1' <<<"$text" ||
    { echo "FAIL: $p --help names no settings"; failures=$((failures + 1)); }
  wide=$(awk 'length($0) > 79' <<<"$text")
  [ -z "$wide" ] || { echo "FAIL: $p --help is wider than 79: $wide"; failures=$((failures + 1)); }
done

# An answer that cannot be written is a failure, not a success.
if [ -w /dev/full ]; then
  "$build/crvnta" --version >/dev/full 2>"$err"
  status=$?
  [ "$status" = 1 ] || { echo "FAIL: --version into a full disk ended with $status"; failures=$((failures + 1)); }
  grep -q '^crvnta: cannot write to standard output: ' "$err" ||
    { echo "FAIL: no message for a failed write: $(cat "$err")"; failures=$((failures + 1)); }
fi

[ "$failures" = 0 ] && echo "PASS" || exit 1
