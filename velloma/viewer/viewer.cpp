// The chapter viewer. The text area is rows 1-24 in the reading colours, showing the buffer
// line DC on its bottom row; the status bar is row 25. Each key runs through the key tables. End
// reads the last screen back from the chapter's end rather than walking there line by line.
#include "velloma/viewer/viewer.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "velloma/chapter/book.h"
#include "velloma/chapter/print.h"
#include "velloma/chapter/search.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

int16_t AMOUNT = 0;

namespace {

// True when screen row `row` shows exactly buffer line `index` in the reading colours.
bool row_shows(int row, int index) {
  uint8_t attr = static_cast<uint8_t>((MAINTEXT & 0x0F) | ((MAINBACK & 0x07) << 4));
  const std::string& text = THING[index].str();
  for (int col = 1; col <= screen_cols; ++col) {
    const screen_cell& cell = screen_cell_at(row, col);
    uint8_t ch = col <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[col - 1]) : ' ';
    if (cell.ch != ch || cell.attr != attr) return false;
  }
  return true;
}

// When the text area shows the wanted screen moved up or down by a few lines, scrolls it by that
// much and writes only the new rows: the same picture, and the terminal can scroll instead of
// redrawing. True when done that way.
bool scroll_into_place(int top_index) {
  for (int shift = 0; shift < text_rows; ++shift) {
    bool fits = true;
    for (int row = shift + 1; row <= text_rows && fits; ++row)
      fits = row_shows(row, top_index + row - shift - 1);
    if (!fits) continue;
    if (shift == 0) {  // already there: only the cursor goes back after the bottom line
      put_row(text_rows, top_index + text_rows - 1);
      return true;
    }
    GOTOXY(1, text_rows);
    for (int i = 0; i < shift; ++i) screen_line_end();
    for (int row = text_rows - shift + 1; row <= text_rows; ++row)
      put_row(row, top_index + row - 1);
    return true;
  }
  // The wanted screen is the one shown moved down (Up, PgUp): the rows shown move down.
  for (int shift = 1; shift < text_rows; ++shift) {
    bool fits = true;
    for (int row = 1; row <= text_rows - shift && fits; ++row)
      fits = row_shows(row, top_index + row + shift - 1);
    if (!fits) continue;
    screen_scroll_down(shift);
    for (int row = 1; row <= shift; ++row) put_row(row, top_index + row - 1);
    put_row(text_rows, top_index + text_rows - 1);  // the cursor after the bottom line
    return true;
  }
  return false;
}

// ---- the keys of the viewer ---------------------------------------------------------------------
// DISPLAY reads each key into U, a to z raised, and looks it up in these tables in this order:
// the command letters; the control keys, turned into the keys they stand for; the function and
// cursor keys (a 0, then the scan code in U); the moves; the last keys. A letter whose code is
// that of a move moves as it does: H (72) is Up, I (73) PgUp, G (71) Home, O (79) End.

// A key and what it does.
struct viewer_key {
  int code;
  void (*action)();
};

// A control key that stands for another key.
struct key_alias {
  int code;
  char means;
};

// A key that reads a second key, as the editors of the time had them.
struct key_prefix {
  int code;
  void (*second_key)();
};

constexpr int ctrl(char letter) {
  return letter - '@';
}

void print_chapter() {
  PRINTIT();
  U = '~';
}
void sound_on_off() {
  MUSICON = !MUSICON;
}
void reading_back_down() {
  --MAINBACK;
}
void reading_back_up() {
  ++MAINBACK;
}
void reading_text_down() {
  --MAINTEXT;
}
void reading_text_up() {
  ++MAINTEXT;
}
void bar_back_down() {
  --WINBACK;
  MENUBAR();
}
void bar_back_up() {
  ++WINBACK;
  MENUBAR();
}
void bar_reading_text_down() {
  --WINTEXT;
  MENUBAR();
}
void bar_reading_text_up() {
  ++WINTEXT;
  MENUBAR();
}
void line_up() {
  if (DC > text_rows) --DC;
}
void line_down() {
  if (DC < LIMIT) ++DC;
}
void page_down() {
  DC = static_cast<int16_t>(DC + 23 < LIMIT ? DC + 23 : LIMIT);
}
void page_up() {
  DC = static_cast<int16_t>(DC > 47 ? DC - 23 : text_rows);
}
void chapter_start() {
  GETFIRST();
  DC = text_rows;
}
// End on a chapter that goes on past the buffer: its last screen is read back from the file's
// end and shown at once; the chapter's lines are then counted at the speed of a scan, and the
// buffer placed as the walk to the end leaves it, which shows the same screen (unless a code 26
// earlier in the file ends the chapter sooner: the next redraw shows that end). Keys typed
// before the screen was shown are dropped, as a move drops them; those typed after it wait.
// False when the last screen cannot be found from the end: the walk then goes line by line.
bool end_from_the_file_end() {
  line_walk walk = buffer_walk_from_here();
  if (!buffer_last_lines(text_rows)) return false;
  DC = LIMIT = text_rows;
  MENUBAR();
  DOSOMETHING();  // the cursor after the bottom line, as the viewer leaves it
  key_discard();
  screen_show();
  buffer_walk_on(walk);
  buffer_place(walk.lines, false);
  return true;
}

void chapter_end() {
  WAIT();
  if (!MORE || !end_from_the_file_end()) {
    while (DC < LIMIT) {
      ++DC;
      if (DC > buffer_forward_edge) GETMORE();
    }
  }
  MENUBAR();
}
// Ctrl-K X (or Ctrl-K Ctrl-X) leaves the chapter.
void ctrl_k_second_key() {
  U = raised(READKEY());
  if (U == ctrl('X') || U == 'X') U = key_esc;
}
// Ctrl-Q R and Ctrl-Q C go to the chapter's start and end, Ctrl-Q F searches (each letter also
// with Ctrl).
void ctrl_q_second_key() {
  U = raised(READKEY());
  if (U == ctrl('R') || U == 'R') U = scan_home;
  if (U == ctrl('C') || U == 'C') U = scan_end;
  if (U == ctrl('F') || U == 'F') SEARCH();
}

// P prints, S searches, T switches the sound off and on; Q, leaving, is DISPLAY's own.
const viewer_key command_keys[] = {
    {'P', print_chapter},
    {'S', SEARCH},
    {'T', sound_on_off},
};
const key_alias control_keys[] = {
    {ctrl('E'), scan_up},
    {ctrl('X'), scan_down},
    {ctrl('R'), scan_pgup},
};
const key_prefix prefix_keys[] = {
    {ctrl('K'), ctrl_k_second_key},
    {ctrl('Q'), ctrl_q_second_key},
};
// F1 the help; Left, Right and F3 to F10 step a colour to the next or previous of the 16, for
// the rest of the run: the text's background, the text, the status bar's background and text.
const viewer_key function_keys[] = {
    {scan_f1, HELP},
    {scan_left, reading_back_down},
    {scan_f3, reading_back_down},
    {scan_right, reading_back_up},
    {scan_f4, reading_back_up},
    {scan_f5, reading_text_down},
    {scan_f6, reading_text_up},
    {scan_f7, bar_back_down},
    {scan_f8, bar_back_up},
    {scan_f9, bar_reading_text_down},
    {scan_f10, bar_reading_text_up},
};
const viewer_key move_keys[] = {
    {scan_up, line_up},   {scan_down, line_down},     {scan_pgdn, page_down},
    {scan_pgup, page_up}, {scan_home, chapter_start}, {scan_end, chapter_end},
};
// The digits scroll by themselves at their speed; J opens the help as F1 does. Being looked up
// last, J also answers to what stands for it by then: Ctrl-K J, Ctrl-Q J, and the key whose scan
// code is J's (74, the grey minus).
const viewer_key last_keys[] = {
    {'1', AUTOMATIC}, {'2', AUTOMATIC}, {'3', AUTOMATIC}, {'4', AUTOMATIC}, {'5', AUTOMATIC},
    {'6', AUTOMATIC}, {'7', AUTOMATIC}, {'8', AUTOMATIC}, {'9', AUTOMATIC}, {'J', HELP},
};

// Runs the action of the key in U, if the table has it.
template <size_t N>
void run_key(const viewer_key (&table)[N]) {
  for (const viewer_key& key : table) {
    if (U == key.code) {
      key.action();
      return;
    }
  }
}

// The next key into U, raised, with its click; a printer notice on the status bar stays there
// until this key.
void read_viewer_key() {
  const bool notice_shown = status_bar_show_notice();
  U = raised(READKEY());
  if (notice_shown) MENUBAR();
  PINK();
}

}  // namespace

void DOSOMETHING() {
  if (DC > LIMIT) DC = LIMIT;
  int left = 0, top = 0, right = 0, bottom = 0;
  screen_window_get(left, top, right, bottom);
  if (left != 1 || top != 1 || right != screen_cols || bottom != text_rows)
    WINDOW(1, 1, 80, text_rows);  // the text area, whatever window the last dialogue left
  if (DC >= text_rows && scroll_into_place(DC - text_rows + 1)) return;
  // Every row is written whole, blanks included, rather than cleared first: the picture is that
  // of a cleared text area, and the terminal is sent only the cells that changed.
  int first = DC > text_rows - 1 ? DC - text_rows + 1 : 1;
  for (int row = 1; row <= text_rows; ++row) {
    int index = first + row - 1;
    std::string_view text = index <= DC ? std::string_view(THING[index]) : std::string_view();
    GOTOXY(1, row);
    WRITE(text);
    if (text.size() < screen_cols) WRITE(std::string(screen_cols - text.size(), ' '));
  }
  // The cursor stands after the bottom line drawn, as if the lines had been written one by one.
  if (DC <= 0) {
    GOTOXY(1, 1);
  } else if (THING[DC].size() < screen_cols) {
    GOTOXY(static_cast<int>(THING[DC].size()) + 1, DC - first + 1);
  } else {
    put_row(DC - first + 1, DC);
  }
}

void FIRSTINFO() {
  GETFIRST();
  MENUBAR();
  DC = LIMIT > text_rows - 1 ? text_rows : LIMIT;
  DISPLAY();
  SOUNDDOWN();
}

void DISPLAY() {
  if (LIMIT < text_rows) {
    TWINKLE();
    DOSOMETHING();
  }
  if (LIMIT > text_rows - 1) {
    DC = text_rows;
    TWINKLE();
    DOSOMETHING();
  }
  while (U != key_esc) {
    read_viewer_key();
    run_key(command_keys);
    if (U == 'Q') return;
    for (const key_alias& alias : control_keys)
      if (U == alias.code) U = alias.means;
    for (const key_prefix& prefix : prefix_keys)
      if (U == prefix.code) prefix.second_key();
    if (U == 0) {
      U = static_cast<char>(READKEY());
      run_key(function_keys);
    }
    MAINTEXT = static_cast<int16_t>(wrapped_colour(MAINTEXT));
    MAINBACK = static_cast<int16_t>(wrapped_colour(MAINBACK));
    reading_colours();
    run_key(move_keys);
    run_key(last_keys);
    DOSOMETHING();
    if (DC > buffer_forward_edge) {
      WAIT();
      GETMORE();
      MENUBAR();
    }
    if (DC < buffer_backward_edge) {
      WAIT();
      GETLESS();
      MENUBAR();
    }
  }
}

void AUTOMATIC() {
  static const int16_t amounts[] = {500, 250, 120, 60, 30, 15, 8, 4, 2};
  while (U >= '1' && U <= '9') {
    AMOUNT = amounts[U - '1'];
    AUTO2();
  }
  U = '~';
}

void AUTO2() {
  while (!KEYPRESSED()) {
    ++DC;
    if (DC > buffer_forward_edge) {
      WAIT();
      GETMORE();
      MENUBAR();
    }
    PINK();
    DOSOMETHING();
    for (int i = 0; i < 10; ++i) {
      DELAY(AMOUNT);
      if (KEYPRESSED()) return;
    }
  }
  U = raised(READKEY());
  if (U == 0) U = raised(READKEY());
}
