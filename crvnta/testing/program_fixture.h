// What the crvnta tests share: the program's start values on a clear text window, the sample
// railroad copied into the test's working directory, the program run until it ends, and the
// checks on how it ended. Builds on the GoogleTest-free helpers of reader_testing.h.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crvnta/data/reader_testing.h"
#include "crvnta/shell/console.h"
#include "crvnta/shell/main_menu.h"
#include "platform/testing/test_platform.h"

/// Runs `reader` with one key ready for a failure's key wait; true when it ended the program,
/// which a bad data file does with exit code 1.
template <typename F>
bool reader_ends_program(F reader) {
  const std::optional<int> code = reader_exit_code(reader);
  if (code) {
    EXPECT_EQ(*code, 1) << "a bad data file ends the program as a failure";
  }
  return code.has_value();
}

/// The start values of the whole program, white on blue, rows 1 to 24 cleared as the window.
inline void program_test_start() {
  main_menu_reset();
  set_text_window(1, 24);
  colour_normal();
  clear_text_window();
}

/// The test backends plus program_test_start().
class program_test : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    program_test_start();
  }
};

/// The four data files of a railroad.
inline constexpr std::initializer_list<const char*> railroad_data_files = {
    "RLRDNAME.DAT", "TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT"};

/// Copies the files `names` of the folder `dir` into the working directory.
inline void copy_railroad_files(const std::string& dir, std::initializer_list<const char*> names) {
  for (const char* name : names) test_copy_file(dir + "/" + name, name);
}

/// The sample railroad's four data files.
inline void copy_sample_data_files() {
  copy_railroad_files(RAILROAD_DIR, railroad_data_files);
}

/// The whole sample railroad: the data files, CRVNTA.1 and LASTRUN.FIL naming it.
inline void copy_sample_railroad() {
  copy_sample_data_files();
  copy_railroad_files(RAILROAD_DIR, {"CRVNTA.1", "LASTRUN.FIL"});
}

/// Runs the main program until it ends; its exit code (-1, and a failure, when it returned).
inline int run_program() {
  const std::optional<int> code = program_exit_code(run_main_menu);
  if (!code) {
    ADD_FAILURE() << "the main menu returned";
  }
  return code.value_or(-1);
}

/// Runs `action` on the scripted `keys`; the action must take every key and ask for no more.
template <typename F>
void run_on_keys(const std::string& keys, F action) {
  test_keys_type(keys);
  try {
    action();
  } catch (const test_keys_exhausted&) {
    ADD_FAILURE() << "it wanted more keys than " << testing::PrintToString(keys) << "\n"
                  << test_screen_dump();
  }
  EXPECT_EQ(test_keys_left(), 0u);
}

/// The lines of a file's text, their line ends (LF or CR LF) removed.
inline std::vector<std::string> file_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
