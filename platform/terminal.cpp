// The real terminal: the virtual 80 x 25 screen drawn through ncurses at the terminal's top left,
// and keys read as raw bytes from the terminal into the key decoder.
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

// Last: tstate.h defines a macro for every terminal capability (lines, tone, key_enter, ...).
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#undef lines
#undef columns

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

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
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

// ---- colours ----------------------------------------------------------------------------------

// PC colour numbers 0-7 in curses' order: black, blue, green, cyan, red, magenta, brown, grey.
constexpr short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class colour_mode { sixteen, eight, none };

colour_mode colours = colour_mode::none;

void colours_start() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    colours = colour_mode::sixteen;
    for (int back = 0; back < 8; ++back)
      for (int text = 0; text < 16; ++text)
        init_pair(static_cast<short>(1 + back * 16 + text),
                  static_cast<short>(pc_to_curses[text & 7] + (text & 8)), pc_to_curses[back]);
  } else if (COLOR_PAIRS >= 64) {
    // Pair 0 cannot be set, so black on black (invisible anyway) borrows pair 7's background.
    colours = colour_mode::eight;
    for (int back = 0; back < 8; ++back)
      for (int text = 0; text < 8; ++text)
        if (back * 8 + text != 0)
          init_pair(static_cast<short>(back * 8 + text), pc_to_curses[text], pc_to_curses[back]);
  }
}

// The curses attributes and colour pair of a PC attribute; `blank` is set when the glyph must
// be drawn as a blank (black on black on an eight-colour terminal).
void colours_of(uint8_t attr, attr_t& attrs, short& pair, bool& blank) {
  int text = screen_attr_text(attr), back = screen_attr_back(attr);
  attrs = screen_attr_blink(attr) ? A_BLINK : A_NORMAL;
  blank = false;
  switch (colours) {
    case colour_mode::sixteen:
      pair = static_cast<short>(1 + back * 16 + text);
      break;
    case colour_mode::eight:
      pair = static_cast<short>(back * 8 + (text & 7));
      if (pair == 0) {
        pair = 7;
        blank = true;
      }
      if (text & 8) attrs |= A_BOLD;
      break;
    case colour_mode::none:
      // Without colours, only a light background (or black text on any) shows as reverse.
      pair = 0;
      if (back == 7 || (back != 0 && (text & 7) == 0)) attrs |= A_REVERSE;
      if (text & 8) attrs |= A_BOLD;
      break;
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
  bool cursor_shown = false;
  int64_t last_frame_ms = -frame_interval_ms;
  uint64_t drawn_changes = 0;
  int32_t shadow[screen_rows][screen_cols];  // what stdscr holds (byte | attr << 8), -1 unknown
  key_decoder* keys = nullptr;
};

terminal_state tstate;

void draw_frame();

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
  werase(stdscr);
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
    mvwaddnstr(stdscr, row++, 0, text.c_str(), static_cast<int>(take));
    text.erase(0, std::min(text.size(), take + (take < text.size() && text[take] == ' ')));
  }
  wnoutrefresh(stdscr);
  doupdate();
  curs_set(0);
  tstate.cursor_shown = false;
  tstate.notice_shown = true;
}

void put_cell(int row, int col, const screen_cell& cell) {
  attr_t attrs;
  short pair = 0;
  bool blank;
  colours_of(cell.attr, attrs, pair, blank);
  uint8_t ch = blank ? ' ' : cell.ch;
  if (tstate.utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
    cchar_t wide;
    setcchar(&wide, text, attrs, pair, nullptr);
    mvwadd_wchnstr(stdscr, row, col, &wide, 1);
  } else {
    chtype narrow = static_cast<unsigned char>(cp437_to_ascii(ch)) | attrs | COLOR_PAIR(pair);
    mvwaddchnstr(stdscr, row, col, &narrow, 1);
  }
}

// Lets the terminal scroll a full-width region that the program scrolled, so the rows that
// only moved are not sent again.
void apply_scroll(const screen_scroll_hint& hint) {
  int height = hint.bottom - hint.top + 1;
  if (hint.lines <= 0 || hint.mixed || hint.left != 1 || hint.right != screen_cols ||
      hint.lines >= height)
    return;
  int top = hint.top - 1, bottom = hint.bottom - 1;
  for (int r = top; r <= bottom; ++r) {
    if (r + hint.lines <= bottom) {
      std::memcpy(tstate.shadow[r], tstate.shadow[r + hint.lines], sizeof tstate.shadow[r]);
    } else {
      std::fill(std::begin(tstate.shadow[r]), std::end(tstate.shadow[r]), -1);
    }
  }
  wsetscrreg(stdscr, top, bottom);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, hint.lines);
  scrollok(stdscr, FALSE);
  wsetscrreg(stdscr, 0, LINES - 1);
}

void draw_frame() {
  tstate.last_frame_ms = clock_ms();
  tstate.drawn_changes = screen_change_count();
  screen_scroll_hint hint = screen_take_scroll_hint();
  tstate.too_small = LINES < screen_rows || COLS < screen_cols;
  if (tstate.too_small) {
    if (!tstate.notice_shown) show_size_notice();
    tstate.full_redraw = true;
    return;
  }
  if (tstate.full_redraw) {
    werase(stdscr);
    clearok(curscr, TRUE);
    for (auto& row : tstate.shadow) std::fill(std::begin(row), std::end(row), -1);
    tstate.full_redraw = false;
    tstate.notice_shown = false;
  } else {
    apply_scroll(hint);
  }
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_cols; ++c) {
      const screen_cell& cell = screen_cell_at(r + 1, c + 1);
      int32_t value = cell.ch | cell.attr << 8;
      if (tstate.shadow[r][c] == value) continue;
      tstate.shadow[r][c] = value;
      put_cell(r, c, cell);
    }
  }
  bool show = screen_cursor_visible_get();
  wmove(stdscr, screen_cursor_row() - 1, screen_cursor_col() - 1);
  wnoutrefresh(stdscr);
  // The cursor stays hidden while the frame is drawn, so it never flickers across the screen.
  if (tstate.cursor_shown) curs_set(0);
  doupdate();
  if (show) curs_set(1);
  tstate.cursor_shown = show;
}

class terminal_display : public display {
 public:
  void changed() override {
    if (!tstate.active) return;
    safe_point();
    if (clock_ms() - tstate.last_frame_ms >= frame_interval_ms) draw_frame();
  }
  void flush() override {
    if (!tstate.active) return;
    safe_point();
    if (tstate.full_redraw || screen_change_count() != tstate.drawn_changes) draw_frame();
  }
  void restore() override {
    if (!tstate.active) return;
    tstate.active = false;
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
    char* s = tigetstr(cap);
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) bytes += s;
  };
  if (char* csr = tigetstr("csr"); csr != nullptr && csr != reinterpret_cast<char*>(-1))
    bytes += tiparm(csr, 0, LINES - 1);
  add("sgr0");
  add("cnorm");
  add("rmkx");
  add("rmcup");
  step.length = std::min(bytes.size(), sizeof step.bytes);
  std::memcpy(step.bytes, bytes.data(), step.length);
}

}  // namespace

void platform_start_terminal() {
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
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  colours_start();
  curs_set(0);

  static key_decoder decoder(tstate.utf8);
  tstate.keys = &decoder;
  tstate.active = true;
  tstate.full_redraw = true;
  tstate.too_small = LINES < screen_rows || COLS < screen_cols;
  backend_set_display(new terminal_display);
  backend_set_keys(new terminal_keys);
  // Sound through the system's sound server when the build and the machine have one.
  if (speaker_device* speaker = audible_speaker_new()) backend_set_speaker(speaker);
}
