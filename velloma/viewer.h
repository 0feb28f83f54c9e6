// The chapter viewer: at most 400 lines of the chapter in the buffer THING, moved through the file
// by 300 lines at a time, the 24-row text area and the status bar on row 25.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/line_scan.h"
#include "velloma/pstring.h"

inline constexpr int buffer_lines = 400;
/// Past this buffer line the buffer moves forward, before this one back.
inline constexpr int buffer_forward_edge = 375;
inline constexpr int buffer_backward_edge = 25;

extern pstring<80> THING[buffer_lines + 1];  ///< buffer lines 1 to 400
extern int16_t DC;      ///< the buffer line shown on the bottom row of the text area
extern int16_t LIMIT;   ///< the chapter's last line in the buffer; 30000 while it lies beyond
extern int16_t REDUCE;  ///< the lines GETLESS moved the buffer back by
extern int16_t AMOUNT;  ///< automatic scrolling: a tenth of the pause between lines, in ms
/// Chapter lines before buffer line 1, plus 400 (wide, so that chapters of any length count).
extern int64_t FILECOUNT;
extern bool MORE;  ///< the chapter goes on after the buffer
extern bool LESS;  ///< the chapter has lines before the buffer

/// Loads the chapter's first lines and runs the viewer (DISPLAY) until Esc or Q. Reads
/// INFILE, FIRSTTIME; changes the buffer, DC, U and everything DISPLAY changes.
void FIRSTINFO();
/// The blinking "Loading file" notice on the status bar; leaves the text area as the window,
/// in the reading colours. Reads WINTEXT, WINBACK, MAINTEXT, MAINBACK.
void WAIT();
/// The status bar with the viewer's keys; puts WINTEXT and WINBACK back in 0 to 15 first.
/// Leaves the text area as the window, in the reading colours.
void MENUBAR();
/// Fills the buffer from the chapter's first line (drawing the first screen on the way when
/// FIRSTTIME). Reads INFILE; changes THING, DC, LIMIT, FILECOUNT, MORE, LESS.
void GETFIRST();
/// Moves the buffer 300 lines on through the chapter, when MORE. Changes THING, DC, FILECOUNT,
/// LIMIT, MORE, LESS.
void GETMORE();
/// Moves the buffer back by up to 300 lines, when LESS. Changes THING, DC, FILECOUNT, LIMIT,
/// REDUCE, MORE, LESS.
void GETLESS();
/// The chapter's first 24 lines in the text area while the rest loads. Reads THING; changes
/// FIRSTTIME.
void FIRSTDISPLAY();
/// Draws the text area so that buffer line DC stands on its bottom row (the lines from the
/// top when fewer). Reads THING, LIMIT and the reading colours; changes DC when past LIMIT.
void DOSOMETHING();
/// The viewer's key loop, one key at a time through its key tables, until Esc or Q. Reads and
/// changes U, DC, the buffer, the colours, MUSICON.
void DISPLAY();
/// Scrolls at the speed of the digit in U (1 slowest, 9 fastest) while digits come; leaves U =
/// "~". Changes AMOUNT and what AUTO2 changes.
void AUTOMATIC();
/// Scrolls a line at a time, AMOUNT x 10 ms apart, until a key, then reads it into U (raised).
/// Changes DC, the buffer, U.
void AUTO2();
/// Start values of the viewer: the buffer and its place in the chapter, the notice (program
/// start; the tests).
void viewer_reset();

/// A line for the status bar, shown from the viewer's next key wait until the key that follows.
void viewer_status_notice(std::string_view text);
/// Puts INFILE back after the last line the buffer read, after someone else read the file.
void viewer_file_restore();
/// A walk over the chapter from its first line that records, as it passes them, where the
/// buffer's 300-line steps begin (for viewer_place and the moves back).
line_walk viewer_chapter_walk();
/// Walks on over the chapter until the end or the walk's text (line_walk_on on INFILE); a read
/// error ends the walk where it stands.
walk_stop viewer_walk_on(line_walk& walk);
/// Loads the buffer as the walk forward through the chapter, line by line, leaves it when DC
/// reaches chapter line `line` (GETMORE at each line 375 passed, keys typed meanwhile dropped).
/// The lines up to `line` must have been passed by a walk from viewer_chapter_walk or read.
void viewer_place(int64_t line);
/// One key; a function key's scan code is taken too. Returns the first code (0 for those keys).
int viewer_read_whole_key();
