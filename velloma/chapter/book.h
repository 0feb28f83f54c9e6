// The book as the chapter's parts see it: the chapter files of BOOK.CFG, the chapter open in
// INFILE and a scratch line. The program body fills them (reader.h); the buffer, the search and
// the printing read them.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "velloma/toolkit/pstring.h"

inline constexpr int max_chapters = 20;

extern pstring<12> FILENAME[max_chapters + 1];  ///< chapter files 1 to 20; BOOK.CFG while read
extern int16_t CC;                              ///< the entry of FILENAME being opened or read
extern bool FIRSTTIME;       ///< a chapter's first screen is still to be drawn while it loads
extern pstring<70> TEMPSTR;  ///< scratch line: a BOOK.CFG line, a chapter line being printed
extern text_file INFILE;     ///< BOOK.CFG at start, then the chapter being read
