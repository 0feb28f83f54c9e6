#!/usr/bin/env bash
# The programmer's menu in a real terminal: the access text shows as asterisks only, logging
# turned on creates RUNTIME.LOG, and a data command's lines land in it without the access text.
# Usage: crvnta_programmers_menu_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/ 2>/dev/null
export LPT1="$work/LPT1.PRN"
unset CRVNTA_ACCESS_TOTAL
e2e_start "$work" "$build/crvnta"
e2e_wait_for "<7> EXIT PROGRAM"

e2e_keys 9
e2e_wait_for "HVN secret programmers menu"
e2e_expect_screen_line 10 "                   <2> Make a disk log of the run NO"
e2e_keys 2
e2e_wait_for "enter password?"
e2e_type "passN"
e2e_wait_for "enter password? *****"
e2e_screen | grep -qF "passN" && e2e_fail "the access text is on the screen"
e2e_keys Enter
e2e_wait_for "<2> Make a disk log of the run YES, RUNTIME.LOG IS OPEN"
e2e_keys 5
e2e_wait_for "<7> EXIT PROGRAM"

# Option 5 aborted with Enter Enter still stores CRVNTA.2; its lines go to the log.
e2e_keys 5
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Enter the 3 letter customer code in CAPS:"
e2e_keys Enter
e2e_wait_for "CORRECT MORE CUSTOMERS, <Yes> or <No>"
e2e_keys Enter
e2e_wait_for "Trains have ran, new CAR STATUS is CRVNTA.2"
e2e_wait_for "<7> EXIT PROGRAM"
e2e_keys 7
e2e_expect_exit 0
e2e_expect_tty_restored

[ -f "$work/RUNTIME.LOG" ] || e2e_fail "RUNTIME.LOG was not created"
grep -qaF ";CAR STATUS RECORD #2" "$work/RUNTIME.LOG" || e2e_fail "the stored lines are not logged"
grep -qaF "passN" "$work/RUNTIME.LOG" && e2e_fail "the access text is in the run log"
e2e_pass
