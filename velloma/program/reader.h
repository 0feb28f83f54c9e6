// The reader's program body: start-up, the book configuration BOOK.CFG and the chapter menu.
#pragma once

#include <cstdint>

#include "velloma/chapter/book.h"
#include "velloma/toolkit/pstring.h"

extern pstring<34> TITLESTR[6];  ///< title lines 1 to 5, centred to TITLELENGTH
extern uint8_t TITLELENGTH;      ///< the width of the title box
extern uint8_t MAXLENGTH;        ///< the width of the widest menu entry, at most 35
extern uint8_t TOTAL;            ///< menu entries: the chapters, then QUIT
extern uint8_t PLACE;            ///< the top row of the chapter menu's box
extern bool CENTER;              ///< menu entries centred in their box, else left-aligned

/// Reads BOOK.CFG: the five title lines (then centred), "no sound", "center", up to 20 chapter
/// names and their files. Changes TITLESTR, TITLELENGTH, MAXLENGTH, MUSICON, CENTER, TOTAL,
/// MENUSTR, FILENAME, TEMPSTR, CC and INFILE; a read error ends the program (code 100).
void GETCFG();
/// Adds the QUIT entry and widens every entry to MAXLENGTH + 2 (centred when CENTER). Reads
/// CENTER; changes TOTAL, MAXLENGTH, MENUSTR.
void ADDCFG();
/// Draws the title box, the instructions and the chapter menu, and opens the chosen chapter in
/// the viewer; QUIT or Esc ends the program (EXITPROC). Reads TITLESTR, TITLELENGTH,
/// MAXLENGTH, TOTAL; changes PLACE, MC, CC, U and INFILE.
void MAINMENU();
/// Opens FILENAME[CC] as INFILE; a chapter then runs in the viewer (FIRSTINFO) until the user
/// leaves it. A chapter that cannot be opened shows a notice until a key; a missing BOOK.CFG
/// ends the program (code 1). Reads CC, FILENAME; changes INFILE, FIRSTTIME, U.
void CHECKFILE();
/// Ends the reader with `code`: 0 when the user leaves it, 1 when the book is missing.
[[noreturn]] void EXITPROC(int code = 0);

/// Start-up values (program start; the tests).
void velloma_reset();
/// Start-up, the book configuration, then the chapter menu until the program ends.
void velloma_body();
