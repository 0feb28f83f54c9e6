#!/usr/bin/env bash
# crvnta-crew ends cleanly on each signal that ends it: it stops listening, says so and exits
# with 130 after Ctrl-C (SIGINT), 0 after SIGTERM or SIGHUP; the port is free again at once.
# A port in use is refused with status 1 and a message.
# Usage: crew_signals_test.sh BUILD_DIR
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

start() {
  rm -f "$work/out"
  (cd "$work" && exec "$build/crvnta-crew" --listen "127.0.0.1:$1" >"$work/out" 2>&1) &
  crew=$!
  for _ in $(seq 50); do
    grep -q '^Open on this computer: ' "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's|^Open on this computer: http://127.0.0.1:\([0-9]*\)/$|\1|p' "$work/out")
  [ -n "$port" ] || fail "no address: $(cat "$work/out")"
}

port=0
for case in INT:130 TERM:0 HUP:0; do
  signal=${case%:*} want=${case#*:}
  start "$port"
  kill -s "$signal" $crew
  wait $crew
  status=$?
  [ "$status" = "$want" ] || fail "SIG$signal: exit status $status, not $want"
  [ "$(tail -n 1 "$work/out")" = "crvnta-crew: stopped" ] || fail "SIG$signal: $(cat "$work/out")"
done

start "$port"
"$build/crvnta-crew" --listen "127.0.0.1:$port" >"$work/second" 2>&1
status=$?
kill -s TERM $crew
wait $crew
[ "$status" = 1 ] || fail "a second crvnta-crew on port $port ended with $status, not 1"
grep -q "^crvnta-crew: cannot listen on 127.0.0.1:$port: " "$work/second" ||
  fail "no message for a port in use: $(cat "$work/second")"
echo PASS
