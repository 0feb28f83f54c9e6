// Helpers of the reader tests and fuzz targets: run a reader on a file written by the test, see
// whether it ended the program, and read back the lines it left on the screen. Free of GoogleTest,
// as the fuzz targets build without it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "platform/platform.h"
#include "platform/testing/test_backends.h"

/// A file's lines joined with CR LF, as the railroad's owner keeps them.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

/// A fresh program state with a clear blue text window, cursor at its top.
inline void reader_test_start() {
  tables_reset();
  console_reset();
  set_text_window(1, 24);
  colour_normal();
  clear_text_window();
}

/// Runs `body` until the program ends: its exit code, or nothing when `body` returned.
template <typename F>
std::optional<int> program_exit_code(F body) {
  try {
    body();
  } catch (const program_exit& e) {
    return e.code;
  }
  return std::nullopt;
}

/// Runs `reader` with one key ready for a failure's key wait; true when it ended the program as
/// a bad data file does, with exit code 1.
template <typename F>
bool reader_ends_program(F reader) {
  test_keys_type("x");
  return program_exit_code(reader) == 1;
}

/// The rows of the text window that hold something, trailing blanks removed, top to bottom.
inline std::vector<std::string> screen_lines() {
  std::vector<std::string> lines;
  for (int row = 1; row <= 24; ++row) {
    std::string text = test_screen_row_trimmed(row);
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}
