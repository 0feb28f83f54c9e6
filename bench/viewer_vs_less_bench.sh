#!/usr/bin/env bash
# The chapter viewer against less in one 80 x 25 pseudo-terminal: bytes per scrolling key on a
# 5,000-line chapter, End and PgUp on a 1,000,000-line one. usage: viewer_vs_less_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/viewer_vs_less.py" "${1:?usage: viewer_vs_less_bench.sh BUILD_DIR}"
