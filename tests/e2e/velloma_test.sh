#!/usr/bin/env bash
# The manual reader in a real terminal, on a copy of the manual as `make manual` runs it.
#   menu     the title box and the chapter menu with their box characters and colours; Esc ends
#            the program with exit code 0 and the terminal as it was found
#   quit     choosing QUIT ends it the same way
#   missing  without BOOK.CFG its two lines show, and a key ends the program with exit code 1
#   TERM     SIGTERM at the menu ends it with exit code 143, the terminal as it was found
#   HUP      SIGHUP the same with exit code 129
#   unreadable  a BOOK.CFG that opens but cannot be read: the runtime error's lines, a key, exit
#            code 100
# Usage: velloma_test.sh BUILD_DIR SOURCE_DIR menu|quit|missing|TERM|HUP|unreadable
. "$(dirname "$0")/tmux_helper.sh"
e2e_require_tmux
build=$1 source=$2 way=$3

work=$(e2e_workdir)
[ "$way" = missing ] || cp "$source"/manual/* "$work"/
# The reader's own memory at address 0: it opens, and every read of it fails.
[ "$way" = unreadable ] && ln -sf /proc/self/mem "$work/BOOK.CFG"
e2e_start "$work" "$build/velloma"
exit_code=0

case $way in
  menu)
    e2e_wait_for "Use arrow keys to select chapter,"
    # The title box of the manual's five lines, 29 wide at column 6, with its shadow.
    e2e_expect_screen_line 3 "     ╔═════════════════════════════╗        ╔════════════════════════════════╗"
    e2e_expect_screen_line 5 "    █║     CRVNTA and VELLOMA      ║       █║ Getting started                ║"
    e2e_expect_screen_line 11 "    █╚═════════════════════════════╝       █║ Inventory corrections          ║"
    e2e_expect_screen_line 12 "    ███████████████████████████████        █║ Printing on a real printer     ║"
    e2e_expect_screen_line 17 "                                           █║ Troubleshooting                ║"
    e2e_expect_screen_line 18 "                                           █║ QUIT                           ║"
    e2e_expect_screen_line 19 "                                           █╚════════════════════════════════╝"
    e2e_expect_screen_line 21 "  ╔═══════════════════════════════════╗"
    e2e_expect_screen_line 22 "  ║ Use arrow keys to select chapter, ║"
    e2e_expect_screen_line 23 "  ║   then press the [Enter] key.     ║"
    e2e_expect_screen_line 24 "  ╚═══════════════════════════════════╝"

    # Light green frames and white entries on blue; the highlight blue on light grey; the
    # reading background light grey.
    colours=$(e2e_screen_colours)
    grep -q $'\e\\[92m\e\\[44m╔═' <<<"$colours" ||
      e2e_fail "the frames are not light green: $(sed -n 3p <<<"$colours" | cat -v)"
    grep -q $'\e\\[97m Getting started' <<<"$colours" ||
      e2e_fail "the entries are not white: $(sed -n 5p <<<"$colours" | cat -v)"
    grep -q $'\e\\[34mHow to read this manual' <<<"$colours" ||
      e2e_fail "the first entry is not highlighted: $(sed -n 4p <<<"$colours" | cat -v)"
    grep -q $'^\e\\[47m    ' <<<"$(sed -n 3p <<<"$colours")" ||
      e2e_fail "the reading background is not light grey: $(sed -n 3p <<<"$colours" | cat -v)"

    # Down moves the highlight; Esc then ends the program.
    e2e_keys Down
    sleep 0.3
    grep -q $'\e\\[34mGetting started' <<<"$(e2e_screen_colours)" ||
      e2e_fail "Down did not move the highlight"
    e2e_keys Escape
    ;;
  quit)
    e2e_wait_for "Use arrow keys to select chapter,"
    e2e_keys Up
    sleep 0.3
    grep -q $'\e\\[34mQUIT' <<<"$(e2e_screen_colours)" || e2e_fail "Up did not wrap to QUIT"
    e2e_keys Enter
    ;;
  missing)
    e2e_wait_for "Cannot find file BOOK.CFG, which is essential."
    e2e_expect_screen_line 1 ""
    e2e_expect_screen_line 2 "Cannot find file BOOK.CFG, which is essential."
    e2e_expect_screen_line 3 "Press any key to return to DOS"
    e2e_expect_screen_line 4 ""
    e2e_keys x
    exit_code=1
    ;;
  TERM | HUP)
    e2e_wait_for "Use arrow keys to select chapter,"
    e2e_signal "$way"
    exit_code=$([ "$way" = TERM ] && echo 143 || echo 129)
    ;;
  unreadable)
    e2e_wait_for "Press any key to return to DOS"
    e2e_expect_screen_line 2 "Runtime error 100: disk read error in BOOK.CFG."
    e2e_keys x
    exit_code=100
    ;;
  *) e2e_fail "unknown case: $way" ;;
esac

e2e_expect_exit $exit_code
e2e_expect_tty_restored
e2e_expect_prompt
e2e_wait_gone "select chapter" 2
e2e_wait_gone "Press any key" 2
e2e_pass
