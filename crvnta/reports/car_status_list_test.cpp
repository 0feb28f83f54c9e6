/*
 * Prints the list from a few added cars and compares the same text on the printer, in the run log
 * and on the screen, then repeats it with an empty table.
 */
#include <gtest/gtest.h>

#include "crvnta/reports/reports.h"
#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::add_car;
using reports_test::reports_test;

TEST_F(reports_test, TheCarStatusListPrintsEveryCarLineInTableOrderWithoutAPrompt) {
  car_status_file_name = "CRVNTA.84";
  add_car("TANK", "GATX", "502", "  2", "GHI", "XOF", "XL", "YL", "2");
  add_car("BOXCAR", "SVR", "1001", "   ", "---", "   ", "  ", "YE", " ");
  add_car("HOPPER", "CSX", "7002", "  3", "XOF", "ABC", "SL", "YL", "0");
  // The log must be open before the list is printed and closed before the file is read back.
  ASSERT_TRUE(open_run_log());
  print_car_status_list();
  close_run_log();
  const std::string expected =
      "\r\n"
      "    Array Status, CRVNTA.84\r\n"
      "TANK    GATX  502      2 GHI XOF XL YL 2 \r\n"
      "BOXCAR  SVR   1001       ---        YE   \r\n"
      "HOPPER  CSX   7002     3 XOF ABC SL YL 0 \r\n";
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  EXPECT_EQ(test_printer_jobs()[0], expected);
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), expected);
  // Row 4, as the blank line, the title and the first car come before it.
  EXPECT_EQ(test_screen_row(4).substr(0, 42), "BOXCAR  SVR   1001       ---        YE    ");
  EXPECT_FALSE(printer_copy_flag);
  // A screen is kept at each key the program waits for, so none means no prompt.
  EXPECT_TRUE(test_screen_at_keys().empty());
}

// The loop over the cars runs zero times, yet the blank line and the title still make a print job.
TEST_F(reports_test, AnEmptyCarTableGivesTheHeadingAlone) {
  car_status_file_name = "CRVNTA.1";
  print_car_status_list();
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  EXPECT_EQ(test_printer_jobs()[0], "\r\n    Array Status, CRVNTA.1\r\n");
}

}  // namespace
