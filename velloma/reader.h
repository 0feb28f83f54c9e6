// The reader's program body: start-up, the book configuration BOOK.CFG and the chapter menu.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "velloma/pstring.h"

inline constexpr int max_chapters = 20;

extern pstring<34> TITLESTR[6];  ///< title lines 1 to 5
extern uint8_t TITLELENGTH, MAXLENGTH, TOTAL, PLACE;
extern pstring<12> FILENAME[max_chapters + 1];  ///< chapter files 1 to 20
extern bool CENTER;
extern int16_t CC;
extern bool FIRSTTIME;
extern pstring<70> TEMPSTR;
extern text_file INFILE;

void GETCFG();
void ADDCFG();
void MAINMENU();
void CHECKFILE();
/// Ends the reader with `code`: 0 when the user leaves it, 1 when the book is missing.
[[noreturn]] void EXITPROC(int code = 0);

/// Start-up values (program start; the tests).
void velloma_reset();
/// Start-up, the book configuration, then the chapter menu until the program ends.
void velloma_body();
