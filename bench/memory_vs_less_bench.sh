#!/usr/bin/env bash
# Peak resident memory of the chapter viewer against less on 400 lines of 1 MB and one 200 MB line.
# usage: memory_vs_less_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/memory_vs_less.py" "${1:?usage: memory_vs_less_bench.sh BUILD_DIR}"
