// The search: a word or phrase looked for, without regard to letter case, through the whole
// chapter from its first line, each place shown on the hit screen.
#pragma once

#include <cstdint>

#include "velloma/toolkit/pstring.h"

extern pstring<70> SEARCHSTR;  ///< the search text, a to z raised to A to Z
extern int16_t HOLD;           ///< the column of line DC where the place found starts
extern int16_t D;              ///< the character of SEARCHSTR being compared
extern int16_t START;          ///< the buffer line at the top of the hit screen
extern int16_t STOP;           ///< the lines the hit screen shows below the hit
extern bool FOUND;             ///< SUBSEARCH's answer
extern char CAPITALELEMENT;    ///< the first character of the place found, raised

/// Asks for the text into SEARCHSTR and walks the chapter (CHECKFORMATCH); Ctrl-C at the
/// question calls it off. Leaves DC where the viewer goes on and U = "~".
void SEARCH();
/// Walks the buffer from line 1 for SEARCHSTR, moving it on through the chapter, and shows each
/// place found until the user stops there ("Nothing found" after the last line). Reads
/// SEARCHSTR, THING, LIMIT; changes DC, HOLD, CAPITALELEMENT, FOUND, D, START, STOP, U and the
/// buffer.
void CHECKFORMATCH();
/// The rest of SEARCHSTR at position HOLD of line DC, after its first character matched: sets
/// FOUND. Reads SEARCHSTR, THING, DC, HOLD; changes D, FOUND.
void SUBSEARCH();
