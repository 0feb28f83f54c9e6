#!/usr/bin/env bash
# The Makefile's dependency step (make depends-build, make depends-test) against a stand-in
# dpkg-query, apt-get, sudo and id on a PATH of their own: nothing missing runs nothing; the
# missing packages, and only those, are installed as root or through sudo; without either, the
# command to run is printed and the status is 1.
# Usage: install_depends_test.sh SOURCE_DIR
set -u
source=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/install-depends.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; echo "--- output:"; cat "$tmp/out"; echo "--- calls:"; cat "$tmp/calls" 2>/dev/null; exit 1; }

bin=$tmp/bin
mkdir "$bin"
for tool in make bash env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
# The installed packages are FAKE_INSTALLED, a removed one (config files left) FAKE_REMOVED.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
echo "dpkg-query $*" >>"$FAKE_CALLS"
shift 3  # -W -f FORMAT
status=1
for p in "$@"; do
  if [[ " $FAKE_INSTALLED " == *" $p "* ]]; then echo "$p:amd64 ii "; status=0
  elif [[ " ${FAKE_REMOVED-} " == *" $p "* ]]; then echo "$p rc "
  else echo "dpkg-query: no packages found matching $p" >&2; fi
done
exit $status
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $* (uid $FAKE_UID, DEBIAN_FRONTEND=${DEBIAN_FRONTEND-})" >>"$FAKE_CALLS"
EOF
cat >"$bin/sudo.real" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$FAKE_CALLS"
FAKE_UID=0 exec "$@"
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
EOF
chmod +x "$bin"/*

printf '%s\n' '# the build' 'cmake  # the build tool' '' 'libncurses-dev' 'libcups2-dev' >"$tmp/build"
printf '%s\n' 'tmux' 'lintian   # the package' >"$tmp/test"
# Runs `make TARGET` with the two lists; the output goes to $tmp/out, the calls to $tmp/calls.
run() {
  rm -f "$tmp/calls"
  : >"$tmp/calls"
  env -i PATH="$bin" FAKE_CALLS="$tmp/calls" FAKE_UID="$uid" FAKE_INSTALLED="$installed" \
    FAKE_REMOVED="${removed-}" \
    make -s -C "$source" "$1" BUILD_DEPENDS="$tmp/build" TEST_DEPENDS="$tmp/test" >"$tmp/out" 2>&1
  status=$?
}
calls() { grep -v '^dpkg-query' "$tmp/calls"; }

# Nothing missing: dpkg-query is asked, nothing else runs, nothing is said.
uid=1000 installed="cmake libncurses-dev libcups2-dev tmux lintian"
for target in depends-build depends-test; do
  run $target
  [ $status = 0 ] || fail "$target with nothing missing: status $status"
  [ -z "$(calls)" ] || fail "$target with nothing missing ran something"
  [ ! -s "$tmp/out" ] || fail "$target with nothing missing said something"
  grep -q '^dpkg-query -W .* cmake libncurses-dev libcups2-dev' "$tmp/calls" || fail "dpkg-query was not asked"
done

# As root, two missing (one never installed, one removed): exactly those two, directly.
uid=0 installed="cmake libncurses-dev lintian" removed=libcups2-dev
run depends-test
expected="apt-get update -q (uid 0, DEBIAN_FRONTEND=noninteractive)
apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends libcups2-dev tmux (uid 0, DEBIAN_FRONTEND=noninteractive)"
[ $status = 0 ] || fail "root, two missing: status $status"
[ "$(calls)" = "$expected" ] || fail "root, two missing: not exactly those two installed"
[ "$(cat "$tmp/out")" = "make depends-test installs the packages it needs and this machine lacks (from $tmp/build $tmp/test): libcups2-dev tmux" ] ||
  fail "root, two missing: the notice"

# Not root, sudo there: the same through sudo, after the one-line notice.
ln -s sudo.real "$bin/sudo"
uid=1000 installed="cmake tmux lintian" removed=
run depends-build
[ $status = 0 ] || fail "sudo, two missing: status $status"
expected="sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
apt-get update -q (uid 0, DEBIAN_FRONTEND=noninteractive)
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends libncurses-dev libcups2-dev
apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends libncurses-dev libcups2-dev (uid 0, DEBIAN_FRONTEND=noninteractive)"
[ "$(calls)" = "$expected" ] || fail "sudo, two missing: not exactly those two installed through sudo"
[ "$(cat "$tmp/out")" = "make depends-build installs the packages it needs and this machine lacks (from $tmp/build), through sudo: libncurses-dev libcups2-dev" ] ||
  fail "sudo, two missing: the notice"

# Neither root nor sudo: the one command, status 1, nothing run.
rm "$bin/sudo"
run depends-build
[ $status != 0 ] || fail "no sudo: status 0"
[ -z "$(calls)" ] || fail "no sudo: something ran"
grep -qx '  apt-get install --no-install-recommends libncurses-dev libcups2-dev' "$tmp/out" ||
  fail "no sudo: the command to run is not printed"
grep -q '^make depends-build needs these packages, which this machine lacks' "$tmp/out" ||
  fail "no sudo: the reason is not printed"
# The script itself ends with status 1 (make reports its own status 2 over it).
env -i PATH="$bin" FAKE_CALLS="$tmp/calls" FAKE_UID=1000 FAKE_INSTALLED="$installed" \
  bash "$source/packaging/install-depends.sh" "make run" "$tmp/build" >/dev/null 2>&1
[ $? = 1 ] || fail "no sudo: the dependency step's status is not 1"

# The project's own lists: every line one package name (or a comment), none twice.
names=$(sed 's/#.*//' "$source/packaging/build-depends" "$source/packaging/test-depends" | tr -s ' \t' '\n' | grep .)
bad=$(grep -Ev '^[a-z0-9][a-z0-9+.-]+$' <<<"$names")
[ -z "$bad" ] || fail "not package names in the lists: $bad"
twice=$(sort <<<"$names" | uniq -d)
[ -z "$twice" ] || fail "named twice in the lists: $twice"
echo PASS
