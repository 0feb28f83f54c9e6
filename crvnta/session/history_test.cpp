// Whole operating sessions (main menu option 1) that store over an existing car status file: a
// session on an older file, and one on CRVNTA.999. The file replaced is found in HISTORY byte
// for byte, named after it and the moment of the store; the files not replaced stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"

namespace {

class SessionHistory : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }
  // One whole session on the file `typed` names at the prompt (Enter alone: LASTRUN.FIL's),
  // every pause answered, the lists declined.
  static void session(const std::string& typed) {
    run_on_keys(typed + "\rk\rkxkkkkkkknn", [] { run_menu_choice(1); });
  }
};

TEST_F(SessionHistory, ASessionOnAnOlderFileKeepsTheFileItReplaces) {
  session("");  // CRVNTA.2
  session("");  // CRVNTA.3
  const std::string old_second = test_read_file("CRVNTA.2");
  const std::string first = test_read_file("CRVNTA.1"), third = test_read_file("CRVNTA.3");
  session("CRVNTA.1");
  EXPECT_EQ(car_status_file_name, "CRVNTA.2");
  EXPECT_EQ(test_read_file("HISTORY/CRVNTA.2." + std::string(test_stamp)), old_second);
  EXPECT_NE(test_read_file("CRVNTA.2"), old_second) << "the session's own file is in place";
  EXPECT_EQ(test_read_file("CRVNTA.1"), first);
  EXPECT_EQ(test_read_file("CRVNTA.3"), third);
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
}

TEST_F(SessionHistory, TheWrapAfter999KeepsTheFirstFile) {
  const std::string first = test_read_file("CRVNTA.1");
  test_write_file("CRVNTA.999", first);
  session("CRVNTA.999");
  EXPECT_EQ(car_status_file_name, "CRVNTA.1");
  EXPECT_EQ(test_read_file("HISTORY/CRVNTA.1." + std::string(test_stamp)), first);
  EXPECT_EQ(test_read_file("CRVNTA.999"), first);
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.1\r\n");
}

}  // namespace
