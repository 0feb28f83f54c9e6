#!/usr/bin/env bash
# The printed lists in a real terminal on the sample railroad: options 2, 3 and 4 print into
# LPT1.PRN in the current folder by default, with their set-up codes unless I is pressed, and
# nothing on N; with LPT1='|command' every list is one run of the command; a printer that cannot
# be written holds the list at the device error notice until a key after the fault is cleared.
# Usage: crvnta_reports_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

# Counts the lines of FILE that are exactly TEXT (line ends CR LF).
count_lines() {
  tr -d '\r' <"$2" | grep -cxF -- "$1"
}

expect_count() {
  local want=$1 text=$2 file=$3 got
  got=$(count_lines "$text" "$file")
  [ "$got" = "$want" ] || e2e_fail "\"$text\" is $got times in $(basename "$file"), expected $want"
}

# Option 2: the switchlist and the wheeler lists; "load CRVNTA.1" with Enter at the prompt.
print_option_2() {
  e2e_keys 2
  e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
  e2e_keys Enter
  e2e_wait_for "READY TO PRINT SWITCHLIST, turn on printer"
  e2e_expect_screen_line 8 "               hit any key when ready"
  e2e_expect_screen_line 16 "               <H>elp"
  e2e_keys "$1"
  e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
  e2e_keys "$2"
  e2e_wait_for "HALVORN CARVANTA"
}

unset LPT1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
print_option_2 Enter Enter
prn="$work/LPT1.PRN"
[ -f "$prn" ] || e2e_fail "no LPT1.PRN after option 2"
expect_count 1 "SWITCHLIST #1" "$prn"
expect_count 11 "TAMARACK VALLEY & NORTHERN RR" "$prn"  # the switchlist and ten wheeler lists
expect_count 1 "CWXI WHEELER LIST #1" "$prn"
# Set-up code 1 (condensed on: 15 and seven zero bytes) opens both lists, bytes unchanged.
head -c 10 "$prn" | od -An -tx1 | tr -s ' ' | grep -qx ' 0f 00 00 00 00 00 00 00 0d 0a' ||
  e2e_fail "the switchlist does not open with set-up code 1: $(head -c 10 "$prn" | od -An -tx1)"
[ "$(tr -cd '\017' <"$prn" | wc -c)" = 2 ] || e2e_fail "set-up code 1 is not sent twice"
# Every carriage return is followed by a line feed, so no row prints over another on paper (the
# sample's set-up codes hold no 13).
[ "$(tr -cd '\r' <"$prn" | wc -c)" = "$(grep -ac $'\r$' "$prn")" ] ||
  e2e_fail "a carriage return without a line feed in LPT1.PRN"

# H shows the help below the prompt; I prints without codes; N prints nothing at all.
size=$(stat -c %s "$prn")
e2e_keys 2
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "READY TO PRINT SWITCHLIST, turn on printer"
e2e_keys h
e2e_wait_for "The printer set-up codes are entered in the RLRDNAME.DAT file:"
e2e_expect_screen_line 18 "      The commands that are sent to the printer for special features"
e2e_keys i
e2e_wait_for "READY TO PRINT WHEELER LISTS turn on printer"
e2e_keys n
e2e_wait_for "HALVORN CARVANTA"
tail -c +$((size + 1)) "$prn" >"$work/second.prn"
expect_count 1 "SWITCHLIST #1" "$work/second.prn"
expect_count 0 "CWXI WHEELER LIST #1" "$work/second.prn"
[ "$(tr -cd '\000\017\033' <"$work/second.prn" | wc -c)" = 0 ] ||
  e2e_fail "the list printed with I holds set-up codes"

# Option 3 prints at once, option 4 after its prompt.
e2e_keys 3
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
expect_count 1 "    Array Status, CRVNTA.1" "$prn"
e2e_keys 4
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "READY TO PRINT CUSTOMER STATUS REPORT, turn on printer"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
# TAMRACK twice: its customers first, the RIP track after the other stations.
expect_count 2 "   TAMRACK====================================================================" "$prn"
today=$(date +%m-%d-%Y)
grep -aqF "CUSTOMER STATUS REPORT #1   $today" "$prn" || e2e_fail "no report title with today's date"
e2e_keys 7
e2e_expect_exit 0
e2e_expect_tty_restored

# Piped to a command as raw bytes (a printer that knows the codes): one run of it per list, each
# list whole, nothing in LPT1.PRN.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
export LPT1="|cat >> '$work/piped.prn'; echo job >> '$work/jobs.txt'" LPT1_FORMAT=raw
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
print_option_2 Enter i
e2e_keys 3
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 4
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "READY TO PRINT CUSTOMER STATUS REPORT, turn on printer"
e2e_keys i
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 7
e2e_expect_exit 0
unset LPT1 LPT1_FORMAT
[ -f "$work/LPT1.PRN" ] && e2e_fail "LPT1.PRN was written although LPT1 names a command"
[ "$(wc -l <"$work/jobs.txt")" = 4 ] || e2e_fail "$(wc -l <"$work/jobs.txt") print jobs, expected 4"
expect_count 1 "SWITCHLIST #1" "$work/piped.prn"
expect_count 1 "XTRA WHEELER LIST #1" "$work/piped.prn"
expect_count 1 "    Array Status, CRVNTA.1" "$work/piped.prn"
grep -aqF "CUSTOMER STATUS REPORT #1" "$work/piped.prn" || e2e_fail "the report did not arrive"

# A printer file that cannot be opened: the notice, then the list once the folder exists.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
export LPT1="$work/spool/printer.prn"
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 3
e2e_wait_for "Load the CRVNTA.1 file <RET>, or name another:"
e2e_keys Enter
e2e_wait_for "Error in device LPT1 code is 2  <^C> to abort or <ENTER> to try again"
mkdir "$work/spool"
e2e_keys Enter
e2e_wait_for "HALVORN CARVANTA"
e2e_keys 7
e2e_expect_exit 0
unset LPT1
expect_count 1 "    Array Status, CRVNTA.1" "$work/spool/printer.prn"
cars=$(grep -vc '^;' "$work/CRVNTA.1")
[ "$(tr -d '\r' <"$work/spool/printer.prn" | wc -l)" = $((cars + 2)) ] ||
  e2e_fail "the car status list lost or repeated lines after the notice"
# Option 1: the session ends with the switchlist and the wheeler lists of the file it stored.
e2e_tmux kill-server >/dev/null 2>&1
work=$(e2e_workdir)
cp "$source"/railroad/* "$work"/
e2e_start "$work" "$build/crvnta"
e2e_wait_for "HALVORN CARVANTA"
e2e_crvnta_session
e2e_keys 7
e2e_expect_exit 0
prn="$work/LPT1.PRN"
expect_count 1 "SWITCHLIST #2" "$prn"
expect_count 1 "EAST WHEELER LIST #2" "$prn"
expect_count 0 "XTRA WHEELER LIST #2" "$prn"  # train 10 cannot run
# Every car the stored file sends out on a train is on the switchlist once: its entry starts with
# the first 21 columns of its car line. The switchlist ends at set-up code 2 (byte 18).
tr -d '\r' <"$prn" | awk '/^\x12/ { exit } { print }' >"$work/switchlist.txt"
setouts=0
while IFS= read -r car; do
  case "${car:33:2}" in SE | SL | XE | XL) ;; *) continue ;; esac
  setouts=$((setouts + 1))
  [ "$(grep -cF -- "${car:0:21}" "$work/switchlist.txt")" = 1 ] ||
    e2e_fail "the car \"${car:0:21}\" is not on the switchlist once"
done < <(grep -v '^;' "$work/CRVNTA.2" | tr -d '\r')
[ $setouts -gt 0 ] || e2e_fail "the session sent no car out"
e2e_pass
