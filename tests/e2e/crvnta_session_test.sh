#!/usr/bin/env bash
# A whole operating session in a real terminal on the sample railroad: the return bias is set
# first (a reply that is no number is refused), then option 1 runs all nine steps with Enter at
# every pause and letters at the train selection, stores the next numbered car status file, and
# the next data command offers that file. Ctrl-C at its first pause stores nothing.
# Usage: crvnta_session_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
first=$(tr -d '\r' <"$work/LASTRUN.FIL")
number=${first#CRVNTA.}
next="CRVNTA.$((number + 1))"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"

# Option 6: the bias dialogue.
e2e_keys 6
e2e_wait_for "CHANGE RETURN TRAIN BIAS"
e2e_expect_screen_line 15 "         enter a percent from [-20] to [20]. Don't add the % sign"
e2e_type "many"
e2e_keys Enter
e2e_wait_for "Redo from start"
e2e_type "-10"
e2e_keys Enter
e2e_wait_for "<6> Change return train bias:-10 %"

# Option 1, loading the file LASTRUN.FIL names.
e2e_keys 1
e2e_wait_for "Load the $first file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "preliminary yard scan done"
e2e_wait_for "Finding LOADS in the Yard"
e2e_keys Enter

e2e_wait_for "SELECT THE TRAINS TO RUN"
e2e_wait_for "I will run"
e2e_keys g
e2e_wait_for "G will run"
sleep 0.2
e2e_keys g
e2e_wait_for "G cancel"
sleep 0.2
e2e_keys F
e2e_wait_for "F no action"
e2e_wait_for "E no action"  # the inbound to no action takes its outbound along
e2e_keys Enter

e2e_wait_for "loads are assembled"
e2e_wait_for "Adding LOADS to the trains"
e2e_keys Enter
e2e_wait_for "<SPACE-BAR> to single step"
e2e_keys x
e2e_wait_for "customer calls serviced"
e2e_wait_for "OUTBOUND interchange(s) are complete"
for pause in "return size computed" "priority pickups are done" "random pickups are done" \
  "interchange inbounds done" "trains have ran" "car status is stored"; do
  e2e_keys Enter
  e2e_wait_for "$pause"
done
e2e_wait_for "Trains have ran, new CAR STATUS is $next"
[ -f "$work/$next" ] || e2e_fail "no $next was stored"
[ "$(tr -d '\r' <"$work/LASTRUN.FIL")" = "$next" ] || e2e_fail "LASTRUN.FIL does not name $next"
e2e_keys Enter

# The printed lists may ask whether to print; decline them until the menu is back.
for _ in 1 2 3 4; do
  if e2e_screen | grep -q "HALVORN CARVANTA"; then break; fi
  if e2e_screen | grep -q "<N>o print"; then e2e_keys n; fi
  sleep 0.3
done
e2e_wait_for "HALVORN CARVANTA"

# The next data command offers the new file and loads it; Ctrl-C at the first pause ends the
# program without storing anything.
e2e_keys 1
e2e_wait_for "Load the $next file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Loaded CAR STATUS file: $next"
e2e_wait_for "preliminary yard scan done"
e2e_keys C-c
e2e_expect_exit 130
[ "$(tr -d '\r' <"$work/LASTRUN.FIL")" = "$next" ] || e2e_fail "LASTRUN.FIL changed after Ctrl-C"
[ -f "$work/CRVNTA.$((number + 2))" ] && e2e_fail "Ctrl-C stored a car status file"
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
