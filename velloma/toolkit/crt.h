// The console calls of the reader, in the terms it was written against: a window given by its
// corners, window-relative cursor moves, a text colour that blinks from 128 on. Every call that
// draws or reads a key may end the program after an ending signal (see screen.h, keyboard.h).
#pragma once

#include <string_view>

/// Text colour 0 to 15; 128 added makes it blink.
void TEXTCOLOR(int colour);
/// Background colour; only its low three bits show.
void TEXTBACKGROUND(int colour);
/// The window from column x1, row y1 to column x2, row y2; the cursor goes to its top left.
void WINDOW(int x1, int y1, int x2, int y2);
/// Cursor to column x, row y of the window.
void GOTOXY(int x, int y);
/// Blanks the window in the current colours; the cursor goes to its top left.
void CLRSCR();
/// The text at the cursor, wrapping at the window's right edge and scrolling it at the bottom.
void WRITE(std::string_view text);
/// WRITE, then a line end.
void WRITELN(std::string_view text = {});
/// One key code; a function key gives 0, then its scan code on the next call.
int READKEY();
/// True when a key waits, without taking it.
bool KEYPRESSED();
/// Milliseconds, through the speaker's clock.
void DELAY(int ms);
