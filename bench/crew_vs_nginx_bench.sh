#!/usr/bin/env bash
# crvnta-crew against nginx serving the same pages as files, with 1 and 2,000 kept sessions,
# wrk at 1, 64 and 512 connections; its memory, and how soon a new session shows.
# usage: crew_vs_nginx_bench.sh BUILD_DIR
exec python3 "$(dirname "$0")/crew_vs_nginx.py" "${1:?usage: crew_vs_nginx_bench.sh BUILD_DIR}"
