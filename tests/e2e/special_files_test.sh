#!/usr/bin/env bash
# A name that is no regular file in place of each file the programs read: a FIFO with no writer,
# a directory, or a link to /dev/null. crvnta shows the device error notice for it at once, with
# the cause on the status line, and Ctrl-C there ends it with the terminal as it was found; the
# manual reader reports its BOOK.CFG as not found, and Ctrl-C ends it the same way.
# Usage: special_files_test.sh BUILD_DIR SOURCE_DIR fifo|directory|null
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2 kind=$3

# Puts a KIND in place of the file NAME in the folder DIR; prints the fault's code and cause.
put_special() {
  local dir=$1 name=$2
  rm -rf "${dir:?}/$name"
  case $kind in
    fifo) mkfifo "$dir/$name" && echo "6 $name: a FIFO, not a file" ;;
    directory) mkdir "$dir/$name" && echo "5 $name: a directory, not a file" ;;
    null) ln -s /dev/null "$dir/$name" && echo "6 $name: a device, not a file" ;;
    *) e2e_fail "unknown kind $kind" ;;
  esac
}

# How often TEXT stands on the screen, read as one line: the notice may wrap at column 80.
count_on_screen() {
  e2e_screen | tr -d '\n' | grep -oF -- "$1" | wc -l
}

# Waits until TEXT stands on the screen at least N times.
wait_count() {
  local text=$1 n=$2
  for _ in $(seq 200); do
    [ "$(count_on_screen "$text")" -ge "$n" ] && return 0
    sleep 0.05
  done
  e2e_fail "\"$text\" is not on the screen $n times"
}

session=0
for name in RLRDNAME.DAT TRNNAMES.DAT LCTNCODE.DAT WAYBILL.DAT LASTRUN.FIL CRVNTA.1; do
  work=$(e2e_workdir)
  cp "$source"/railroad/* "$work"/
  fault=$(put_special "$work" "$name")
  code=${fault%% *} cause=${fault#* }
  session=$((session + 1))
  e2e_use "crvnta-$session"
  e2e_start "$work" "$build/crvnta"
  e2e_wait_for "<7> EXIT PROGRAM"
  e2e_keys 3
  [ "$name" = CRVNTA.1 ] && e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:" &&
    e2e_keys Enter
  notice="Error in device $name code is $code  <^C> to abort or <ENTER> to try again"
  wait_count "$notice" 1
  e2e_wait_for "$cause"
  e2e_keys Enter  # tried again: the same notice, the program still answers
  wait_count "$notice" 2
  e2e_keys C-c
  e2e_expect_exit 130
  e2e_expect_tty_restored
  e2e_expect_prompt
done

work=$(e2e_workdir)
cp "$source"/manual/* "$work"/
put_special "$work" BOOK.CFG >/dev/null
e2e_use velloma
e2e_start "$work" "$build/velloma"
e2e_wait_for "Cannot find file BOOK.CFG, which is essential."
e2e_keys C-c
e2e_expect_exit 1
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
