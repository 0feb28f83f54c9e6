#!/usr/bin/env bash
# Every way out of the main program restores the terminal: option 7 ends it with exit code 0,
# Ctrl-C with 130, SIGTERM with 143, SIGHUP with 129, a fatal data error (a location served by a
# train that does not exist) with 1 after its key, and even a crash (SIGSEGV) leaves the terminal
# settings as they were before and the shell's screen back.
# Usage: crvnta_ending_test.sh BUILD_DIR SOURCE_DIR exit|ctrl-c|TERM|HUP|data-error|SEGV
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2 way=$3

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/ 2>/dev/null
if [ "$way" = data-error ]; then
  printf ' 34 NOW NOWHERE NO SUCH CUSTOMER         2 GONE\r\n' >>"$work/LCTNCODE.DAT"
fi
e2e_start "$work" "$build/crvnta"
e2e_wait_for "<7> EXIT PROGRAM"
case $way in
  exit)
    e2e_keys 7
    e2e_expect_exit 0
    ;;
  data-error)
    e2e_keys 1
    e2e_wait_for "Terminating program"
    e2e_keys x
    e2e_expect_exit 1
    ;;
  ctrl-c)
    e2e_keys C-c
    e2e_expect_exit 130
    ;;
  TERM)
    e2e_signal TERM
    e2e_expect_exit 143
    ;;
  HUP)
    e2e_signal HUP
    e2e_expect_exit 129
    ;;
  SEGV)
    # A crash: the emergency restore runs in the handler, then the signal ends the program.
    e2e_signal SEGV
    e2e_expect_exit 139
    ;;
  *) e2e_fail "unknown way out: $way" ;;
esac
e2e_expect_tty_restored
e2e_expect_prompt
e2e_wait_gone "HALVORN CARVANTA" 2
e2e_pass
