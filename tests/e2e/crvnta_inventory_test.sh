#!/usr/bin/env bash
# A physical inventory on the sample railroad: print the customer status report (option 4),
# correct Harbor Warehouse's cars by number (option 5), and find the change in the next car
# status file and in the next report.
# Usage: crvnta_inventory_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/ 2>/dev/null
rm -f "$work/LPT1.PRN"
export LPT1="$work/LPT1.PRN"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "<7> EXIT PROGRAM"

# The worksheet: Harbor Warehouse holds 4004, 2001 and 2003.
print_report() {
  e2e_keys 4
  e2e_wait_for "Load the $1 file <RET>, or name another:"
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT CUSTOMER STATUS REPORT, turn on printer"
  e2e_keys Enter
  e2e_wait_for "<7> EXIT PROGRAM"
}
print_report CRVNTA.1
grep -qaF 'HARBOR WAREHOUSE CO.   PAW  53DR\4004    34DR\2001    53DR\2003   ____________ ' \
  "$work/LPT1.PRN" || e2e_fail "the first report does not show Harbor Warehouse's three cars"

# The inventory found 4004, 2001 and 4030 there; 2003 was not found. 4044 is a slip of the pen.
e2e_keys 5
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Enter the 3 letter customer code in CAPS:"
e2e_type "PAW"
e2e_keys Enter
e2e_wait_for "HARBOR WAREHOUSE CO."
e2e_wait_for "Enter ALL car numbers, (up to 4 ) <Q>uit when done"
for number in 4044 4004 2001 4030; do
  e2e_type "$number"
  e2e_keys Enter
done
e2e_type "q"
e2e_keys Enter
e2e_wait_for "CORRECT MORE CUSTOMERS, <Yes> or <No>"
e2e_expect_screen_line 13 "          Entry # 1 : 4044"
e2e_expect_screen_line 14 "     car is NOT recognized! RE-DO"
e2e_expect_screen_line 15 "          Entry # 1 : 4004"
e2e_expect_screen_line 16 "     was already at this location"
e2e_expect_screen_line 18 "     was already at this location"
e2e_expect_screen_line 19 "          Entry # 3 : 4030"
e2e_expect_screen_line 20 "     moved to this location"
e2e_keys n
e2e_wait_for "Trains have ran, new CAR STATUS is CRVNTA.2"
e2e_wait_for "<7> EXIT PROGRAM"

[ "$(cat "$work/LASTRUN.FIL")" = $'CRVNTA.2\r' ] || e2e_fail "LASTRUN.FIL does not name CRVNTA.2"
changes=$(diff "$work/CRVNTA.1" "$work/CRVNTA.2" | grep '^[<>]' | grep -v 'CAR STATUS RECORD' | tr -d '\r')
expected=$'< BOXCAR  CWR   4030                  YE   \n> BOXCAR  CWR   4030       --- PAW    DR   \n< BOXCAR  OVR   2003    53 MBM PAW    DR   \n> BOXCAR  OVR   2003           PAW    YE   '
[ "$changes" = "$expected" ] || e2e_fail "CRVNTA.2 differs from CRVNTA.1 in:
$changes"

# The next report shows 4030 at Harbor Warehouse and 2003 gone.
: >"$work/LPT1.PRN"
print_report CRVNTA.2
grep -qaF 'CUSTOMER STATUS REPORT #2' "$work/LPT1.PRN" || e2e_fail "the second report is not #2"
grep -qaF 'HARBOR WAREHOUSE CO.   PAW  53DR\4004      DR\4030    34DR\2001   ____________ ' \
  "$work/LPT1.PRN" || e2e_fail "the second report does not show the corrected cars:
$(grep -a 'PAW' "$work/LPT1.PRN")"

e2e_keys 7
e2e_expect_exit 0
e2e_expect_tty_restored
e2e_pass
