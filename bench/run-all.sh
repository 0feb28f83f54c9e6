#!/usr/bin/env bash
# Runs every benchmark of a build: bench/run-all.sh BUILD_DIR. Benchmarks are the *_bench
# programs and *_bench.sh scripts in BUILD_DIR/bench and in this folder; each prints its own
# report and exits non-zero when it misses its mark.
set -u
build=${1:?usage: bench/run-all.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
status=0
shopt -s nullglob
for bench in "$build"/bench/*_bench "$here"/*_bench.sh; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  if ! "$bench" "$build"; then
    echo "== $(basename "$bench") FAILED"
    status=1
  fi
done
exit $status
