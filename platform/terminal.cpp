// The real terminal: the virtual 80 x 25 screen drawn at the terminal's top left, and keys read as
// raw bytes from the terminal into the key decoder. Curses sets the terminal's modes up and puts
// them back, terminfo says what the terminal can do, and the frame encoder (terminal_frame.h)
// makes each frame's bytes from what the terminal shows, sent in one write.
//
// Every change to the terminal's modes pushes its own undo step; one restore path runs them
// backwards for the normal end, the ending signals and crashes. A step carries two undos: the
// ordinary one (endwin, sigaction) and one made of async-signal-safe calls only (tcsetattr and
// write of byte strings computed beforehand), which is all a crash handler may do.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/terminal_frame.h"

// Last: tstate.h defines a macro for every terminal capability (lines, tone, key_enter, ...).
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#undef lines
#undef columns
#undef delete_line
#undef insert_line
#undef cursor_visible

namespace {

constexpr int frame_interval_ms = 30;    // streaming output draws at most this often
constexpr int signal_grace_seconds = 2;  // an ending signal not reached by then ends us at once

// ---- undo steps -------------------------------------------------------------------------------

struct undo_step {
  void (*undo)();    // the ordinary undo
  bool set_termios;  // the signal-safe undo: put the saved termios back ...
  char bytes[256];   // ... and write these bytes to the terminal
  size_t length;
};

undo_step undo_steps[4];
volatile sig_atomic_t undo_count = 0;

termios saved_termios;
int tty_in = 0;
int tty_out = 1;

undo_step& undo_push(void (*undo)()) {
  undo_step& step = undo_steps[undo_count];
  step = undo_step{};
  step.undo = undo;
  undo_count = undo_count + 1;
  return step;
}

void undo_all() {
  while (undo_count > 0) {
    undo_count = undo_count - 1;
    undo_steps[undo_count].undo();
  }
}

// Safe inside a signal handler: tcsetattr and write only.
void undo_all_from_signal() {
  for (int i = undo_count - 1; i >= 0; --i) {
    const undo_step& step = undo_steps[i];
    for (size_t done = 0; done < step.length;) {
      ssize_t n = ::write(tty_out, step.bytes + done, step.length - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += static_cast<size_t>(n);
    }
    if (step.set_termios) ::tcsetattr(tty_in, TCSANOW, &saved_termios);
  }
  undo_count = 0;
}

void undo_termios() {
  ::tcsetattr(tty_in, TCSANOW, &saved_termios);
}

void undo_curses() {
  endwin();
}

// ---- signals ----------------------------------------------------------------------------------

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGWINCH,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
struct sigaction old_actions[std::size(handled_signals)];

volatile sig_atomic_t pending_signal = 0;  // an ending signal waiting for a safe point
volatile sig_atomic_t resize_pending = 0;
int wake_pipe[2] = {-1, -1};  // written by handlers, so a key wait wakes up

void wake() {
  if (wake_pipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], "!", 1);
  }
}

// SIGTERM and friends end the program through its ordinary end path at the next safe point
// (a key wait or a screen change), so files are closed; the alarm covers a program that
// reaches none.
void on_ending_signal(int sig) {
  int saved_errno = errno;
  if (pending_signal == 0) pending_signal = sig;
  alarm(signal_grace_seconds);
  wake();
  errno = saved_errno;
}

void on_alarm(int) {
  undo_all_from_signal();
  _exit(128 + (pending_signal != 0 ? pending_signal : SIGALRM));
}

void on_resize(int) {
  int saved_errno = errno;
  resize_pending = 1;
  wake();
  errno = saved_errno;
}

// The action is reset to the default on entry (SA_RESETHAND), so the raised signal ends us
// as it would have without the handler, core dump included.
void on_crash(int sig) {
  undo_all_from_signal();
  raise(sig);
}

void undo_signals() {
  for (size_t i = 0; i < std::size(handled_signals); ++i)
    sigaction(handled_signals[i], &old_actions[i], nullptr);
  alarm(0);
}

void install_signals() {
  for (size_t i = 0; i < std::size(handled_signals); ++i) {
    int sig = handled_signals[i];
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (sig == SIGALRM) {
      action.sa_handler = on_alarm;
    } else if (sig == SIGWINCH) {
      action.sa_handler = on_resize;
      action.sa_flags = SA_RESTART;
    } else if (std::find(std::begin(crash_signals), std::end(crash_signals), sig) !=
               std::end(crash_signals)) {
      action.sa_handler = on_crash;
      action.sa_flags = SA_RESETHAND;
    } else {
      action.sa_handler = on_ending_signal;
      action.sa_flags = SA_RESTART;
    }
    sigaction(sig, &action, &old_actions[i]);
  }
  undo_push(undo_signals);
}

// ---- capabilities -----------------------------------------------------------------------------

// The terminfo strings the parameterised moves are made from; null when the terminal lacks one.
struct parameter_caps {
  const char* cup = nullptr;
  const char* hpa = nullptr;
  const char* cuf = nullptr;
  const char* csr = nullptr;
  const char* dl = nullptr;
  const char* il = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
};

parameter_caps pcaps;

const char* string_cap(const char* name) {
  char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// A capability as bytes to send: terminfo's padding marks ("$<5>", for terminals of old that
// needed time) are for tputs, which we do not use; today's terminals need no padding.
std::string without_padding(const char* cap) {
  std::string bytes;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && std::strchr("0123456789.*/", *end) != nullptr) ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    bytes += *p;
  }
  return bytes;
}

std::string with_parameters(const char* cap, int a, int b = 0) {
  if (cap == nullptr) return {};
  const char* s = tiparm(cap, a, b);
  return s == nullptr ? std::string() : without_padding(s);
}

std::string cap_cursor_to(int row, int col) {
  return with_parameters(pcaps.cup, row, col);
}
std::string cap_column_to(int col) {
  return with_parameters(pcaps.hpa, col);
}
std::string cap_right(int cells) {
  return with_parameters(pcaps.cuf, cells);
}
std::string cap_scroll_region(int top, int bottom) {
  return with_parameters(pcaps.csr, top, bottom);
}
std::string cap_delete_lines(int lines) {
  return with_parameters(pcaps.dl, lines);
}
std::string cap_insert_lines(int lines) {
  return with_parameters(pcaps.il, lines);
}
std::string cap_text_colour(int colour) {
  return with_parameters(pcaps.setaf, colour);
}
std::string cap_back_colour(int colour) {
  return with_parameters(pcaps.setab, colour);
}

std::string utf8_of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// What the frame encoder may use of this terminal; null moves it cannot make are left out.
void caps_load(frame_caps& caps, bool utf8) {
  auto text = [](const char* name) {
    const char* s = string_cap(name);
    return s == nullptr ? std::string() : without_padding(s);
  };
  caps.clear = text("clear");
  caps.attrs_off = text("sgr0");
  caps.bold = text("bold");
  caps.blink = text("blink");
  caps.reverse = text("rev");
  caps.hide_cursor = text("civis");
  caps.show_cursor = text("cnorm");
  caps.erase_to_end = text("el");
  caps.erase_to_start = text("el1");
  caps.delete_line = text("dl1");
  caps.insert_line = text("il1");
  caps.home = text("home");
  caps.back_colour_erase = tigetflag("bce") > 0;
  caps.wrap_is_lazy = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  pcaps.cup = string_cap("cup");
  pcaps.hpa = string_cap("hpa");
  pcaps.cuf = string_cap("cuf");
  pcaps.csr = string_cap("csr");
  pcaps.dl = string_cap("dl");
  pcaps.il = string_cap("il");
  pcaps.setaf = string_cap("setaf");
  pcaps.setab = string_cap("setab");
  caps.cursor_to = cap_cursor_to;
  caps.column_to = pcaps.hpa ? cap_column_to : nullptr;
  caps.right = pcaps.cuf ? cap_right : nullptr;
  caps.scroll_region = pcaps.csr ? cap_scroll_region : nullptr;
  caps.delete_lines = pcaps.dl ? cap_delete_lines : nullptr;
  caps.insert_lines = pcaps.il ? cap_insert_lines : nullptr;
  int colours = tigetnum("colors");
  caps.colours = pcaps.setaf == nullptr || pcaps.setab == nullptr || colours < 8
                     ? frame_colours::none
                 : colours >= 16 ? frame_colours::sixteen
                                 : frame_colours::eight;
  caps.text_colour = cap_text_colour;
  caps.back_colour = cap_back_colour;
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    caps.glyphs[b] = utf8 ? utf8_of(cp437_to_unicode(byte)) : std::string(1, cp437_to_ascii(byte));
  }
}

// ---- the display ------------------------------------------------------------------------------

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

terminal_state tstate;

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
  tstate.full_redraw = true;
  tstate.notice_shown = false;
  draw_frame();
}

// Called wherever the program may safely end or redraw: key waits and screen changes.
void safe_point() {
  if (!tstate.active) return;
  if (pending_signal != 0 && !tstate.ending) {
    tstate.ending = true;
    platform_exit(128 + pending_signal);
  }
  if (resize_pending) handle_resize();
}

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

// Draws the changes that wait, once they have waited a frame's time and a frame is allowed.
void draw_if_due() {
  int64_t now = clock_ms();
  if (tstate.change_waiting && now - tstate.first_change_ms >= frame_interval_ms &&
      now - tstate.last_frame_ms >= frame_interval_ms)
    draw_frame();
}

class terminal_display : public display {
 public:
  // The first change after a frame only starts the clock: a key's screen is drawn whole when
  // the program next waits, and only output that goes on streaming is drawn on the way.
  void changed() override {
    if (!tstate.active) return;
    safe_point();
    if (!tstate.change_waiting) {
      tstate.change_waiting = true;
      tstate.first_change_ms = clock_ms();
    } else {
      draw_if_due();
    }
  }
  void flush() override {
    if (!tstate.active) return;
    safe_point();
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

// ---- keys -------------------------------------------------------------------------------------

// Reads what the terminal has sent, waiting up to timeout_ms (negative: without limit) for
// something to arrive; a wake-up by a signal handler ends the wait early.
void read_terminal(int timeout_ms) {
  pollfd fds[2] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[4096];
    ssize_t n = ::read(tty_in, bytes, sizeof bytes);
    if (n > 0) {
      tstate.keys->feed(std::string_view(bytes, static_cast<size_t>(n)), clock_ms());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone: end as a hang-up would.
      if (pending_signal == 0) pending_signal = SIGHUP;
    }
  }
}

class terminal_keys : public key_source {
 public:
  int next_key(int wait_ms) override {
    const int64_t start = clock_ms();
    for (bool waited = false;; waited = true) {
      safe_point();
      int64_t now = clock_ms();
      // Keys typed while the terminal is too small wait until it is large enough.
      if (!tstate.too_small && tstate.keys->ready(now)) return tstate.keys->next(now);
      int timeout = -1;
      if (wait_ms >= 0) {
        int64_t left = start + wait_ms - now;
        if (left <= 0 && waited) return key_none;
        timeout = static_cast<int>(std::max<int64_t>(left, 0));
      }
      int settle = tstate.keys->wait_ms(now);
      if (settle >= 0 && (timeout < 0 || settle < timeout)) timeout = settle;
      read_terminal(timeout);
    }
  }
  bool key_waiting() override {
    safe_point();
    // A program that computes looks for keys now and then: what it showed meanwhile is drawn.
    if (tstate.active) draw_if_due();
    read_terminal(0);
    return !tstate.too_small && tstate.keys->ready(clock_ms());
  }
  void discard() override {
    safe_point();
    read_terminal(0);
    tstate.keys->drop_keys();
  }
};

[[noreturn]] void fail_start(const char* why) {
  const char* name = program_invocation_short_name;
  std::fprintf(stderr, "%s: %s\n", name, why);
  std::exit(1);
}

// The bytes that undo what curses did to the terminal, for the crash path.
void curses_reset_bytes(undo_step& step) {
  std::string bytes;
  auto add = [&bytes](const char* cap) {
    if (const char* s = string_cap(cap)) bytes += without_padding(s);
  };
  if (const char* csr = string_cap("csr")) bytes += with_parameters(csr, 0, LINES - 1);
  add("sgr0");
  add("cnorm");
  add("rmkx");
  add("rmcup");
  step.length = std::min(bytes.size(), sizeof step.bytes);
  std::memcpy(step.bytes, bytes.data(), step.length);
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

  if (tcgetattr(tty_in, &saved_termios) != 0) fail_start("cannot read the terminal's settings");
  undo_step& termios_step = undo_push(undo_termios);
  termios_step.set_termios = true;

  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) fail_start("cannot make a pipe");
  // Ours before curses starts, so curses installs none of its own and the undo puts back what
  // the program was started with.
  install_signals();

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    undo_all();
    const char* type = std::getenv("TERM");
    std::string why = std::string("cannot use the terminal type \"") + (type ? type : "") +
                      "\"; set TERM, for example TERM=xterm-256color";
    fail_start(why.c_str());
  }
  set_term(screen);
  curses_reset_bytes(undo_push(undo_curses));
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
  if (pcaps.cup == nullptr) {
    undo_all();
    const char* type = std::getenv("TERM");
    std::string why = std::string("the terminal type \"") + (type ? type : "") +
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
  backend_set_keys(new terminal_keys);
}

void platform_start_sound() {
  // Sound through the system's sound server when the build and the machine have one.
  if (speaker_device* speaker = audible_speaker_new()) backend_set_speaker(speaker);
}
