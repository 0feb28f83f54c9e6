// The real terminal backend's parts, shared by its files only:
//   terminal_modes.cpp  the undo steps of every terminal mode changed, and the signal handlers
//   terminal_caps.cpp   what terminfo says the terminal can do, as the frame encoder's strings
//   terminal.cpp        start, and the display: frames of the virtual screen, the safe point
//   terminal_keys.cpp   keys read as raw bytes from the terminal into the key decoder
// The programs never include this; they see the terminal through screen.h and keyboard.h.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal_frame.h"

class key_decoder;

inline constexpr int tty_in = 0;
inline constexpr int tty_out = 1;

// ---- modes and signals (terminal_modes.cpp) ---------------------------------------------------

/// One change to the terminal's modes and its two undos.
struct undo_step {
  void (*undo)();    ///< the ordinary undo
  bool set_termios;  ///< the signal-safe undo: put the saved termios back ...
  char bytes[256];   ///< ... and write these bytes to the terminal
  size_t length;
};

/// Records a mode change; the caller fills in the step's signal-safe undo.
undo_step& undo_push(void (*undo)());
/// Runs every ordinary undo, last change first.
void undo_all();
/// Saves the terminal's settings and records their undo; false when they cannot be read.
bool modes_save_termios();
/// Makes the wake-up pipe and installs the signal handlers (recording their undo); false when
/// the pipe cannot be made.
bool signals_install();

/// An ending signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) waiting for a safe point; 0 when none.
/// The key reader sets SIGHUP here when the terminal is gone.
extern volatile sig_atomic_t pending_signal;
/// The terminal's size changed; the display redraws at the next safe point.
extern volatile sig_atomic_t resize_pending;
/// The read end of the pipe a signal handler writes to, so a key wait wakes up.
int signal_wake_fd();
/// Empties the wake-up pipe.
void signal_wake_drain();

// ---- capabilities (terminal_caps.cpp) ---------------------------------------------------------

/// Fills what the frame encoder may use of this terminal; `utf8` chooses the glyphs.
void caps_load(frame_caps& caps, bool utf8);
/// True when the terminal can place the cursor (read by caps_load()).
bool caps_can_place_cursor();
/// The bytes that put the cursor at 0-based row and column.
std::string cap_cursor_to(int row, int col);
/// The bytes that undo what curses did to the terminal, for the crash path's undo step.
void caps_curses_reset_bytes(undo_step& step);

// ---- the display (terminal.cpp) ---------------------------------------------------------------

inline constexpr int frame_interval_ms = 30;  // streaming output draws at most this often

struct terminal_state {
  bool active = false;  // between start and restore
  bool utf8 = false;
  bool ending = false;  // an ending signal is being acted on
  bool full_redraw = true;
  bool too_small = false;
  bool notice_shown = false;
  bool change_waiting = false;  // the grid changed after the last frame ...
  int64_t first_change_ms = 0;  // ... first at this time
  int64_t last_frame_ms = -frame_interval_ms;
  uint64_t drawn_changes = 0;
  frame_caps caps;
  frame_state shown;   // what the terminal shows
  frame_target next;   // the frame being drawn
  std::string output;  // one frame's bytes, written at once
  key_decoder* keys = nullptr;
};

extern terminal_state tstate;

/// Where the program may safely end or redraw (key waits and screen changes): an ending signal
/// ends the program here through platform_exit(), a resize redraws.
void terminal_safe_point();
/// Draws the changes that wait, once they have waited a frame's time and a frame is allowed.
void terminal_draw_if_due();

// ---- keys (terminal_keys.cpp) -----------------------------------------------------------------

class key_source;
/// The key source that reads the terminal through tstate.keys.
key_source* terminal_keys_new();
