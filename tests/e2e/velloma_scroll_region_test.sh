#!/usr/bin/env bash
# A chapter scrolled line by line leaves rows 1-24 set as the terminal's scroll region; every way
# out of the reader puts the whole screen back as the region: Esc twice (exit code 0), SIGTERM
# (143), SIGHUP (129) and a crash (SIGSEGV, 139). The shell's own output then scrolls the whole
# screen: its last lines reach row 25, and the reader's status bar scrolls away.
# Usage: velloma_scroll_region_test.sh BUILD_DIR SOURCE_DIR exit|TERM|HUP|SEGV
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2 way=$3

work=$(e2e_workdir)
cp "$source"/manual/* "$work"/
e2e_start "$work" "$build/velloma"
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Enter
e2e_wait_for "Press <F1> for Help"
chapter="$work/READING.TXT"
line() { sed -n "$1p" "$chapter" | tr -d '\r' | sed 's/[[:space:]]*$//'; }
for _ in 1 2 3 4 5; do e2e_keys Down; done
e2e_wait_for "$(line 29)"
e2e_expect_screen_line 1 "$(line 6)"

case $way in
  exit)
    e2e_keys Escape
    e2e_wait_for "Use arrow keys to select chapter,"
    e2e_keys Escape
    e2e_expect_exit 0
    ;;
  TERM | HUP)
    e2e_signal "$way"
    e2e_expect_exit "$([ "$way" = TERM ] && echo 143 || echo 129)"
    ;;
  SEGV)
    e2e_signal SEGV
    e2e_expect_exit 139
    ;;
  *) e2e_fail "unknown way out: $way" ;;
esac
e2e_expect_tty_restored
e2e_expect_prompt
e2e_type "clear; seq 101 140"
e2e_keys Enter
# The typed command holds "140" too: wait for the output's last line on row 24, then for the
# shell's next prompt below it.
e2e_wait_for_line 24 "140"
e2e_wait_for_line 25 'e2e-prompt$'
e2e_expect_screen_line 24 "140"
e2e_expect_screen_line 25 'e2e-prompt$'
e2e_wait_gone "Use arrows & Page keys" 2
e2e_pass
