#!/usr/bin/env bash
# Wake-ups per second of crvnta, velloma and less while they wait for a key, ten seconds each.
# usage: idle_wakeups_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/idle_wakeups.py" "${1:?usage: idle_wakeups_bench.sh BUILD_DIR}"
