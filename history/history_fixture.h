// The history tests' railroad: the sample railroad, and sessions run on it by crvnta itself
// (main menu options 6 and 1 on scripted keys), each stored as the next car status file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crvnta/session/session.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"
#include "history/history.h"

class history_test : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }

  /// Option 6 with `bias`, then one whole session on LASTRUN.FIL's file, every pause answered
  /// and the lists declined, or printed (and so kept in PAPERWORK).
  static void run_session(int bias, bool print_lists = false) {
    run_on_keys(std::to_string(bias) + "\r", [] { run_menu_choice(6); });
    ASSERT_EQ(return_bias, bias);
    run_on_keys(print_lists ? "\rk\rkxkkkkkkk\r\r" : "\rk\rkxkkkkkkknn",
                [] { run_menu_choice(1); });
  }

  /// The history of the working directory, at most `most` files; the reading empties crvnta's
  /// tables, so the next data command loads the data files again.
  static railroad_history read_history(int most = history_default_sessions) {
    railroad_history history;
    std::string error;
    EXPECT_TRUE(history_read(".", most, history, error)) << error;
    support_files_loaded = false;
    return history;
  }

  /// The sessions, one per bias, from the current file on.
  static void run_sessions(const std::vector<int>& biases) {
    for (int bias : biases) run_session(bias);
  }
};
