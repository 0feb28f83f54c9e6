// Options 2, 3 and 4 of the main menu on the sample railroad: each list is one print job.
#include <gtest/gtest.h>

#include <string>

#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/platform.h"

namespace {

class ReportsMenuTest : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    copy_sample_railroad();
  }
};

bool starts_with(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

TEST_F(ReportsMenuTest, OptionsTwoThreeAndFourPrintTheirListsAsOneJobEach) {
  // Option 2 (switchlist, wheeler lists), 3, 4, each loading CRVNTA.1 with Enter; then the end.
  test_keys_type("2\r \r3\r4\r 7");
  run_program();
  EXPECT_EQ(test_keys_left(), 0u);
  const auto& jobs = test_printer_jobs();
  ASSERT_EQ(jobs.size(), 4u);
  const std::string condensed_on = std::string("\x0f", 1) + std::string(7, '\0') + "\r\n";
  EXPECT_TRUE(starts_with(jobs[0], condensed_on)) << jobs[0].substr(0, 40);
  EXPECT_NE(jobs[0].find("TAMARACK VALLEY & NORTHERN RR\r\nSWITCHLIST #1\r\n"), std::string::npos);
  // Every train runs on option 2; the inbound interchange has a wheeler list only.
  EXPECT_NE(jobs[0].find("\r\nCWXO     C&W INTERCHANGE OUTBOUND"), std::string::npos);
  EXPECT_EQ(jobs[0].find("CWXI"), std::string::npos);
  EXPECT_NE(jobs[1].find("CWXI WHEELER LIST #1\r\n"), std::string::npos);
  EXPECT_NE(jobs[1].find("XTRA WHEELER LIST #1\r\n"), std::string::npos);
  EXPECT_TRUE(starts_with(jobs[2],
                          "\r\n    Array Status, CRVNTA.1\r\n"
                          "BOXCAR  CWR   4004    53 MBM PAW    DR   \r\n"));
  EXPECT_NE(jobs[3].find("CUSTOMER STATUS REPORT #1   " + std::string(test_date) + "\r\n"),
            std::string::npos);
  EXPECT_NE(jobs[3].find("\r\n   TAMRACK" + std::string(68, '=') + "\r\n"), std::string::npos);
  // Nothing printed outside the four jobs.
  size_t total = 0;
  for (const auto& job : jobs) total += job.size();
  EXPECT_EQ(total, test_printer_bytes().size());
}

}  // namespace
