// The chapter viewer: at most 400 lines of the chapter in the buffer THING, moved through the file
// by 300 lines at a time, the 24-row text area and the status bar on row 25.
#pragma once

#include <cstdint>
#include <string_view>

#include "velloma/pstring.h"

inline constexpr int buffer_lines = 400;

extern pstring<80> THING[buffer_lines + 1];  ///< buffer lines 1 to 400
extern int16_t DC, LIMIT, REDUCE, AMOUNT;
/// Chapter lines before buffer line 1, plus 400 (wide, so that chapters of any length count).
extern int64_t FILECOUNT;
extern bool MORE, LESS;

void FIRSTINFO();
void WAIT();
void MENUBAR();
void GETFIRST();
void GETMORE();
void GETLESS();
void FIRSTDISPLAY();
void DOSOMETHING();
void DISPLAY();
void AUTOMATIC();
void AUTO2();

/// A line for the status bar, shown from the viewer's next key wait until the key that follows.
void viewer_status_notice(std::string_view text);
/// Puts INFILE back after the last line the buffer read, after someone else read the file.
void viewer_file_restore();
/// One key; a function key's scan code is taken too. Returns the first code (0 for those keys).
int viewer_read_whole_key();
