#!/usr/bin/env bash
# One crvnta per railroad folder. A second crvnta started beside a running one is refused with a
# notice naming the first one's process, ends with status 1 and the terminal as it was, and
# changes no file: once while the first waits at its menu, once while the first is held in the
# middle of storing a car status file (option 5). When the first has ended, a crvnta starts
# there as usual.
# Usage: crvnta_one_per_railroad_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
hold=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
export LPT1="$hold/LPT1.PRN"

# Every file and folder of the railroad with its contents' checksum.
railroad_files() {
  (cd "$work" && find . -mindepth 1 | sort | while read -r name; do
    if [ -f "$name" ]; then echo "$name $(md5sum <"$name")"; else echo "$name/"; fi
  done)
}

e2e_start "$work" "$build/crvnta_held_store" "$hold" 5
e2e_wait_for "<7> EXIT PROGRAM"
first_pid=$(cat "$e2e_state/pid")

# A second crvnta is refused at once, in a terminal of its own.
refused_beside_the_first() {
  local name=$1
  local before
  before=$(railroad_files)
  e2e_use "$name"
  e2e_start "$work" "$build/crvnta"
  e2e_wait_for "crvnta: this railroad is in use by another crvnta (process $first_pid)."
  e2e_wait_for "this one again. Nothing was changed."
  e2e_expect_exit 1
  e2e_expect_tty_restored
  e2e_expect_prompt
  [ "$(railroad_files)" = "$before" ] || e2e_fail "the refused crvnta changed the railroad:
$(diff <(echo "$before") <(railroad_files))"
  e2e_use e2e
}
refused_beside_the_first at-menu

# The first stores its corrections and is held four lines into the new file.
e2e_keys 5
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Enter the 3 letter customer code in CAPS:"
e2e_type "PAW"
e2e_keys Enter
e2e_wait_for "Enter ALL car numbers, (up to 4 ) <Q>uit when done"
e2e_type "q"
e2e_keys Enter
e2e_wait_for "CORRECT MORE CUSTOMERS, <Yes> or <No>"
e2e_keys n
e2e_poll 10 test -e "$hold/held" || e2e_fail "the store was not held"
refused_beside_the_first mid-store

# Let go, the store completes, and the first ends.
touch "$hold/release"
e2e_wait_for "Trains have ran, new CAR STATUS is CRVNTA.2"
e2e_wait_for "<7> EXIT PROGRAM"
[ "$(cat "$work/LASTRUN.FIL")" = $'CRVNTA.2\r' ] || e2e_fail "LASTRUN.FIL does not name CRVNTA.2"
e2e_keys 7
e2e_expect_exit 0

# Now a crvnta runs there as usual.
e2e_use after
e2e_start "$work" "$build/crvnta"
e2e_wait_for "<7> EXIT PROGRAM"
e2e_keys 1
e2e_wait_for "Load the CRVNTA.2 file <RET>, or name another:"
e2e_keys C-c
e2e_expect_exit 130
e2e_expect_tty_restored
e2e_pass
