#!/usr/bin/env bash
# The Debian package as `make package` makes it: its control data and its files, unpacked with
# dpkg-deb; then, when run as root (CI is), installed with apt on this machine, the programs and
# the manual command run from the installed files, and removed again.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION [SOUND_LIBRARY_PACKAGE]
. "$(dirname "$0")/../tests/e2e/tmux_helper.sh"
build=$1 source=$2 version=$3 sound=${4-}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v $tool >/dev/null || { echo "SKIPPED: $tool is missing (apt-get install dpkg-dev lintian)"; exit 77; }
done

# cpack runs while other tests start the built programs: it must not build them again first (a
# program being linked cannot be started), whatever is out of date.
if [ -f "$build/Makefile" ] &&
   make -s -C "$build" -n -W "$source/platform/screen.cpp" preinstall 2>/dev/null | grep -q screen.cpp; then
  e2e_fail "cpack would build the programs again while the tests run them (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY)"
fi

out=$e2e_tmp/package
(cd "$build" && cpack -G DEB -B "$out") >"$e2e_tmp/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$e2e_tmp/cpack.log")"
deb=$(ls "$out"/crvnta_"$version"_*.deb 2>/dev/null)
[ -f "$deb" ] || e2e_fail "no crvnta_${version}_*.deb in $out"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = crvnta ] || e2e_fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || e2e_fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || e2e_fail "Architecture: $(field Architecture)"
# The ncurses runtime and libcups among them, found from the programs' own links.
for library in libncursesw6 libtinfo6 libc6 libmicrohttpd12 libqrencode4 libcups2; do
  grep -Eq "(^|, )$library( |,|\$)" <<<"$(field Depends)" || e2e_fail "Depends lacks $library: $(field Depends)"
done
for optional in cups-client man-db fonts-dejavu-core $sound; do
  grep -Eq "(^|, )$optional(,|\$)" <<<"$(field Recommends)" || e2e_fail "Recommends lacks $optional"
done
# The sound library is opened when it is there, so the programs never need it to start.
if [ -n "$sound" ]; then
  grep -q "$sound" <<<"$(field Depends)" && e2e_fail "Depends names the optional $sound"
fi

tree=$e2e_tmp/tree
dpkg-deb -x "$deb" "$tree" || e2e_fail "dpkg-deb -x failed"
for f in bin/crvnta bin/velloma bin/crvnta-crew bin/crvnta-data bin/crvnta-manual \
  bin/crvnta-new-railroad share/man/man1/crvnta.1.gz share/man/man1/velloma.1.gz \
  share/man/man1/crvnta-crew.1.gz share/man/man1/crvnta-data.1.gz share/crvnta/crvnta-data.schema.json \
  share/crvnta/stats.schema.json \
  share/doc/crvnta/README.md; do
  [ -f "$tree/usr/$f" ] || e2e_fail "the package lacks /usr/$f"
done
diff -r "$source/manual" "$tree/usr/share/crvnta/manual" >/dev/null || e2e_fail "the packaged manual differs"
diff -r "$source/railroad" "$tree/usr/share/crvnta/railroad" >/dev/null ||
  e2e_fail "the packaged sample railroad differs"
# Its pages name the folders of the package, not those of `make install`.
man -l "$tree/usr/share/man/man1/crvnta.1.gz" 2>/dev/null | grep -q ' /usr/share/crvnta/railroad/' ||
  e2e_fail "crvnta.1 does not name /usr/share/crvnta/railroad"
[ -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')" ] || e2e_fail "files not owned by root"

# lintian finds no error and no warning; its remarks (beyond those the package's overrides give
# reasons for) are shown. The copyright names the MIT licence, the changelog begins with this
# version, and every program is hardened and stripped of its .comment section.
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$e2e_tmp/lintian.log" 2>&1 ||
  e2e_fail "lintian: $(grep -v 'running with root privileges' "$e2e_tmp/lintian.log")"
grep -E '^[IPX]: ' "$e2e_tmp/lintian.log" | sed 's/^/lintian remarks: /'
grep -qx 'License: Expat' "$tree/usr/share/doc/crvnta/copyright" || e2e_fail "the copyright names no licence"
[ "$(zcat "$tree/usr/share/doc/crvnta/changelog.gz" | head -1)" = "crvnta ($version) unstable; urgency=medium" ] ||
  e2e_fail "the changelog does not begin with $version"
for program in crvnta velloma crvnta-crew; do
  readelf -S "$tree/usr/bin/$program" | grep -q '\.comment' && e2e_fail "$program has a .comment section"
  readelf -d "$tree/usr/bin/$program" | grep -q 'BIND_NOW' || e2e_fail "$program is not linked with bind now"
  readelf -l "$tree/usr/bin/$program" | grep -q 'GNU_RELRO' || e2e_fail "$program has no relro"
  nm -D "$tree/usr/bin/$program" | grep -q '__[a-z_]*_chk@' ||
    e2e_fail "$program calls no fortified function"
done

e2e_require_tmux  # the rest runs the reader in a terminal
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED the installation: not root (CI runs it as root)"
  e2e_pass
fi
command -v apt-get >/dev/null || { echo "SKIPPED the installation: no apt-get"; e2e_pass; }

# One installation on the machine at a time, whichever build folder runs this test.
exec 9>/tmp/crvnta-package-test.lock
flock -w 300 9 || e2e_fail "another package test held the lock for 5 minutes"
if dpkg-query -W -f '${Status}' crvnta 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIPPED the installation: crvnta is installed on this machine already; it stays as it is"
  e2e_pass
fi
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
cleanup_package() { apt_get purge crvnta >/dev/null 2>&1; }
trap 'cleanup_package; e2e_cleanup' EXIT
apt_get install --no-install-recommends "$deb" >"$e2e_tmp/apt.log" 2>&1 ||
  e2e_fail "apt-get install failed: $(tail -5 "$e2e_tmp/apt.log")"

for f in crvnta velloma crvnta-crew crvnta-data crvnta-manual crvnta-new-railroad; do
  [ "$(/usr/bin/$f --version </dev/null 2>&1)" = "$f $version" ] || e2e_fail "/usr/bin/$f --version"
done
man -w crvnta 2>/dev/null | grep -q '^/usr/share/man/man1/crvnta.1.gz$' || e2e_fail "man does not find crvnta(1)"
home=$e2e_tmp/home
mkdir "$home"
e2e_start "$home" env -u XDG_DATA_HOME HOME="$home" /usr/bin/crvnta-manual
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Escape
e2e_expect_exit 0
[ -f "$home/.local/share/crvnta/manual/BOOK.CFG" ] || e2e_fail "the manual command made no copy"

apt_get purge crvnta >"$e2e_tmp/apt.log" 2>&1 || e2e_fail "apt-get purge failed: $(tail -5 "$e2e_tmp/apt.log")"
[ -e /usr/bin/crvnta ] || [ -e /usr/share/crvnta ] && e2e_fail "files stayed after the removal"
e2e_pass
