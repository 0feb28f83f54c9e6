// The toolkit's routines. Each sets the window and colours it needs through the console calls;
// WHOLEBOX and MENU leave a window set for their caller, as their callers expect.
#include "velloma/menumake/menumake.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

char U = '~';
int16_t TEMP = 0;
int16_t MC = 1;
int16_t MAINTEXT = 0, MAINBACK = 15, WINTEXT = 15, WINBACK = 1, BORDER = 10;
pstring<68> MENUSTR[menu_entries + 1];

namespace {

// Code page 437 box characters.
constexpr char top_left = '\xC9';
constexpr char horizontal = '\xCD';
constexpr char top_right = '\xBB';
constexpr char vertical = '\xBA';
constexpr char bottom_left = '\xC8';
constexpr char bottom_right = '\xBC';
constexpr char shadow = '\xDB';

// One character at a screen cell of the whole-screen window. A cell off the screen is left out:
// moving there does nothing, and writing would land wherever the cursor stood.
void put_at(int col, int row, char ch) {
  if (col < 1 || col > 80 || row < 1 || row > 25) return;
  GOTOXY(col, row);
  WRITE(std::string_view(&ch, 1));
}

void put_run(int col, int row, int count, char ch) {
  for (TEMP = 0; TEMP < count; ++TEMP) put_at(col + TEMP, row, ch);
}

void draw_entries(int n) {
  FIX();
  for (int i = 1; i <= n; ++i) {
    if (i == MC) REVERSE();
    GOTOXY(1, i);
    WRITE(MENUSTR[i]);
    FIX();
  }
  // A plain cell in the highlight's background, with the cursor blinking on it in the same
  // colour, so the cursor does not show as a stray mark in the menu.
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINTEXT);
  GOTOXY(1, MC);
  WRITE(std::string_view("\0", 1));
  GOTOXY(1, MC);
}

}  // namespace

void WHOLEWINDOW() {
  TEXTCOLOR(MAINTEXT);
  TEXTBACKGROUND(MAINBACK);
  WINDOW(1, 1, 80, 25);
}

void WHOLEBOX(int x, int y, int w, int h) {
  TEXTCOLOR(BORDER);
  TEXTBACKGROUND(WINBACK);
  WINDOW(x, y, x + w + 2, y + h + 1);
  CLRSCR();
  WINDOW(1, 1, 80, 25);

  put_at(x, y, top_left);
  put_run(x + 1, y, w + 2, horizontal);
  put_at(x + w + 3, y, top_right);
  for (int row = y + 1; row <= y + h; ++row) {
    put_at(x, row, vertical);
    put_at(x + w + 3, row, vertical);
  }
  put_at(x, y + h + 1, bottom_left);
  put_run(x + 1, y + h + 1, w + 2, horizontal);
  put_at(x + w + 3, y + h + 1, bottom_right);

  TEXTCOLOR(0);
  for (int row = y + 1; row <= y + h + 2; ++row) put_at(x - 1, row, shadow);
  put_run(x - 1, y + h + 2, w + 4, shadow);

  WINDOW(x + 1, y + 1, x + w + 3, y + h);
  TEXTCOLOR(WINTEXT);
}

void TEXTWINDOW(int x, int y, int w, int h) {
  WINDOW(x + 2, y + 1, x + w + 1, y + h);
}

void CENTERTEXT(int row, std::string_view text) {
  int left = 0, top = 0, right = 0, bottom = 0;
  screen_window_get(left, top, right, bottom);
  size_t width = static_cast<size_t>(right - left);  // the window's columns minus one
  GOTOXY(1, row);
  WRITE(centred(text.substr(0, 255), width));
}

void REVERSE() {
  TEXTCOLOR(WINBACK);
  TEXTBACKGROUND(WINTEXT);
}

void FIX() {
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
}

void MENU(int x, int y, int w, int n) {
  U = '~';
  WHOLEBOX(x, y, w, n);
  for (;;) {
    draw_entries(n);
    if (U == key_enter) break;
    U = raised(READKEY());
    if (U == key_esc) {
      U = key_enter;
      MC = static_cast<int16_t>(n);
    }
    if (U == 0) {
      U = raised(READKEY());
      if (U == scan_up) --MC;
      if (U == scan_down) ++MC;
      if (MC > n) MC = 1;
      if (MC < 1) MC = static_cast<int16_t>(n);
    }
    PINK();
  }
  WHOLEWINDOW();
}
