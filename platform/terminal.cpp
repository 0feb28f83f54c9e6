// The real terminal: the virtual 80 x 25 screen drawn at the terminal's top left, and its start.
// Curses sets the terminal's modes up and puts them back (terminal_modes.cpp keeps the undo of
// each change), terminfo says what the terminal can do (terminal_caps.cpp), and the frame encoder
// (terminal_frame.h) makes each frame's bytes from what the terminal shows, sent in one write.
// A frame is drawn when the program waits for a key, and at most every frame_interval_ms while
// output streams; the grid is read, never changed, here.
#include "platform/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/terminal_frame.h"

// Last: see terminal_curses.h.
#include "platform/terminal_curses.h"

terminal_state tstate;

namespace {

void undo_curses() {
  endwin();
}

// The crash path's undo of curses; its bytes name the terminal's size.
undo_step* curses_undo = nullptr;

void draw_frame();

// Everything a frame sends goes out in one write (in pieces only if the terminal takes less).
void send(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(tty_out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a terminal that is gone ends us at the next key read
    done += static_cast<size_t>(n);
  }
}

void handle_resize() {
  resize_pending = 0;
  winsize size{};
  if (ioctl(tty_out, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  if (curses_undo != nullptr) {
    // The crash path must put back a scroll region of the new size; no handler may read the
    // bytes while they change.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    caps_curses_reset_bytes(*curses_undo);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  tstate.full_redraw = true;
  tstate.notice_shown = false;
  draw_frame();
}

}  // namespace

void terminal_safe_point() {
  if (!tstate.active) return;
  if (pending_signal != 0 && !tstate.ending) {
    tstate.ending = true;
    platform_exit(128 + pending_signal);
  }
  if (resize_pending) handle_resize();
}

namespace {

void show_size_notice() {
  std::string& out = tstate.output;
  out.clear();
  out += tstate.caps.attrs_off;
  out += tstate.caps.clear;
  std::string text = "Please make this terminal at least " + std::to_string(screen_cols) + " x " +
                     std::to_string(screen_rows) + " (now " + std::to_string(COLS) + " x " +
                     std::to_string(LINES) + ")";
  // Broken at blanks to fit a narrow terminal.
  int row = 0;
  while (!text.empty() && row < LINES) {
    size_t width = static_cast<size_t>(std::max(COLS, 1));
    size_t take = text.size();
    if (take > width) {
      size_t blank = text.rfind(' ', width);
      take = (blank == std::string::npos || blank == 0) ? width : blank;
    }
    out += cap_cursor_to(row++, 0);
    out.append(text, 0, take);
    text.erase(0, std::min(text.size(), take + (take < text.size() && text[take] == ' ')));
  }
  out += tstate.caps.hide_cursor;
  send(out);
  frame_forget(tstate.shown, LINES, COLS);
  tstate.shown.cursor_visible = 0;
  tstate.notice_shown = true;
}

void draw_frame() {
  tstate.last_frame_ms = clock_ms();
  tstate.drawn_changes = screen_change_count();
  tstate.change_waiting = false;
  screen_scroll_hint hint = screen_take_scroll_hint();
  tstate.too_small = LINES < screen_rows || COLS < screen_cols;
  if (tstate.too_small) {
    if (!tstate.notice_shown) show_size_notice();
    tstate.full_redraw = true;
    return;
  }
  std::string& out = tstate.output;
  out.clear();
  frame_target& next = tstate.next;
  next.scroll_lines = 0;
  if (tstate.full_redraw) {
    int cursor_visible = tstate.shown.cursor_visible;  // clearing leaves the cursor as it was
    frame_forget(tstate.shown, LINES, COLS);
    tstate.shown.cursor_visible = cursor_visible;
    frame_clear(tstate.caps, tstate.shown, out);
    tstate.full_redraw = false;
    tstate.notice_shown = false;
  } else if (!hint.mixed && hint.left == 1 && hint.right == screen_cols) {
    // Lets the terminal scroll a full-width region the program scrolled, so the rows that
    // only moved are not sent again.
    next.scroll_top = hint.top - 1;
    next.scroll_bottom = hint.bottom - 1;
    next.scroll_lines = hint.lines;
  }
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c)
      next.cells[r][c] = frame_cell(screen_cell_at(r + 1, c + 1));
  next.cursor_row = std::clamp(screen_cursor_row(), 1, screen_rows) - 1;
  next.cursor_col = std::clamp(screen_cursor_col(), 1, screen_cols) - 1;
  next.cursor_visible = screen_cursor_visible_get();
  frame_encode(tstate.caps, tstate.shown, next, out);
  send(out);
}

}  // namespace

void terminal_draw_if_due() {
  int64_t now = clock_ms();
  if (tstate.change_waiting && now - tstate.first_change_ms >= frame_interval_ms &&
      now - tstate.last_frame_ms >= frame_interval_ms)
    draw_frame();
}

namespace {

class terminal_display : public display {
 public:
  // The first change after a frame only starts the clock: a key's screen is drawn whole when
  // the program next waits, and only output that goes on streaming is drawn on the way.
  void changed() override {
    if (!tstate.active) return;
    terminal_safe_point();
    if (!tstate.change_waiting) {
      tstate.change_waiting = true;
      tstate.first_change_ms = clock_ms();
    } else {
      terminal_draw_if_due();
    }
  }
  void flush() override {
    if (!tstate.active) return;
    terminal_safe_point();
    if (tstate.full_redraw || screen_change_count() != tstate.drawn_changes) draw_frame();
  }
  void restore() override {
    if (!tstate.active) return;
    tstate.active = false;
    tstate.output.clear();
    frame_finish(tstate.caps, tstate.shown, tstate.output);
    send(tstate.output);
    undo_all();
  }
};

[[noreturn]] void fail_start(const char* why) {
  const char* name = program_invocation_short_name;
  std::fprintf(stderr, "%s: %s\n", name, why);
  std::exit(1);
}

}  // namespace

void platform_start_terminal() {
  // A printer setting that means nothing is said before the screen starts, not at the first
  // print, where the only way on would be to end the program.
  const std::string printer_error = printer_settings_read().error;
  if (!printer_error.empty()) fail_start(printer_error.c_str());
  if (!isatty(tty_in))
    fail_start("standard input is not a terminal; start the program in a terminal window");
  if (!isatty(tty_out))
    fail_start("standard output is not a terminal; start the program in a terminal window");
  std::setlocale(LC_ALL, "");
  tstate.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (!modes_save_termios()) fail_start("cannot read the terminal's settings");
  // Ours before curses starts, so curses installs none of its own and the undo puts back what
  // the program was started with.
  if (!signals_install()) fail_start("cannot make a pipe");

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    undo_all();
    std::string why = "cannot use the terminal type \"" + setting_text("TERM") +
                      "\"; set TERM, for example TERM=xterm-256color";
    fail_start(why.c_str());
  }
  set_term(screen);
  curses_undo = &undo_push(undo_curses);
  caps_curses_reset_bytes(*curses_undo);
  raw();  // Ctrl-C, Ctrl-Q and Ctrl-S arrive as keys: no signals, no flow control
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from raw bytes, not by curses
  curs_set(0);
  std::fflush(stdout);
  // Frames are sent by us from here on; curses keeps the modes and restores them. A line feed
  // must only move down, for CR LF to be the cheap way to the next row.
  termios modes{};
  if (tcgetattr(tty_out, &modes) == 0 && (modes.c_oflag & ONLCR) != 0) {
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(tty_out, TCSADRAIN, &modes);
  }
  caps_load(tstate.caps, tstate.utf8);
  if (!caps_can_place_cursor()) {
    undo_all();
    std::string why = "the terminal type \"" + setting_text("TERM") +
                      "\" cannot place the cursor; set TERM, for example TERM=xterm-256color";
    fail_start(why.c_str());
  }
  frame_forget(tstate.shown, LINES, COLS);
  tstate.shown.cursor_visible = 0;  // curses hid it

  static key_decoder decoder(tstate.utf8);
  tstate.keys = &decoder;
  tstate.active = true;
  tstate.full_redraw = true;
  tstate.too_small = LINES < screen_rows || COLS < screen_cols;
  backend_set_display(new terminal_display);
  backend_set_keys(terminal_keys_new());
}

void platform_start_sound() {
  // Sound through the system's sound server when the build and the machine have one.
  if (speaker_device* speaker = audible_speaker_new()) backend_set_speaker(speaker);
}
