#!/usr/bin/env bash
# A printer that fails in the middle of a list: LPT1 names a file on a small file system that
# fills up while the switchlist and the wheeler lists (option 2) print. The device error notice holds the list;
# once space is freed, a key lets it go on, and the printed file is byte for byte what a
# printer without the fault got: every line exactly once. Mounting the file system needs root;
# the test is skipped otherwise.
# Usage: crvnta_printer_fault_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: the printer fault test mounts a small tmpfs, which needs root"
  exit 77
fi

# Option 2 on the sample railroad: the switchlist, then the wheeler lists.
print_lists() {
  e2e_keys 2
  e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT SWITCHLIST, turn on printer"
  e2e_keys Enter
}

# The list as a printer without faults gets it.
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
export LPT1="$work/reference.prn"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
print_lists
e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 7
e2e_expect_exit 0
reference_size=$(stat -c %s "$work/reference.prn")

# The same lists appended to a printer file on a full file system, whose last page has room
# for half of them: an earlier job fills the rest of that page.
e2e_tmux kill-server >/dev/null 2>&1
spool="$work/spool"
mkdir "$spool"
if ! mount -t tmpfs -o size=16k tmpfs "$spool" 2>"$work/mount.err"; then
  echo "SKIPPED: cannot mount a tmpfs for the printer fault test: $(cat "$work/mount.err")"
  exit 77
fi
trap 'umount -l "$spool" 2>/dev/null; e2e_cleanup' EXIT
earlier=$((4096 - reference_size / 2))
head -c $earlier /dev/zero | tr '\0' 'E' >"$spool/printer.prn"
dd if=/dev/zero of="$spool/filler" bs=4096 2>/dev/null
export LPT1="$spool/printer.prn"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
print_lists
e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
e2e_keys Enter
e2e_wait_for "Error in device LPT1 code is 12  <^C> to abort or <ENTER> to try again"
printed=$(($(stat -c %s "$spool/printer.prn") - earlier))
[ "$printed" -gt 0 ] && [ "$printed" -lt "$reference_size" ] ||
  e2e_fail "the fault did not come in the middle of the list ($printed bytes printed)"
rm "$spool/filler"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 7
e2e_expect_exit 0
unset LPT1
tail -c +$((earlier + 1)) "$spool/printer.prn" >"$work/printed.prn"
if ! cmp -s "$work/reference.prn" "$work/printed.prn"; then
  diff <(tr -d '\r' <"$work/reference.prn") <(tr -d '\r' <"$work/printed.prn") | head -20
  e2e_fail "the list printed after the fault differs from the list printed without it"
fi
e2e_pass
