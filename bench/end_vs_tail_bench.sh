#!/usr/bin/env bash
# The chapter viewer's End against tail -n 25 and its search against wc -l, on 1,000,000 and
# 10,000,000 lines. usage: end_vs_tail_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/end_vs_tail.py" "${1:?usage: end_vs_tail_bench.sh BUILD_DIR}"
