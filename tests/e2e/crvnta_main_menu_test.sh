#!/usr/bin/env bash
# The main menu in a real terminal: it appears in its colours, key 7 ends the program with exit
# code 0 and the terminal as it was found, and the shell's prompt comes back.
# Usage: crvnta_main_menu_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/ 2>/dev/null
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_expect_screen_line 6 "                   HALVORN CARVANTA   Rev 03/09/92"
e2e_expect_screen_line 8 "                 <1> Make switchlist & wheelers.  Then, run trains"
e2e_expect_screen_line 10 "                 <2> Re-make switchlist & wheelers. DON'T run."
e2e_expect_screen_line 12 "                 <3> Print car status list"
e2e_expect_screen_line 14 "                 <4> Print location status (needed for next option)"
e2e_expect_screen_line 16 "                 <5> Enter corrections from a physical inventory"
e2e_expect_screen_line 18 "                 <6> Change return train bias: 0 %"
e2e_expect_screen_line 22 "                 <7> EXIT PROGRAM"

# Yellow (bright, 93) title and white (37) options on blue (44).
colours=$(e2e_screen_colours)
grep -q $'\e\\[44m.*\e\\[93mHALVORN CARVANTA' <<<"$colours" ||
  e2e_fail "the title is not yellow on blue: $(sed -n 6p <<<"$colours" | cat -v)"
grep -q $'\e\\[37m <7> EXIT PROGRAM' <<<"$colours" ||
  e2e_fail "the options are not white: $(sed -n 22p <<<"$colours" | cat -v)"

# A key that is no command leaves the menu as it is.
e2e_keys x
sleep 0.2
e2e_expect_screen_line 22 "                 <7> EXIT PROGRAM"

e2e_keys 7
e2e_expect_exit 0
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
