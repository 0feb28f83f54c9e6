#!/usr/bin/env bash
# The chapter viewer in a real terminal, on a copy of the manual: the first chapter's first
# screen and status bar, PgDn and End, a search hit and its prompt, the help screen, printing
# the chapter to LPT1.PRN, and back through the menu to a restored terminal.
# Usage: velloma_viewer_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2

work=$(e2e_workdir)
cp "$source"/manual/* "$work"/
chapter="$work/READING.TXT"
line() { sed -n "$1p" "$chapter" | tr -d '\r' | sed 's/[[:space:]]*$//'; }
lines=$(wc -l <"$chapter")

e2e_start "$work" env -u LPT1 "$build/velloma"
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Enter
status="     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit."
e2e_wait_for "Press <F1> for Help"
e2e_expect_screen_line 1 "$(line 1)"
e2e_expect_screen_line 24 "$(line 24)"
e2e_expect_screen_line 25 "$status"

e2e_keys PageDown
e2e_wait_gone "$(line 1)"  # the chapter's title stands on its first line only
e2e_expect_screen_line 1 "$(line 24)"
e2e_expect_screen_line 24 "$(line 47)"

e2e_keys End
sleep 0.5
e2e_expect_screen_line 1 "$(line $((lines - 23)))"
e2e_expect_screen_line 24 "$(line "$lines")"
e2e_expect_screen_line 25 "$status"

# The first line that holds "chapter menu", in any case, is the highlighted one.
hit=$(tr -d '\r' <"$chapter" | grep -n -i -m1 "chapter menu" | cut -d: -f1)
e2e_keys s
e2e_wait_for "What are you looking for?"
e2e_type "chapter menu"
e2e_keys Enter
e2e_wait_for "to continue search."
e2e_expect_screen_line 25 "        Press [Enter] to continue search. Press any other key to cancel."
start=$((hit > 10 ? hit - 10 : 1))
e2e_expect_screen_line $((hit - start + 1)) "$(line "$hit")"
e2e_keys x
e2e_wait_for "Press <F1> for Help"

e2e_keys F1
e2e_wait_for "HELP SCREEN"
e2e_expect_screen_line 23 "║                                                Press any key to continue     ║"
e2e_keys x
e2e_wait_for "Press <F1> for Help"

e2e_keys p
e2e_wait_for "Do you want a paper copy?"
e2e_keys y
e2e_wait_for "Press <F1> for Help"
sleep 0.3
want=$(tr -d '\r' <"$chapter" | cut -c1-70 | sed 's/$/\r/')
got=$(cat "$work/LPT1.PRN" 2>/dev/null)
[ "$got" = "$want" ] || e2e_fail "LPT1.PRN does not hold the chapter cut to 70 characters"

e2e_keys Escape
e2e_wait_for "Use arrow keys to select chapter,"
e2e_keys Escape
e2e_expect_exit 0
e2e_expect_tty_restored
e2e_expect_prompt
e2e_pass
