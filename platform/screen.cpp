// The virtual screen. All functions here work on absolute 1-based coordinates unless they say
// window-relative (screen_goto). The cursor may wait to wrap: a character written in the
// window's last column leaves it there with wrap_pending set, and the next character (not a line
// end) first moves to the next row.
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"

namespace {

// The state shared by all calls. Rows and columns are 1-based and inclusive, so row r lives in
// cells[r - 1]. wrap_pending holds only while col stands on the column that writing wraps at, so
// whatever moves the cursor or the window must clear it.
struct screen_state {
  screen_cell cells[screen_rows][screen_cols];
  int win_left = 1, win_top = 1, win_right = screen_cols, win_bottom = screen_rows;
  int row = 1, col = 1;
  bool wrap_pending = false;
  int text = 7, back = 0;
  bool blink = false;
  bool cursor_visible = true;
  uint64_t changes = 0;
  screen_scroll_hint hint;
};

screen_state s;

// Text 14 on background 1 with blink gives 0x0E | 0x10 | 0x80 = 0x9E.
uint8_t current_attr() {
  return static_cast<uint8_t>((s.text & 0x0F) | ((s.back & 0x07) << 4) | (s.blink ? 0x80 : 0));
}

// Callers finish their work on the grid and cursor first, because changed() can end the program by
// an exception. The count rises even when there is no display.
void note_change() {
  ++s.changes;
  if (display* d = backend_display()) d->changed();
}

// `lines` up, or down when negative; scrolls both ways between two frames leave the diff alone.
void record_scroll(int lines) {
  screen_scroll_hint& h = s.hint;
  if (h.lines == 0 && !h.mixed) {
    h = {s.win_top, s.win_bottom, s.win_left, s.win_right, lines, false};
  } else if (!h.mixed && h.top == s.win_top && h.bottom == s.win_bottom && h.left == s.win_left &&
             h.right == s.win_right && (h.lines > 0) == (lines > 0)) {
    // Adding only scrolls of the same sign keeps the sum away from zero, which stands for no
    // scroll: 1 and then 1 gives 2, while 1 and then -1 sets mixed.
    h.lines += lines;
  } else {
    // Stays set until the record is taken. lines keeps its earlier sum, so a reader has to look at
    // mixed first.
    h.mixed = true;
  }
}

void scroll_window_up() {
  // Top to bottom, so each row is copied before it is overwritten. A window of one row skips the
  // loop and is only blanked.
  for (int r = s.win_top; r < s.win_bottom; ++r) {
    std::memcpy(&s.cells[r - 1][s.win_left - 1], &s.cells[r][s.win_left - 1],
                sizeof(screen_cell) * static_cast<size_t>(s.win_right - s.win_left + 1));
  }
  screen_cell blank{' ', current_attr()};
  blank.attr &= 0x7F;  // a blank line never blinks
  for (int c = s.win_left; c <= s.win_right; ++c) s.cells[s.win_bottom - 1][c - 1] = blank;
  record_scroll(1);
}

// The right edge that writing wraps at: the window's, when the cursor is inside its columns.
int wrap_column() {
  return (s.col >= s.win_left && s.col <= s.win_right) ? s.win_right : screen_cols;
}
int line_start_column() {
  return (s.col >= s.win_left && s.col <= s.win_right) ? s.win_left : 1;
}

void next_row() {
  int start = line_start_column();
  // Only a cursor exactly on the bottom row scrolls; below the window it steps down as far as row
  // 25 and stays there.
  if (s.row == s.win_bottom) {
    scroll_window_up();
  } else if (s.row < screen_rows) {
    ++s.row;
  }
  s.col = start;
  s.wrap_pending = false;
}

void put_byte(uint8_t ch) {
  // Tested before the waiting wrap, so a full row followed by 13 moves down one row, not two.
  if (ch == 13) {
    next_row();
    return;
  }
  if (s.wrap_pending) next_row();
  s.cells[s.row - 1][s.col - 1] = screen_cell{ch, current_attr()};
  // In a window of columns 11 to 15 the fifth character leaves col at 15; the sixth then starts at
  // column 11 of the next row.
  if (s.col >= wrap_column()) {
    s.wrap_pending = true;
  } else {
    ++s.col;
  }
}

}  // namespace

void screen_reset() {
  s = screen_state{};
  for (auto& row : s.cells)
    for (auto& cell : row) cell = screen_cell{' ', 0x07};
  note_change();
}

void screen_window(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, screen_cols);
  right = std::clamp(right, 1, screen_cols);
  top = std::clamp(top, 1, screen_rows);
  bottom = std::clamp(bottom, 1, screen_rows);
  // Judged after clamping: columns 90 to 100 become the single column 80, but 20 to 10 returns
  // with window and cursor unchanged.
  if (left > right || top > bottom) return;
  s.win_left = left;
  s.win_top = top;
  s.win_right = right;
  s.win_bottom = bottom;
  s.row = top;
  s.col = left;
  s.wrap_pending = false;
  note_change();
}

void screen_window_rows(int top, int bottom) {
  screen_window(1, top, screen_cols, bottom);
}

void screen_window_get(int& left, int& top, int& right, int& bottom) {
  left = s.win_left;
  top = s.win_top;
  right = s.win_right;
  bottom = s.win_bottom;
}

void screen_text_colour(int colour, bool blink) {
  s.text = colour & 0x0F;
  s.blink = blink;
}
void screen_background(int colour) {
  s.back = colour & 0x07;
}
int screen_text_colour_get() {
  return s.text;
}
int screen_background_get() {
  return s.back;
}
bool screen_blink_get() {
  return s.blink;
}

void screen_locate(int row, int col) {
  s.row = std::clamp(row, 1, screen_rows);
  s.col = std::clamp(col, 1, screen_cols);
  s.wrap_pending = false;
  note_change();
}

void screen_goto(int x, int y) {
  int col = s.win_left + x - 1;
  int row = s.win_top + y - 1;
  // With the window's left edge at column 10, x 3 gives column 12.
  if (x < 1 || y < 1 || col > s.win_right || row > s.win_bottom) return;
  screen_locate(row, col);
}

int screen_cursor_row() {
  return s.row;
}
int screen_cursor_col() {
  return s.col;
}
bool screen_wrap_waiting() {
  return s.wrap_pending;
}

void screen_clear_window() {
  screen_cell blank{' ', static_cast<uint8_t>(current_attr() & 0x7F)};
  for (int r = s.win_top; r <= s.win_bottom; ++r)
    for (int c = s.win_left; c <= s.win_right; ++c) s.cells[r - 1][c - 1] = blank;
  s.row = s.win_top;
  s.col = s.win_left;
  s.wrap_pending = false;
  // A cleared region needs no scrolling by the display; the diff draws it.
  if (s.hint.lines != 0) s.hint.mixed = true;
  note_change();
}

void screen_write(std::string_view text) {
  for (char ch : text) put_byte(static_cast<uint8_t>(ch));
  if (!text.empty()) note_change();
}

void screen_write_line(std::string_view text) {
  for (char ch : text) put_byte(static_cast<uint8_t>(ch));
  next_row();
  note_change();
}

void screen_scroll_down(int lines) {
  const int height = s.win_bottom - s.win_top + 1;
  lines = std::clamp(lines, 0, height);
  if (lines == 0) return;
  const size_t width = static_cast<size_t>(s.win_right - s.win_left + 1);
  for (int r = s.win_bottom; r >= s.win_top + lines; --r)
    std::memcpy(&s.cells[r - 1][s.win_left - 1], &s.cells[r - 1 - lines][s.win_left - 1],
                sizeof(screen_cell) * width);
  const screen_cell blank{' ', static_cast<uint8_t>(current_attr() & 0x7F)};
  for (int r = s.win_top; r < s.win_top + lines; ++r)
    for (int c = s.win_left; c <= s.win_right; ++c) s.cells[r - 1][c - 1] = blank;
  record_scroll(-lines);
  note_change();
}

void screen_line_end() {
  next_row();
  note_change();
}

void screen_cursor_visible(bool visible) {
  s.cursor_visible = visible;
  note_change();
}
bool screen_cursor_visible_get() {
  return s.cursor_visible;
}

const screen_cell& screen_cell_at(int row, int col) {
  // A reference into the live grid, so later writes show through it.
  return s.cells[std::clamp(row, 1, screen_rows) - 1][std::clamp(col, 1, screen_cols) - 1];
}

std::string screen_row_text(int row) {
  std::string text(screen_cols, ' ');
  for (int c = 1; c <= screen_cols; ++c) text[c - 1] = static_cast<char>(screen_cell_at(row, c).ch);
  return text;
}

screen_scroll_hint screen_take_scroll_hint() {
  screen_scroll_hint h = s.hint;
  s.hint = screen_scroll_hint{};
  return h;
}

uint64_t screen_change_count() {
  return s.changes;
}

void screen_show() {
  if (display* d = backend_display()) d->flush();
}
