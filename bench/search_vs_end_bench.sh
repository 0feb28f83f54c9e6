#!/usr/bin/env bash
# The chapter viewer's search against its End on 1,000,000 and 10,000,000 lines, less beside it.
# usage: search_vs_end_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/search_vs_end.py" "${1:?usage: search_vs_end_bench.sh BUILD_DIR}"
