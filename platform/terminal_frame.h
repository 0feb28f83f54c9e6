// The frame encoder of the terminal backend: the bytes that bring a terminal from what it shows
// to the next frame of the virtual screen. It works on 0-based terminal rows and columns and
// never does I/O: the terminal's capability strings come in a frame_caps, what the terminal
// shows is remembered in a frame_state, and the bytes go to a string the backend writes at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

/// A cell as the encoder knows it: ch | attr << 8 for a cell it drew, or one of these.
inline constexpr int32_t frame_unknown = -1;
/// A blank the terminal erased while it drew with PC attribute `attr` (back_colour_erase).
inline constexpr int32_t frame_erased(int attr) {
  return -2 - attr;
}
inline constexpr int32_t frame_cell(const screen_cell& cell) {
  return cell.ch | cell.attr << 8;
}

/// How PC colours reach the terminal: 16 colours, 8 colours with bold for the bright ones, or
/// none (reverse video for a light background).
enum class frame_colours { sixteen, eight, none };

/// What the terminal can do. Strings are empty, and functions null, when it cannot.
struct frame_caps {
  std::string clear;                 ///< clear the screen (the cursor may go anywhere)
  std::string attrs_off;             ///< sgr0
  std::string bold, blink, reverse;  ///< turned off only by attrs_off
  std::string hide_cursor, show_cursor;
  std::string erase_to_end;    ///< el
  std::string erase_to_start;  ///< el1: from the row's start to the cursor, inclusive
  std::string delete_line, insert_line, home;
  bool back_colour_erase = false;  ///< erasing fills with the current background
  bool wrap_is_lazy = true;  ///< writing the last column leaves the cursor there (xenl or no am)
  frame_colours colours = frame_colours::none;
  std::string (*cursor_to)(int row, int col) = nullptr;  ///< required
  std::string (*column_to)(int col) = nullptr;
  std::string (*right)(int cells) = nullptr;
  std::string (*scroll_region)(int top, int bottom) = nullptr;
  std::string (*delete_lines)(int lines) = nullptr;
  std::string (*insert_lines)(int lines) = nullptr;
  std::string (*text_colour)(int colour) = nullptr;  ///< terminal colour numbers (curses order)
  std::string (*back_colour)(int colour) = nullptr;
  std::string glyphs[256];  ///< what each code page 437 byte is sent as
  /// A frame this short reaches the terminal in one read, so it is shown whole: a visible
  /// cursor need not be hidden while it draws.
  size_t whole_frame_bytes = 4096;
};

/// What the terminal shows, as far as the encoder knows.
struct frame_state {
  int rows = screen_rows, cols = screen_cols;  ///< the terminal's size (at least 80 x 25)
  int32_t shown[screen_rows][screen_cols];     ///< the cells of the grid's area
  int pen = -1;  ///< the PC attribute the terminal draws with; -1 unknown, -2 plain (attrs_off)
  int row = -1, col = -1;   ///< where the terminal's cursor is; -1 unknown
  int cursor_visible = -1;  ///< 0, 1, or -1 unknown
  /// The terminal's scroll region, rows region_top..region_bottom; -1 unknown. A region the
  /// encoder scrolled stays set until another one is needed or frame_finish puts the whole
  /// screen back, so a window that scrolls again and again costs a line feed each time.
  int region_top = -1, region_bottom = -1;
};

/// The next frame: the cells, the cursor, and the rows that scrolled since the last frame.
struct frame_target {
  int32_t cells[screen_rows][screen_cols];
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = false;
  int scroll_top = 0, scroll_bottom = 0;  ///< rows top..bottom, the grid's full width ...
  int scroll_lines = 0;  ///< ... moved up this many rows, down when negative; 0: none
};

/// Forgets everything the terminal shows (at start and after anything else wrote to it).
void frame_forget(frame_state& state, int rows, int cols);

/// Clears the terminal, so the next frame draws every cell it needs.
void frame_clear(const frame_caps& caps, frame_state& state, std::string& out);

/// Appends the bytes that make the terminal show `next`: the terminal scrolls what the grid
/// scrolled, then only the cells that differ from what it shows are sent, with the cursor hidden
/// meanwhile when it was shown.
void frame_encode(const frame_caps& caps, frame_state& state, const frame_target& next,
                  std::string& out);

/// Appends what leaves the terminal in its plain attributes, with the whole screen as its scroll
/// region and the cursor where the frame put it (before the terminal is given back).
void frame_finish(const frame_caps& caps, frame_state& state, std::string& out);
