// The chapter buffer: at most 400 lines of the chapter in THING, moved through the file by 300
// lines at a time. The viewer shows it, the search walks it.
#pragma once

#include <cstdint>

#include "platform/line_scan.h"
#include "velloma/toolkit/pstring.h"

inline constexpr int buffer_lines = 400;
/// Past this buffer line the buffer moves forward, before this one back.
inline constexpr int buffer_forward_edge = 375;
inline constexpr int buffer_backward_edge = 25;

extern pstring<80> THING[buffer_lines + 1];  ///< buffer lines 1 to 400
extern int16_t DC;      ///< the buffer line shown on the bottom row of the text area
extern int16_t LIMIT;   ///< the chapter's last line in the buffer; 30000 while it lies beyond
extern int16_t REDUCE;  ///< the lines GETLESS moved the buffer back by
/// Chapter lines before buffer line 1, plus 400 (wide, so that chapters of any length count).
extern int64_t FILECOUNT;
extern bool MORE;  ///< the chapter goes on after the buffer
extern bool LESS;  ///< the chapter has lines before the buffer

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
/// Buffer line THING[index] from column 1 of row `row` of the current window. Each row is
/// placed by itself, so a full-width line never pushes the next one down. Reads THING.
void put_row(int row, int index);
/// A walk over the chapter from its first line, and one from just after the last line the
/// buffer read; both record, as they pass them, where the buffer's 300-line steps begin.
line_walk buffer_walk_from_start();
line_walk buffer_walk_from_here();
/// Walks on over the chapter until its end or the walk's text (line_walk_on on INFILE); a read
/// error ends the walk where it stands.
walk_stop buffer_walk_on(line_walk& walk);
/// Loads the buffer as the walk forward through the chapter, line by line, leaves it when DC
/// reaches chapter line `line` (a GETMORE at each line 375 passed; keys typed meanwhile
/// dropped when `discard`). A walk from above must have passed the lines up to `line`.
void buffer_place(int64_t line, bool discard);
/// The chapter's last `count` lines, read back from the file's end, into THING[1] to
/// THING[count], to be shown until the buffer is placed again; false when they are not found
/// that way (fewer lines, or a code 26 among them), THING then unchanged. It moves INFILE:
/// take a walk from here before.
bool buffer_last_lines(int count);
/// Puts INFILE back after the last line the buffer read, after someone else read the file.
void buffer_file_restore();
/// Start values of the buffer and its place in the chapter (program start; the tests).
void buffer_reset();
