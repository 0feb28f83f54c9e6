// The terminal's modes and the signals. Every change to the terminal's modes pushes its own undo
// step; one restore path runs them backwards for the normal end, the ending signals and crashes.
// A step carries two undos: the ordinary one (endwin, sigaction) and one made of
// async-signal-safe calls only (tcsetattr and write of byte strings computed beforehand), which
// is all a crash handler may do. Ending signals only leave a note for the next safe point.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/terminal.h"

volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t resize_pending = 0;

namespace {

constexpr int signal_grace_seconds = 2;  // an ending signal not reached by then ends us at once

// ---- undo steps -------------------------------------------------------------------------------

undo_step undo_steps[4];
volatile sig_atomic_t undo_count = 0;

termios saved_termios;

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

// ---- signals ----------------------------------------------------------------------------------

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGWINCH,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
struct sigaction old_actions[std::size(handled_signals)];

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

}  // namespace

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

bool modes_save_termios() {
  if (tcgetattr(tty_in, &saved_termios) != 0) return false;
  undo_step& termios_step = undo_push(undo_termios);
  termios_step.set_termios = true;
  return true;
}

bool signals_install() {
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  install_signals();
  return true;
}

int signal_wake_fd() {
  return wake_pipe[0];
}

void signal_wake_drain() {
  char drain[64];
  while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
}
