// The window and menu toolkit: the screen state every part of the reader shares, framed boxes
// with a shadow, centred text, the two colour pairs of boxes, and the vertical menu.
// Coordinates are screen columns 1-80 and rows 1-25 unless a routine says window-relative.
#pragma once

#include <cstdint>
#include <string_view>

#include "velloma/pstring.h"

inline constexpr int menu_entries = 40;

extern char U;  ///< last key code; '~' is the neutral value
extern int16_t TEMP;
extern int16_t MC;  ///< highlighted menu entry; kept between calls
extern int16_t MAINTEXT, MAINBACK, WINTEXT, WINBACK, BORDER;
extern pstring<68> MENUSTR[menu_entries + 1];  ///< entries 1 to 40

void WHOLEWINDOW();
void WHOLEBOX(int x, int y, int w, int h);
void TEXTWINDOW(int x, int y, int w, int h);
void CENTERTEXT(int row, std::string_view text);
void REVERSE();
void FIX();
void MENU(int x, int y, int w, int n);
