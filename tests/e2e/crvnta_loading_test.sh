#!/usr/bin/env bash
# Loading the railroad in a real terminal: the first data command reads the four data files with
# their lines and stars (held on the screen by the device error notice while LASTRUN.FIL is
# missing), asks for the car status file and loads it; the second data command only asks for
# the car status file. A bad data file ends the program after its error text and a key, and
# Ctrl-C at the notice ends it at once. In an empty folder the notice says there is no railroad.
# Usage: crvnta_loading_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
mv "$work/LASTRUN.FIL" "$work/lastrun.keep"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 3
e2e_wait_for "Error in device LASTRUN.FIL code is 2"
e2e_expect_screen_line 6 "                   LOADING SUPPORT FILES, Standby"
e2e_expect_screen_line 8 "reading in the RAILROAD NAME DATA FILE"
e2e_expect_screen_line 9 "******************"
e2e_expect_screen_line 10 "reading in the TRAIN NAME DATA FILE"
e2e_expect_screen_line 11 "****************"
e2e_expect_screen_line 12 "reading in the LOCATION FILE"
e2e_expect_screen_line 13 "**********************************************"
e2e_expect_screen_line 14 "reading in the WAYBILL FILE"
e2e_expect_screen_line 15 "********************************************************************************"
e2e_expect_screen_line 16 "**********Error in device LASTRUN.FIL code is 2  <^C> to abort or <ENTER> to try"
e2e_expect_screen_line 17 " again"
e2e_expect_screen_line 25 "                   LASTRUN.FIL: No such file or directory"

# A key with the file still missing shows the notice again; once it is there, the prompt.
e2e_keys Enter
notice_on_row_18() {
  e2e_screen_line 18 | grep -qF "Error in device LASTRUN.FIL code is 2"
}
e2e_poll 5 notice_on_row_18 || e2e_fail "the notice did not come again on row 18"
mv "$work/lastrun.keep" "$work/LASTRUN.FIL"
e2e_keys Enter
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_expect_screen_line 20 "              Load the CRVNTA.1 file <RET>, or name another:"
e2e_expect_screen_line 6 ""
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
e2e_expect_screen_line 25 "                   Loaded CAR STATUS file: CRVNTA.1"

# The second data command reads no support file: without them it still only asks.
rm "$work"/RLRDNAME.DAT "$work"/TRNNAMES.DAT "$work"/LCTNCODE.DAT "$work"/WAYBILL.DAT
e2e_keys 4
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_type "CRVNTA.1"
e2e_keys Enter
e2e_wait_for "READY TO PRINT CUSTOMER STATUS REPORT, turn on printer"
e2e_keys n
e2e_wait_for "HALVORN CARVANTA"
e2e_expect_screen_line 25 "                   Loaded CAR STATUS file: CRVNTA.1"
e2e_keys 7
e2e_expect_exit 0
e2e_expect_tty_restored
e2e_expect_prompt

# A train file with nine trains: the last line read, the error text, a key, the end.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
grep -v '^10 ' "$source/railroad/TRNNAMES.DAT" >"$work/TRNNAMES.DAT"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 1
e2e_wait_for "error in TRNAME.DAT file.  Terminating program"
e2e_expect_screen_line 11 "***************"
e2e_expect_screen_line 12 ";train 10 has no crew this year: 0 cars, never runs"
e2e_expect_screen_line 13 "error in TRNAME.DAT file.  Terminating program"
e2e_keys x
e2e_expect_exit 1
e2e_expect_tty_restored
e2e_expect_prompt

# Started in an empty folder: the notice at the first data file, and the status line says the
# folder holds no railroad and how to make one; with the railroad put there, Enter loads it.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 1
e2e_wait_for "Error in device RLRDNAME.DAT code is 2"
e2e_expect_screen_line 8 "reading in the RAILROAD NAME DATA FILE"
e2e_expect_screen_line 9 "Error in device RLRDNAME.DAT code is 2  <^C> to abort or <ENTER> to try again"
e2e_expect_screen_line 25 "  RLRDNAME.DAT missing: no railroad here; crvnta-new-railroad FOLDER makes one"
cp "$source"/railroad/* "$work"/
e2e_keys Enter
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys C-c
e2e_expect_exit 130

# Ctrl-C at the device error notice ends the program with the terminal as it was.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
rm "$work/LASTRUN.FIL"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 2
e2e_wait_for "Error in device LASTRUN.FIL code is 2"
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
