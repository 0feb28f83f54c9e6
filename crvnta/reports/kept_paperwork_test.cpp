// Every printed list is also kept as text in PAPERWORK, with its records as JSON beside it: one
// new pair of files per print job, named after the list and the car status file's number, never
// overwritten, and nothing for a list the user declines. On the sample railroad through the main
// menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "crvnta/testing/kept_records_testing.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/platform.h"

namespace {

class KeptPaperwork : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    copy_sample_railroad();
  }
};

std::set<std::string> kept_files() {
  std::set<std::string> names;
  if (!std::filesystem::is_directory("PAPERWORK")) return names;
  for (const auto& entry : std::filesystem::directory_iterator("PAPERWORK"))
    names.insert(entry.path().filename().string());
  return names;
}

std::string kept(const std::string& name) {
  return test_read_file("PAPERWORK/" + name);
}

const std::string railroad_line = "TAMARACK VALLEY & NORTHERN RR\r\n";

// The printed bytes of a job printed without set-up codes, with a form feed before each train's
// wheeler list after the first.
std::string with_page_breaks(std::string printed) {
  size_t at = printed.find(railroad_line);
  while ((at = printed.find(railroad_line, at + 1)) != std::string::npos) {
    printed.insert(at, "\f");
    ++at;
  }
  return printed;
}

TEST_F(KeptPaperwork, EachListIsKeptAsTheTextItPrintsWithOrWithoutTheSetUpCodes) {
  // Option 2 (switchlist and wheeler lists), 3 and 4, the lists printed without set-up codes.
  test_keys_type("2\rii3\r4\ri7");
  run_program();
  ASSERT_EQ(test_keys_left(), 0u);
  const std::vector<std::string> printed = test_printer_jobs();
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(kept_files(),
            (std::set<std::string>{"SWITCHLIST-1.TXT", "WHEELERS-1.TXT", "CARSTATUS-1.TXT",
                                   "CUSTOMERS-1.TXT", "SWITCHLIST-1.json", "WHEELERS-1.json",
                                   "CARSTATUS-1.json", "CUSTOMERS-1.json"}));
  EXPECT_EQ(expect_kept_records_agree("PAPERWORK"), 4);
  EXPECT_EQ(kept("SWITCHLIST-1.TXT"), printed[0]);
  EXPECT_EQ(kept("WHEELERS-1.TXT"), with_page_breaks(printed[1]));
  EXPECT_EQ(kept("CARSTATUS-1.TXT"), printed[2]);
  EXPECT_EQ(kept("CUSTOMERS-1.TXT"), printed[3]);
  const std::string switchlist = kept("SWITCHLIST-1.TXT"), wheelers = kept("WHEELERS-1.TXT");
  const std::string customers = kept("CUSTOMERS-1.TXT");
  std::filesystem::remove_all("PAPERWORK");

  // The same lists printed with their set-up codes are kept the same, without the codes.
  test_platform_install();
  copy_sample_railroad();
  test_keys_type("2\r \r3\r4\r 7");
  run_program();
  ASSERT_EQ(test_keys_left(), 0u);
  ASSERT_NE(test_printer_jobs()[0], printed[0]);  // the codes went to the printer
  EXPECT_EQ(expect_kept_records_agree("PAPERWORK"), 4);
  EXPECT_EQ(kept("SWITCHLIST-1.TXT"), switchlist);
  EXPECT_EQ(kept("WHEELERS-1.TXT"), wheelers);
  EXPECT_EQ(kept("CUSTOMERS-1.TXT"), customers);
}

TEST_F(KeptPaperwork, ASecondPrintIsKeptBesideTheFirstAndADeclinedListNotAtAll) {
  // A records file left alone by hand takes its name from the set: the text and its records
  // always share one.
  std::filesystem::create_directory("PAPERWORK");
  test_write_file("PAPERWORK/CUSTOMERS-1.json", "by hand");
  // The car status list twice; the customer status report; then option 2 with N at both
  // prompts.
  test_keys_type("3\r3\r4\r 2\rnn7");
  run_program();
  ASSERT_EQ(test_keys_left(), 0u);
  EXPECT_EQ(kept_files(),
            (std::set<std::string>{"CARSTATUS-1.TXT", "CARSTATUS-1-2.TXT", "CARSTATUS-1.json",
                                   "CARSTATUS-1-2.json", "CUSTOMERS-1.json", "CUSTOMERS-1-2.TXT",
                                   "CUSTOMERS-1-2.json"}));
  EXPECT_EQ(kept("CARSTATUS-1.TXT"), kept("CARSTATUS-1-2.TXT"));
  EXPECT_EQ(kept("CUSTOMERS-1.json"), "by hand");
  std::filesystem::remove("PAPERWORK/CUSTOMERS-1.json");
  EXPECT_EQ(expect_kept_records_agree("PAPERWORK"), 3);
  EXPECT_EQ(test_printer_jobs().size(), 3u);
}

TEST_F(KeptPaperwork, AFolderThatCannotBeWrittenShowsTheDeviceErrorScreenUntilItCan) {
  test_write_file("PAPERWORK", "a file where the folder should be");
  // Option 3; Enter at the notice twice, the second after the file is moved away; then 7.
  test_keys_type("3\r\r\r7");
  test_keys_on_take([](size_t taken) {
    if (taken == 4) std::filesystem::rename("PAPERWORK", "PAPERWORK.OLD");
  });
  run_program();
  ASSERT_EQ(test_keys_left(), 0u);
  const auto& shots = test_screen_at_keys();
  ASSERT_EQ(shots.size(), 5u);
  auto notices = [](const screen_snapshot& shot) {
    int count = 0;
    for (int row = 1; row <= 24; ++row)
      count += shot.row_trimmed(row).rfind("Error in device PAPERWORK code is ", 0) == 0;
    return count;
  };
  EXPECT_EQ(notices(shots[2]), 1);  // at the first Enter
  EXPECT_EQ(notices(shots[3]), 2);  // the retry failed too
  EXPECT_EQ(notices(shots[4]), 0);  // the menu is back
  EXPECT_EQ(kept_files(), (std::set<std::string>{"CARSTATUS-1.TXT", "CARSTATUS-1.json"}));
  EXPECT_EQ(test_read_file("PAPERWORK.OLD"), "a file where the folder should be");
  EXPECT_EQ(test_printer_jobs().size(), 1u);  // printed once, after the copy was kept
}

}  // namespace
