// Streaming output on the real terminal backend: the main program's console emits 10,000 lines
// into its text window inside an 80 x 25 pseudo-terminal, and every byte the terminal receives
// is counted. Beside it, the bytes of one full screen drawn once, and of start and end alone.
#include <cstdio>
#include <string>

#include "bench/pty_run.h"
#include "crvnta/console/console.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

constexpr int streamed_lines = 10000;
constexpr int drawn_lines = 1000;

std::string numbered_line(int i) {
  return "CAR " + std::to_string(i) + "  BOXCAR  HLVN " + std::to_string(1000 + i % 977) +
         "  YE  to customer " + std::to_string(i % 40) + " on train " + std::to_string(i % 10);
}

void start_console() {
  screen_reset();
  colour_normal();
  set_text_window(1, 25);
  clear_text_window();
  set_text_window(1, 24);
}

void stream_lines() {
  start_console();
  for (int i = 1; i <= streamed_lines; ++i) {
    message_line = numbered_line(i);
    emit_line();
  }
  end_program();
}

// Each line drawn on its own, as when a key wait follows every line: the terminal's scroll
// region must carry the moved rows, so a frame costs about one row, not the window.
void draw_each_line() {
  start_console();
  for (int i = 1; i <= drawn_lines; ++i) {
    message_line = numbered_line(i);
    emit_line();
    backend_display()->flush();
  }
  end_program();
}

// Every cell different from a blank, in two colours, as a busy screen would be.
void draw_full_screen() {
  start_console();
  set_text_window(1, 25);
  for (int r = 1; r <= 25; ++r) {
    locate(r, 1);
    std::string row;
    for (int c = 1; c <= 80; ++c) row += static_cast<char>('!' + (r * 7 + c) % 90);
    console_colour(r % 2 ? colour_white : colour_yellow, colour_blue);
    screen_write(row);
  }
  end_program();
}

void start_and_end() {
  start_console();
  end_program();
}

bool exited_cleanly(const pty_result& r, const char* what) {
  if (r.clean_exit) return true;
  std::fprintf(stderr, "terminal_stream_bench: the %s run did not end cleanly\n", what);
  return false;
}

}  // namespace

int main() {
  pty_result idle = pty_run(start_and_end);
  pty_result frame = pty_run(draw_full_screen);
  pty_result stream = pty_run(stream_lines);
  pty_result each = pty_run(draw_each_line);
  if (!exited_cleanly(idle, "start-and-end") || !exited_cleanly(frame, "full-screen") ||
      !exited_cleanly(stream, "streaming") || !exited_cleanly(each, "line-by-line"))
    return 1;
  long frame_bytes = frame.bytes - idle.bytes;
  long stream_bytes = stream.bytes - idle.bytes;
  std::printf("terminal streaming, %d lines through emit_line() at 80 x 25\n", streamed_lines);
  std::printf("  start and end alone:     %8ld bytes\n", idle.bytes);
  std::printf("  one full screen draw:    %8ld bytes\n", frame_bytes);
  std::printf(
      "  streaming output:        %8ld bytes (%.1f per line, %.3f screens per line)\n",
      stream_bytes, static_cast<double>(stream_bytes) / streamed_lines,
      static_cast<double>(stream_bytes) / streamed_lines / static_cast<double>(frame_bytes));
  std::printf("  streaming CPU time:      %8.3f s (wall %.3f s)\n", stream.cpu_seconds,
              stream.wall_seconds);
  long each_bytes = each.bytes - idle.bytes;
  std::printf("  %d lines, each drawn:  %8ld bytes (%.1f per line; one row is %d cells)\n",
              drawn_lines, each_bytes, static_cast<double>(each_bytes) / drawn_lines, 80);
  std::printf("  line-by-line CPU time:   %8.3f s\n", each.cpu_seconds);
  // Streaming must cost far less than a frame per line; a tenth is the line we draw.
  if (stream_bytes * 10 > frame_bytes * streamed_lines) {
    std::printf("  FAIL: streaming sends more than a tenth of a screen per line\n");
    return 1;
  }
  // A frame of a one-line scroll must cost about a row of text, not a screen.
  if (each_bytes * 4 > frame_bytes * drawn_lines) {
    std::printf("  FAIL: a one-line scroll sends more than a quarter of a screen\n");
    return 1;
  }
  return 0;
}
