// Keys from the real terminal: raw bytes read from the terminal are fed to the key decoder with
// the time they came, and key codes are taken from it. A wait on the terminal also watches the
// signal handlers' wake-up pipe, so an ending signal or a resize is acted on at once; every
// read passes the display's safe point first.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string_view>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace {

// Reads what the terminal has sent, waiting up to timeout_ms (negative: without limit) for
// something to arrive; a wake-up by a signal handler ends the wait early.
void read_terminal(int timeout_ms) {
  pollfd fds[2] = {{tty_in, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) signal_wake_drain();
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
      terminal_safe_point();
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
    terminal_safe_point();
    // A program that computes looks for keys now and then: what it showed meanwhile is drawn.
    if (tstate.active) terminal_draw_if_due();
    read_terminal(0);
    return !tstate.too_small && tstate.keys->ready(clock_ms());
  }
  void discard() override {
    terminal_safe_point();
    read_terminal(0);
    tstate.keys->drop_keys();
  }
};

}  // namespace

key_source* terminal_keys_new() {
  return new terminal_keys;
}
