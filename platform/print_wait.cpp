// The printer's wait. With a terminal the keys come from the key source while the wait lasts,
// so the terminal's safe points (a signal, a lost terminal) still end the program; without one
// (the tests) the wait is a plain sleep.
#include "platform/print_wait.h"

#include <time.h>

#include <cerrno>

#include "platform/backend.h"
#include "platform/keyboard.h"

namespace {

// Blue on light grey, as a status line stands out from the text above it.
constexpr uint8_t row_attr = 7 << 4 | 1;
constexpr int bottom_row = screen_rows;

void sleep_ms(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

int64_t monotonic_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes `cells` (80) on the bottom row, leaving the window, cursor and colours as they were.
template <typename Cell>
void paint_bottom_row(const Cell& cell_at) {
  int left, top, right, bottom;
  screen_window_get(left, top, right, bottom);
  const int row = screen_cursor_row(), col = screen_cursor_col();
  const int text = screen_text_colour_get(), back = screen_background_get();
  const bool blink = screen_blink_get();
  screen_window_rows(bottom_row, bottom_row);
  for (int c = 1; c <= screen_cols; ++c) {
    const screen_cell cell = cell_at(c);
    screen_text_colour(screen_attr_text(cell.attr), screen_attr_blink(cell.attr));
    screen_background(screen_attr_back(cell.attr));
    screen_locate(bottom_row, c);
    screen_write(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
  }
  screen_window(left, top, right, bottom);
  screen_locate(row, col);
  screen_text_colour(text, blink);
  screen_background(back);
}

}  // namespace

std::string print_wait_text(std::string_view title, std::string_view target) {
  const std::string lead = " Printing " + std::string(title) + " to ";
  const std::string tail = "   Ctrl-C stops it";
  std::string where(target);
  const size_t room =
      lead.size() + tail.size() < screen_cols ? screen_cols - lead.size() - tail.size() : 0;
  if (where.size() > room) {
    if (room < 5) {
      where.clear();
    } else {
      const size_t keep = room - 3;
      where = where.substr(0, keep / 2) + "..." + where.substr(where.size() - (keep - keep / 2));
    }
  }
  std::string text = lead + where + tail;
  return text.substr(0, screen_cols);
}

print_waiter::print_waiter(std::string_view title, std::string_view target)
    : text_(print_wait_text(title, target)) {}

print_waiter::~print_waiter() {
  if (!shown_) return;
  paint_bottom_row([this](int c) { return saved_[c - 1]; });
}

void print_waiter::show() {
  for (int c = 1; c <= screen_cols; ++c) saved_[c - 1] = screen_cell_at(bottom_row, c);
  paint_bottom_row([this](int c) {
    const size_t at = static_cast<size_t>(c - 1);
    return screen_cell{static_cast<uint8_t>(at < text_.size() ? text_[at] : ' '), row_attr};
  });
  screen_show();
  shown_ = true;
}

int64_t print_waiter::waited_ms() const {
  return first_wait_ms_ < 0 ? 0 : monotonic_ms() - first_wait_ms_;
}

bool print_waiter::wait(int wait_ms) {
  if (stopped_) return false;
  if (first_wait_ms_ < 0) first_wait_ms_ = monotonic_ms();
  if (!backend_display()) {
    if (wait_ms > 0) sleep_ms(wait_ms);
    return true;
  }
  if (!shown_) show();
  const int64_t until = monotonic_ms() + wait_ms;
  for (;;) {
    const int64_t left = until - monotonic_ms();
    const int key = backend_keys().next_key(left > 0 ? static_cast<int>(left) : 0);
    if (key == key_ctrl_c) {
      stopped_ = true;
      return false;
    }
    if (key == key_none) return true;
    key_hold(key);
  }
}
