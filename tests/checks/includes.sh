#!/usr/bin/env bash
# Refuses an #include whose name holds "..": a header is named from its include root
# ("crvnta/session/session.h"), which the build lets a file use only where its layer may; a
# relative name would reach around the layers. Looks at every tracked C++ file of the checkout
# it runs in (or of the folder given), and names each include it refuses.
#   tests/checks/includes.sh [FOLDER]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

found=$(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.h.in' '*.inc' |
          xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.\.' -- ||
        true)
if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "an #include with \"..\" walks around the layers: name the header from its root" \
       "(\"crvnta/session/session.h\"), so the build allows it only where the layer may use it" >&2
  exit 1
fi
