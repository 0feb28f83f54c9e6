// Main menu option 5 on the sample railroad: the corrections, then the new car status file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"

namespace {

class RelocateOnSampleRailroad : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }

  // Option 5 on the keys: Enter loads the file LASTRUN.FIL names, then the dialogue.
  static void option_5(const std::string& dialogue_keys) {
    test_keys_type("\r" + dialogue_keys);
    run_menu_choice(5);
    EXPECT_EQ(test_keys_left(), 0u);
  }
};

TEST_F(RelocateOnSampleRailroad, StoresTheCorrectedCarsAsTheNextFile) {
  // Harbor Warehouse holds 4004, 2001 and 2003; the inventory found 4004, 2001 and 4030 there.
  option_5("PAW\r4004\r2001\r4030\rq\rn");
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
  EXPECT_EQ(car_status_file_name, "CRVNTA.2");

  std::vector<std::string> before = file_lines(test_read_file("CRVNTA.1"));
  std::vector<std::string> after = file_lines(test_read_file("CRVNTA.2"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[1], std::string(";CAR STATUS RECORD #2  ") + test_date);
  int changed = 0;
  for (size_t i = 2; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    if (before[i] == "BOXCAR  CWR   4030                  YE   ") {
      EXPECT_EQ(after[i], "BOXCAR  CWR   4030       --- PAW    DR   ");
    } else if (before[i] == "BOXCAR  OVR   2003    53 MBM PAW    DR   ") {
      EXPECT_EQ(after[i], "BOXCAR  OVR   2003           PAW    YE   ");
    } else {
      ADD_FAILURE() << "changed: " << before[i] << " -> " << after[i];
    }
  }
  EXPECT_EQ(changed, 2);
}

TEST_F(RelocateOnSampleRailroad, AnAbortedDialogueStillStoresANewFile) {
  option_5("\r\r");
  std::vector<std::string> before = file_lines(test_read_file("CRVNTA.1"));
  std::vector<std::string> after = file_lines(test_read_file("CRVNTA.2"));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 2; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
}

TEST_F(RelocateOnSampleRailroad, RunLogReceivesTheLinesOfALaterDataCommand) {
  // Logging on (access text "passN", 517), back to the main menu, then option 5.
  test_keys_type("2passN\r5");
  run_menu_choice(9);
  draw_main_menu();
  option_5("\r\r");
  const std::string log = test_read_file("RUNTIME.LOG");
  for (const char* line : {
           "\rreading in the RAILROAD NAME DATA FILE\r\n",
           "\rreading in the Car Status File \r\n",
           ";TAMARACK VALLEY & NORTHERN RR\r\n",
           ";CAR STATUS RECORD #2  ",
           "BOXCAR  CWR   4004    53 MBM PAW    DR   \r\n",
           "RELOCATE CARS using car numbers",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << testing::PrintToString(line);
  }
  // Screen-only texts and the access text stay out of it.
  EXPECT_EQ(log.find("passN"), std::string::npos);
  EXPECT_EQ(log.find("password"), std::string::npos);
  EXPECT_EQ(log.find("CORRECT MORE CUSTOMERS"), std::string::npos);

  // Off and on again: a new, empty log, which the next command fills again.
  draw_main_menu();
  test_keys_type("225");
  run_menu_choice(9);
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), "");
  draw_main_menu();
  option_5("\r\r");
  EXPECT_NE(test_read_file("RUNTIME.LOG").find(";CAR STATUS RECORD #3  "), std::string::npos);
}

}  // namespace
