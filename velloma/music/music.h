// The sound effects on the PC speaker. Each does nothing at all, and takes no time, while
// MUSICON is false; each ends with the tone stopped.
#pragma once

#include <cstdint>

extern bool MUSICON;        ///< sound on; BOOK.CFG's "no sound" and the viewer's T change it
extern int16_t SOUNDCOUNT;  ///< the step of the effect that plays

void PINK();       ///< key click, 23 ms
void TWINKLE();    ///< three notes, 240 ms
void SOUNDUP();    ///< rising sweep, 168 ms
void SOUNDDOWN();  ///< falling sweep, 141 ms
