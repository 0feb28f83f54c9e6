#!/usr/bin/env bash
# Printing never freezes the program. A print command that takes 30 s (its shell and the sleep
# it started): the bottom row says what prints to what, Ctrl-C leaves the printing within a
# second with every process of the command gone, and the list is still whole: crvnta's device
# error notice prints it all at Enter; velloma names the stop on its bottom row and reads on.
# A FIFO that no program reads as LPT1: the printer's fault after the bounded wait (crvnta's
# device error notice, where Ctrl-C ends it with 130; velloma's bottom row).
# Usage: printing_waits_test.sh BUILD_DIR SOURCE_DIR crvnta-command|crvnta-fifo|velloma-command|velloma-fifo
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2 mode=$3

work=$(e2e_workdir)
hold=$(e2e_workdir)
# The first run sleeps 30 s in a child of the command's shell; a later one prints.
slow_command="|if [ -e '$hold/slept' ]; then cat >'$hold/out.prn'; else touch '$hold/slept'; sleep 30 & echo \$! >'$hold/sleeper'; echo \$\$ >'$hold/shell'; wait; fi"
# The tmux server passes its own environment on: each program gets its printer on its command.
export LPT1_FORMAT=text

# Ctrl-C while the command sleeps: the printing is left within a second, its processes gone.
stop_the_sleeping_command() {
  e2e_wait_for " Printing $1 to |if [ -e"
  for _ in $(seq 100); do [ -s "$hold/shell" ] && [ -s "$hold/sleeper" ] && break; sleep 0.05; done
  e2e_keys C-c
  e2e_wait_for "$2" 1
  for pid in "$(cat "$hold/shell")" "$(cat "$hold/sleeper")"; do
    running "$pid" && e2e_fail "process $pid of the print command still runs"
  done
}

# True while process PID runs (an ended one waiting to be reaped does not).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

case $mode in
  crvnta-command)
    cp "$source"/railroad/* "$work"/
    # The car status list as a printer file gets it.
    e2e_start "$work" env LPT1="$hold/reference.prn" "$build/crvnta"
    e2e_wait_for "<7> EXIT PROGRAM"
    e2e_keys 3
    e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
    e2e_keys Enter
    e2e_wait_for "<7> EXIT PROGRAM"
    e2e_keys 7
    e2e_expect_exit 0
    [ -s "$hold/reference.prn" ] || e2e_fail "no reference list was printed"

    e2e_use slow
    e2e_start "$work" env LPT1="$slow_command" "$build/crvnta"
    e2e_wait_for "<7> EXIT PROGRAM"
    e2e_keys 3
    e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
    e2e_keys Enter
    stop_the_sleeping_command "CAR STATUS CRVNTA.1" \
      "Error in device LPT1 code is 4  <^C> to abort or <ENTER> to try again"
    e2e_wait_for "printing stopped by Ctrl-C"
    e2e_keys Enter
    e2e_wait_for "<7> EXIT PROGRAM"
    cmp -s "$hold/reference.prn" "$hold/out.prn" ||
      e2e_fail "the list printed at Enter is not the whole car status list"
    e2e_keys 7
    e2e_expect_exit 0
    ;;
  crvnta-fifo)
    cp "$source"/railroad/* "$work"/
    mkfifo "$hold/printer"
    e2e_start "$work" env LPT1="$hold/printer" "$build/crvnta"
    e2e_wait_for "<7> EXIT PROGRAM"
    e2e_keys 3
    e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
    e2e_keys Enter
    e2e_wait_for " Printing CAR STATUS CRVNTA.1 to /"
    e2e_screen | sed -n 25p | grep -q '^ Printing CAR STATUS CRVNTA.1 to /.*printer   Ctrl-C stops it' ||
      e2e_fail "the bottom row does not say what prints to what"
    e2e_wait_for "Error in device LPT1 code is 6  <^C> to abort or <ENTER> to try again" 8
    e2e_wait_for "printer: a FIFO that no program reads"
    e2e_keys C-c
    e2e_expect_exit 130
    ;;
  velloma-command | velloma-fifo)
    cp "$source"/manual/* "$work"/
    printer=$slow_command
    if [ "$mode" = velloma-fifo ]; then
      mkfifo "$hold/printer"
      printer="$hold/printer"
    fi
    e2e_start "$work" env LPT1="$printer" "$build/velloma"
    e2e_wait_for "Use arrow keys to select chapter,"
    e2e_keys Enter
    e2e_wait_for "Press <F1> for Help"
    e2e_keys p
    e2e_wait_for "Do you want a paper copy?"
    e2e_keys y
    if [ "$mode" = velloma-fifo ]; then
      e2e_wait_for " Printing How to read this manual to /"
      e2e_wait_for "printer: a FIFO that no program reads" 8
      e2e_wait_for "Printer failed"
    else
      stop_the_sleeping_command "How to read this manual" \
        "Printer failed, printing stopped: printing stopped by Ctrl-C"
    fi
    e2e_keys x
    e2e_wait_for "Press <F1> for Help"
    e2e_keys Escape
    e2e_wait_for "Use arrow keys to select chapter,"
    e2e_keys Escape
    e2e_expect_exit 0
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
