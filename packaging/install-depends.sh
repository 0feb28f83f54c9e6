#!/usr/bin/env bash
# Installs the Debian packages of the given lists that this machine lacks, so that a fresh machine
# needs only `make run` and `make test`. A list holds one package a line; `#` starts a comment.
# Usage: install-depends.sh WHAT LIST...   (WHAT names the command in the messages: "make run")
#
# dpkg-query tells which packages are missing; only those are installed, with
# `apt-get install --no-install-recommends`: directly as root, through sudo otherwise. Where
# neither can be done, the one command to run is printed and the status is 1. Nothing runs
# when nothing is missing.
set -u
what=$1
shift

wanted=()
for list in "$@"; do
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    for package in $line; do wanted+=("$package"); done
  done <"$list" || exit 1
done
[ ${#wanted[@]} -gt 0 ] || exit 0

# The installed ones print "ii"; an unknown package prints nothing (and an error we need not see).
declare -A installed=()
while read -r package status; do
  [ "$status" = ii ] && installed[${package%%:*}]=1
done < <(dpkg-query -W -f '${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null)
missing=()
for package in "${wanted[@]}"; do
  [ -n "${installed[$package]-}" ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

command="apt-get install --no-install-recommends ${missing[*]}"
give_up() {
  echo "$what needs these packages, which this machine lacks (see $*): ${missing[*]}" >&2
  echo "Install them as root with this command, then run $what again:" >&2
  echo "  $command" >&2
  exit 1
}

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  give_up "$@"
fi
command -v apt-get >/dev/null 2>&1 || give_up "$@"

echo "$what installs the packages it needs and this machine lacks (from $*)${as_root:+, through sudo}: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 \
    --no-install-recommends \
    "${missing[@]}" ||
  give_up "$@"
