#!/usr/bin/env bash
# A terminal smaller than 80 x 25 gets a notice instead of the screen, and keys typed meanwhile
# wait: the menu's 7 acts only once the terminal is large enough again and the menu is back.
# Usage: crvnta_small_terminal_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1

e2e_start "$(e2e_workdir)" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_resize 70 20
e2e_wait_for "Please make this terminal at least 80 x 25 (now 70 x 20)"
e2e_keys 7
sleep 0.3
[ -f "$e2e_tmp/rc" ] && e2e_fail "a key typed at the notice reached the program"
e2e_resize 100 30
e2e_expect_exit 0
e2e_expect_tty_restored
e2e_pass
