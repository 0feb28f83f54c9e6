#!/usr/bin/env bash
# crvnta-crew beside a real session: it runs in the railroad's folder while crvnta, in tmux,
# runs an operating session on the sample railroad, stores CRVNTA.2 and prints the switchlist
# and the wheeler lists to a printer command; within a few seconds crvnta-crew shows session 2
# with its lists and trains. It ends cleanly on SIGTERM and has written nothing.
# Usage: crew_session_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
crew_out="$e2e_tmp/crew.out"
(cd "$work" && exec "$build/crvnta-crew" --listen 127.0.0.1:0 >"$crew_out" 2>&1) &
crew_pid=$!
trap 'kill $crew_pid 2>/dev/null; e2e_cleanup' EXIT
for _ in $(seq 50); do
  grep -q '^Open on this computer: ' "$crew_out" && break
  sleep 0.1
done
port=$(sed -n 's|^Open on this computer: http://127.0.0.1:\([0-9]*\)/$|\1|p' "$crew_out")
[ -n "$port" ] || e2e_fail "crvnta-crew printed no address: $(cat "$crew_out")"

# GET PATH: the body of the page (bash's own TCP connection; the answer ends with the connection).
get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  sed '1,/^\r$/d' <&3
  exec 3<&-
}

get / | grep -q "No paperwork has been kept here yet." || e2e_fail "the index is not empty: $(get /)"

# The session, printing to a command instead of LPT1.PRN: the copy is kept all the same.
e2e_start "$work" env "LPT1=|cat >/dev/null" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 1
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Finding LOADS in the Yard"
e2e_keys Enter
e2e_wait_for "SELECT THE TRAINS TO RUN"
e2e_keys Enter
e2e_wait_for "Adding LOADS to the trains"
e2e_keys Enter
e2e_wait_for "<SPACE-BAR> to single step"
e2e_keys x
e2e_wait_for "OUTBOUND interchange(s) are complete"
for pause in "return size computed" "priority pickups are done" "random pickups are done" \
  "interchange inbounds done" "trains have ran" "car status is stored"; do
  e2e_keys Enter
  e2e_wait_for "$pause"
done
e2e_wait_for "Trains have ran, new CAR STATUS is CRVNTA.2"
e2e_keys Enter
e2e_wait_for "READY TO PRINT SWITCHLIST"
e2e_keys Enter
e2e_wait_for "READY TO PRINT WHEELER LISTS"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA" 20
[ -f "$work/PAPERWORK/SWITCHLIST-2.TXT" ] && [ -f "$work/PAPERWORK/WHEELERS-2.TXT" ] ||
  e2e_fail "the lists were not kept: $(ls "$work/PAPERWORK" 2>&1)"

# crvnta-crew looks at the folder at most twice a second: session 2 is there within seconds.
shown=
for _ in $(seq 50); do
  if get / | grep -q '<p class="session">Session 2 '; then shown=yes; break; fi
  sleep 0.1
done
[ -n "$shown" ] || e2e_fail "crvnta-crew does not show session 2: $(get /)"
index=$(get /)
grep -q 'href="/session/2/switchlist">Switchlist<' <<<"$index" || e2e_fail "no switchlist link"
grep -q 'href="/session/2/train/1">EAST<' <<<"$index" || e2e_fail "no row for train EAST"
# The session's records were kept beside the text: the train's page shows its cars as cards,
# and its lines as printed a link away.
[ -f "$work/PAPERWORK/WHEELERS-2.json" ] || e2e_fail "the records were not kept"
out=$(python3 "$source/paperwork/validate_paperwork.py" "$source/paperwork/paperwork.schema.json" \
  "$work"/PAPERWORK/*.json 2>&1)
case $? in
  0) ;;
  77) echo "$out" ;;
  *) e2e_fail "the kept records do not follow their schema: $out" ;;
esac
get /session/2/train/1 | grep -q '<h1>EAST · EASTBOUND WAY FREIGHT</h1>' ||
  e2e_fail "no work of EAST: $(get /session/2/train/1)"
get /session/2/train/1/printed | grep -q 'EAST WHEELER LIST #2' || e2e_fail "no wheeler list of EAST"

e2e_keys 7
e2e_expect_exit 0
before=$(cd "$work" && find . -printf '%p %s %T@\n' | sort)
get / >/dev/null
kill -TERM $crew_pid
wait $crew_pid
status=$?
[ "$status" = 0 ] || e2e_fail "crvnta-crew ended with $status on SIGTERM"
grep -q '^crvnta-crew: stopped$' "$crew_out" || e2e_fail "no clean end: $(cat "$crew_out")"
[ "$(cd "$work" && find . -printf '%p %s %T@\n' | sort)" = "$before" ] ||
  e2e_fail "crvnta-crew changed the railroad folder"
e2e_pass
