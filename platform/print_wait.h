// Waiting on a slow printer without freezing the program: the one place where every sink that
// can keep the program waiting (a print command, a FIFO or a device as the printer file, CUPS)
// waits. While it waits, the bottom row says what is printing and to what, the keyboard is read
// (keys other than Ctrl-C are kept for the program's next reads), and Ctrl-C ends the wait at
// once: the sink then stops its delivery and reports print_stopped_reason, keeping the job
// whole, so the program handles it as any failed print (crvnta's device error notice, where
// Enter prints the whole list again; velloma's notice on the bottom row).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

/// The reason of a delivery that Ctrl-C stopped.
inline constexpr const char* print_stopped_reason = "printing stopped by Ctrl-C";

class print_waiter {
 public:
  /// Nothing shows until the first wait: a delivery that never waits shows nothing.
  print_waiter(std::string_view title, std::string_view target);
  print_waiter(const print_waiter&) = delete;
  print_waiter& operator=(const print_waiter&) = delete;
  /// Puts the bottom row back as it was.
  ~print_waiter();

  /// Waits up to `wait_ms` while reading the keyboard (without a terminal it only waits). False
  /// once Ctrl-C has been pressed.
  bool wait(int wait_ms);
  bool stopped() const { return stopped_; }
  /// Milliseconds since the first wait.
  int64_t waited_ms() const;

 private:
  void show();

  std::string text_;
  bool shown_ = false;
  bool stopped_ = false;
  int64_t first_wait_ms_ = -1;
  screen_cell saved_[screen_cols];
};

/// The bottom row's text while `title` prints to `target`, at most 80 columns: a long target is
/// shortened in its middle.
std::string print_wait_text(std::string_view title, std::string_view target);
