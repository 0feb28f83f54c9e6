#!/usr/bin/env bash
# Requests per second of crvnta-crew for one train's page, with wrk on loopback: 2 threads and
# 64 kept-alive connections for 5 seconds, on a copy of the crew tests' kept paperwork.
# The mark: 1000 requests a second, far below what a layout room's phones ask.
# usage: crew_requests_bench.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: crew_requests_bench.sh BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v wrk >/dev/null; then
  echo "SKIPPED: wrk is not installed (apt-get install wrk)"
  exit 0
fi
[ -x "$build/crvnta-crew" ] || { echo "no $build/crvnta-crew"; exit 1; }
work=$(mktemp -d)
trap 'kill $crew 2>/dev/null; wait $crew 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$source/crew/testdata/railroad/PAPERWORK" "$work/"
(cd "$work" && exec "$build/crvnta-crew" --listen 127.0.0.1:0 >"$work/out" 2>&1) &
crew=$!
for _ in $(seq 50); do
  grep -q '^Open on this computer: ' "$work/out" && break
  sleep 0.1
done
url=$(sed -n 's|^Open on this computer: \(http://[^ ]*\)$|\1|p' "$work/out")
[ -n "$url" ] || { echo "crvnta-crew printed no address"; exit 1; }
report=$(wrk -t2 -c64 -d5s "${url}session/2/train/1")
echo "$report"
rate=$(awk '/^Requests\/sec:/ {print int($2)}' <<<"$report")
errors=$(grep -c 'Non-2xx\|Socket errors' <<<"$report")
echo "crew train page: $rate requests/s (mark 1000), error lines: $errors"
[ "${rate:-0}" -ge 1000 ] && [ "$errors" = 0 ]
