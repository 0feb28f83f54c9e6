// The window and menu toolkit: the screen state every part of the reader shares, framed boxes
// with a shadow, centred text, the two colour pairs of boxes, and the vertical menu.
// Coordinates are screen columns 1-80 and rows 1-25 unless a routine says window-relative.
#pragma once

#include <cstdint>
#include <string_view>

#include "velloma/toolkit/pstring.h"

inline constexpr int menu_entries = 40;

extern char U;                      ///< last key code; '~' is the neutral value
extern int16_t TEMP;                ///< the counter of WHOLEBOX's frame lines
extern int16_t MC;                  ///< highlighted menu entry; kept between calls
extern int16_t MAINTEXT, MAINBACK;  ///< the reading colours: the chapter's text and background
extern int16_t WINTEXT, WINBACK;    ///< the box colours: text and background, also the status bar
extern int16_t BORDER;              ///< the colour of a box's frame
extern pstring<68> MENUSTR[menu_entries + 1];  ///< entries 1 to 40

/// The whole screen as the window, in the reading colours. Reads MAINTEXT, MAINBACK.
void WHOLEWINDOW();
/// A cleared box of w columns by h rows of text at column x, row y: a double frame in BORDER on
/// WINBACK and a shadow below and to the left. Leaves the window inside the frame, in WINTEXT.
/// Reads BORDER, WINTEXT, WINBACK; changes TEMP.
void WHOLEBOX(int x, int y, int w, int h);
/// The window of the text inside a box made by WHOLEBOX(x, y, w, h), a column in from the frame.
void TEXTWINDOW(int x, int y, int w, int h);
/// The text centred on window-relative row `row`, padded with blanks to the window's width less
/// one.
void CENTERTEXT(int row, std::string_view text);
/// The box colours swapped, for a highlighted entry. Reads WINTEXT, WINBACK.
void REVERSE();
/// The box colours. Reads WINTEXT, WINBACK.
void FIX();
/// The vertical menu of MENUSTR 1 to n in a box at column x, row y, w wide: Up and Down move
/// the highlight MC (round from end to end), Enter chooses it, Esc chooses entry n. Reads
/// MENUSTR and the colours; changes MC, U, TEMP.
void MENU(int x, int y, int w, int n);
