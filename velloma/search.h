// The search: a word or phrase looked for, without regard to letter case, through the whole
// chapter from its first line, each place shown on the hit screen.
#pragma once

#include <cstdint>

#include "velloma/pstring.h"

extern pstring<70> SEARCHSTR;  ///< the search text, a to z raised to A to Z
extern int16_t HOLD, D, START, STOP;
extern bool FOUND;
extern char CAPITALELEMENT;

/// Asks for the text and walks the chapter; leaves DC where the viewer goes on and U = "~".
void SEARCH();
void CHECKFORMATCH();
/// The rest of SEARCHSTR at position HOLD of line DC, after its first character matched.
void SUBSEARCH();
