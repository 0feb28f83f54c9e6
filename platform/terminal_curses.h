// Curses and terminfo for the terminal backend's files. Include it last: term.h defines a macro
// for every terminal capability (lines, tone, key_enter, ...), and the ones that clash with names
// of ours are taken back here.
#pragma once

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#undef lines
#undef columns
#undef delete_line
#undef insert_line
#undef cursor_visible
