#!/usr/bin/env bash
# The checks of tests/checks/ on small scratch checkouts, each refusing what it is there to refuse
# and passing what is sound; then both on the project's own checkout.
#   tests/checks/checks_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?source folder}
checks=$(cd "$(dirname "$0")" && pwd)
command -v git >/dev/null || { echo "skipped: git is not installed"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A scratch checkout holding the files given as NAME=TEXT pairs, all tracked.
checkout() {
  local dir=$scratch/$1
  shift
  mkdir -p "$dir" && git -C "$dir" init -q
  for pair in "$@"; do
    mkdir -p "$dir/$(dirname "${pair%%=*}")"
    printf '%s\n' "${pair#*=}" >"$dir/${pair%%=*}"
  done
  git -C "$dir" add -A
  echo "$dir"
}

# Runs a check in a checkout: expect "refuses" (status 1, the output naming `line`) or "passes".
expect() {
  local want=$1 check=$2 dir=$3 line=${4:-}
  local out status
  out=$("$check" "$dir" 2>&1)
  status=$?
  case $want in
    passes) [ $status -eq 0 ] || fail "$(basename "$check") refused $dir: $out" ;;
    refuses)
      [ $status -eq 1 ] || fail "$(basename "$check") let $dir pass (status $status)"
      grep -qF -- "$line" <<<"$out" || fail "$(basename "$check") did not name '$line': $out"
      ;;
  esac
}

includes_check() { bash "$checks/includes.sh" "$@"; }
names_check() { python3 "$checks/names.py" "$@"; }

# An include that walks up out of its layer's folder, in each spelling, is refused; the same
# header named from its root passes.
session='crvnta/session/session.h=#pragma once'
n=0
for include in '#include "../session/session.h"' '  #  include "../session/session.h"' \
               '#include <../session/session.h>' '#include "crvnta/data/../session/session.h"'; do
  n=$((n + 1))
  dir=$(checkout "up-$n" "$session" "crvnta/data/cars.cpp=$include")
  expect refuses includes_check "$dir" "crvnta/data/cars.cpp:1:"
done
dir=$(checkout up-header "$session" "velloma/chapter/print.h=#include \"../../crvnta/session/session.h\"")
expect refuses includes_check "$dir" "velloma/chapter/print.h:1:"
dir=$(checkout rooted "$session" 'crvnta/data/cars.cpp=#include "crvnta/session/session.h"
// a comment may say ../session/session.h
const char* text = "#include \"../x.h\"";')
expect passes includes_check "$dir"

# A header comment or a README line naming a missing file or folder is refused; names that
# exist, system headers, patterns and build outputs pass.
dir=$(checkout missing-design 'platform/settings.h=// read only here (see DESIGN.md'"'"'s table).')
expect refuses names_check "$dir" "platform/settings.h:1: names DESIGN.md"
dir=$(checkout missing-folder 'README.md=The lists live in `packaging/build-depends`.' \
      'packaging/test-depends=tmux')
expect refuses names_check "$dir" "README.md:1: names packaging/build-depends"
dir=$(checkout moved-header 'README.md=See `velloma/viewer.h`.' 'velloma/viewer/viewer.h=#pragma once')
expect refuses names_check "$dir" "README.md:1: names velloma/viewer.h"
layout='packaging/         the package
platform/          the platform
  testing/         its fixtures'
dir=$(checkout sound "README.md=$layout"'
The lists live in `packaging/build-depends` and `packaging/`; run `build/crvnta`; tests are
`*_test.cpp`, in `build/platform_tests`; see settings.h and version.h.' \
      'packaging/build-depends=cmake' 'platform/settings.h=// see screen.h and <unistd.h>' \
      'platform/screen.h=#pragma once' 'platform/version.h.in=#define V "@V@"' \
      'platform/testing/fixture.h=#pragma once' \
      'platform/CMakeLists.txt=add_executable(platform_tests screen_test.cpp)')
expect passes names_check "$dir"
# The README's layout and its test binaries leave nothing out.
dir=$(checkout layout-short "README.md=$layout" 'packaging/build-depends=cmake' \
      'platform/screen.h=#pragma once' 'crew/main.cpp=int main() {}')
expect refuses names_check "$dir" "README.md: its layout lacks the folder crew/"
dir=$(checkout binary-left-out "README.md=$layout"'
The test binary is `build/platform_tests`.' 'packaging/build-depends=cmake' \
      'platform/CMakeLists.txt=add_executable(platform_tests a_test.cpp)
add_executable(platform_load_tests load_test.cpp)')
expect refuses names_check "$dir" "README.md: its test binaries lack build/platform_load_tests"

# The project itself, when it is a git checkout.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  expect passes includes_check "$source_dir"
  expect passes names_check "$source_dir"
else
  echo "the project is not a git checkout: its own files were not checked"
fi

[ $failures -eq 0 ] && echo "checks: all passed"
exit $((failures > 0))
