#!/usr/bin/env bash
# The crews' floor reports into the next car status file, against option 5: crvnta runs a
# session on the sample railroad in tmux; crvnta-crew --reports in a second terminal shows the
# address with the crew's key; a phone (headless Chromium) reports one car bad-ordered, one
# found at another customer and one not found; crvnta-data apply-reports --yes stores CRVNTA.3.
# On a copy of the railroad as it was, option 5 is typed with the same corrections; its CRVNTA.3
# holds exactly the same cars.
# Usage: crew_apply_reports_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2
here=$(dirname "$0")

if ! command -v chromium >/dev/null 2>&1 || ! command -v chromedriver >/dev/null 2>&1; then
  echo "SKIPPED: the phone of this test is Chromium with chromedriver (apt-get install chromium chromium-driver)"
  exit 77
fi

reported=$(e2e_workdir)
cp "$source"/railroad/* "$reported"/
e2e_start "$reported" env "LPT1=|cat >/dev/null" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_crvnta_session
e2e_keys 7
e2e_expect_exit 0
[ "$(cat "$reported/LASTRUN.FIL")" = $'CRVNTA.2\r' ] || e2e_fail "the session did not store CRVNTA.2"
typed=$(e2e_workdir)
cp -r "$reported"/. "$typed"/

# crvnta-crew in a terminal of its own: the address with the key is on its screen.
e2e_use crew
e2e_start "$reported" "$build/crvnta-crew" --reports --listen 127.0.0.1:0
e2e_wait_for "Ctrl-C ends it." 20
screen=$(e2e_tmux capture-pane -p -J -t crew)
key_url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/key/[0-9a-f]*' <<<"$screen")
base=${key_url%/key/*}
[ -n "$key_url" ] || e2e_fail "crvnta-crew shows no address with its key"

plan=$(python3 "$here/crew_floor_reports.py" "$build" "$reported" "$base" "$key_url") ||
  e2e_fail "the phone could not report"
e2e_keys C-c
e2e_expect_exit 130
[ -f "$reported/CREW/JOURNAL-2" ] || e2e_fail "no journal CREW/JOURNAL-2"

(cd "$reported" && "$build/crvnta-data" apply-reports --yes) >"$e2e_tmp/apply.out" 2>&1 ||
  e2e_fail "apply-reports failed: $(cat "$e2e_tmp/apply.out")"
grep -q "Stored CRVNTA.3 with the moves" "$e2e_tmp/apply.out" ||
  e2e_fail "apply-reports stored nothing: $(cat "$e2e_tmp/apply.out")"
[ "$(grep -c ', reported by Floor at ' "$e2e_tmp/apply.out")" = 3 ] ||
  e2e_fail "apply-reports does not list three moves: $(cat "$e2e_tmp/apply.out")"

# The same corrections typed at option 5, on the railroad as it was.
e2e_tmux kill-session -t e2e
e2e_use e2e
e2e_start "$typed" env "LPT1=|cat >/dev/null" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 5
e2e_wait_for "Load the CRVNTA.2 file <RET>, or name another:"
e2e_keys Enter
# Each key waits for the question it answers, with the cursor at it: the previous customer's
# prompts stay on the screen until the program has read the keys before.
capacity_of() {
  awk -v code="$1" '/^ *[0-9]+ / && substr($0, 5, 3) == code { print substr($0, 40, 2) + 0 }' \
    "$typed/LCTNCODE.DAT"
}
first=1
while read -r code entries; do
  if [ $first = 0 ]; then
    e2e_keys y
  fi
  first=0
  e2e_wait_for_prompt "Enter the 3 letter customer code in CAPS:"
  e2e_type "$code"
  e2e_keys Enter
  if [ "$code" = RIP ]; then
    e2e_wait_for_prompt "Enter <R> or <Y>"
    e2e_keys "${entries%% *}"
    entries=${entries#* }
  fi
  capacity=$(capacity_of "$code")
  entry=0
  for number in $entries; do
    entry=$((entry + 1))
    e2e_wait_for_prompt "Entry # $entry :"
    e2e_type "$number"
    e2e_keys Enter
  done
  [ "$entry" -le "$capacity" ] || e2e_fail "$entry cars for $code, whose track takes $capacity"
  # A track's capacity of entries ends the customer without a Q.
  if [ "$entry" -lt "$capacity" ]; then
    e2e_wait_for_prompt "Entry # $((entry + 1)) :"
    e2e_type q
    e2e_keys Enter
  fi
  e2e_wait_for_question "CORRECT MORE CUSTOMERS, <Yes> or <No>"
done <<<"$plan"
e2e_keys n
e2e_wait_for "Trains have ran, new CAR STATUS is CRVNTA.3" 20
e2e_wait_for "<7> EXIT PROGRAM"
e2e_keys 7
e2e_expect_exit 0

cars() { tail -n +15 "$1/CRVNTA.3" | tr -d '\r'; }
if [ "$(cars "$reported")" != "$(cars "$typed")" ]; then
  e2e_fail "the car status files differ:
$(diff <(cars "$typed") <(cars "$reported"))
option 5 was typed as:
$plan"
fi
moved=$(diff <(tail -n +15 "$reported/CRVNTA.2" | tr -d '\r') <(cars "$reported") | grep -c '^>')
[ "$moved" = 3 ] || e2e_fail "$moved cars changed, not 3"
echo "option 5 typed as:"
echo "$plan"
cat "$e2e_tmp/apply.out"
e2e_pass
