// The virtual PC text screen: 25 rows of 80 cells, each a code page 437 byte and a PC attribute.
// All coordinates are 1-based. The grid knows nothing of terminals; a display backend (the
// `display` of backend.h; the real one is the terminal, terminal.cpp) is told when cells change
// and draws them when it sees fit.
//
// The window is a rectangle of the screen; writing wraps at its right edge and scrolls it when a
// line end or a wrap happens on its last row. Code 13 written as text is a line end.
//
// Ways out: the calls that change cells, the window or the cursor (screen_reset, screen_window,
// screen_window_rows, screen_locate, screen_goto, screen_clear_window, screen_write,
// screen_write_line, screen_line_end, screen_scroll_down, screen_cursor_visible) tell the
// display, and that notice is a safe point of the terminal: after SIGTERM, SIGHUP, SIGINT or
// SIGQUIT, or when the terminal is gone, the call ends the program through platform_exit(128 +
// signal), which closes the files, restores the terminal and throws program_exit. Setting a
// colour and every read of the grid, the window or the cursor never end the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

/// PC attribute byte: bits 0-3 text colour, bits 4-6 background, bit 7 blink.
struct screen_cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

inline int screen_attr_text(uint8_t attr) {
  return attr & 0x0F;
}
inline int screen_attr_back(uint8_t attr) {
  return (attr >> 4) & 0x07;
}
inline bool screen_attr_blink(uint8_t attr) {
  return (attr & 0x80) != 0;
}

/// Blanks the whole screen in light grey on black, makes the whole screen the window and homes
/// the cursor. Called at program start and by the test fixtures.
void screen_reset();

/// Sets the window to columns left..right, rows top..bottom and homes the cursor in it.
/// Values are clamped to the screen; an empty rectangle is ignored.
void screen_window(int left, int top, int right, int bottom);
/// The full-width window of rows top..bottom (the main program's text window).
void screen_window_rows(int top, int bottom);
void screen_window_get(int& left, int& top, int& right, int& bottom);

/// Text colour 0-15 (higher bits ignored) and whether it blinks.
void screen_text_colour(int colour, bool blink = false);
/// Background colour; only its low three bits show.
void screen_background(int colour);
int screen_text_colour_get();
int screen_background_get();
bool screen_blink_get();

/// Cursor at an absolute screen row and column.
void screen_locate(int row, int col);
/// Cursor at a window-relative column x and row y; ignored when outside the window.
void screen_goto(int x, int y);
int screen_cursor_row();  ///< absolute row
int screen_cursor_col();  ///< absolute column
/// True while a character written in the window's last column holds the cursor there, waiting
/// to wrap: the character is then under the cursor, not before it.
bool screen_wrap_waiting();

/// Blanks the window in the current colours and homes the cursor in it.
void screen_clear_window();

/// Writes bytes at the cursor in the current colours, without a line end.
void screen_write(std::string_view text);
/// Writes bytes, then a line end.
void screen_write_line(std::string_view text);
/// Column 1 of the window's next row, scrolling the window on its last row.
void screen_line_end();
/// Moves the window's rows down by `lines`, blanking its top rows in the current colours (no
/// blinking); the cursor stays.
void screen_scroll_down(int lines);

void screen_cursor_visible(bool visible);
bool screen_cursor_visible_get();

/// Reading the grid, for the display backend and the tests.
const screen_cell& screen_cell_at(int row, int col);
/// The 80 bytes of a row.
std::string screen_row_text(int row);

/// What the display backend needs to know between two frames.
struct screen_scroll_hint {
  int top = 0, bottom = 0, left = 0, right = 0;  ///< the region that scrolled
  int lines = 0;       ///< rows moved up, or down when negative; 0: no scroll since the last frame
  bool mixed = false;  ///< several regions scrolled; diff only
};
/// Scrolls since the last call; resets the record.
screen_scroll_hint screen_take_scroll_hint();
/// Counts every change of the grid or cursor; a display compares it with what it drew last.
uint64_t screen_change_count();
/// Draws the screen on the terminal now, as a key read does before it waits: for a program that
/// shows its answer and then goes on working before it reads the next key.
void screen_show();
