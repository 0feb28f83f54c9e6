// The chapter viewer: the chapter buffer in the 24-row text area, the status bar on row 25, and
// the key loop that moves through the chapter and opens the search, printing and help.
#pragma once

#include <cstdint>

#include "velloma/chapter/buffer.h"

extern int16_t AMOUNT;  ///< automatic scrolling: a tenth of the pause between lines, in ms

/// Loads the chapter's first lines and runs the viewer (DISPLAY) until Esc or Q. Reads
/// INFILE, FIRSTTIME; changes the buffer, DC, U and everything DISPLAY changes.
void FIRSTINFO();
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
