// The switchlist and the wheeler lists of the fixture railroad, byte for byte on the printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "crvnta/reports/reports.h"
#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::load_small_railroad_with_cars;
using reports_test::reports_test;

std::string line(const std::string& text) {
  return text + "\r\n";
}

// Set-up code n as the fixture defines it, when the list sends codes.
std::string code(bool with_codes, int n, bool line_end = true) {
  // Without codes the line end goes too, so no empty row is left where a code would have stood.
  if (!with_codes) return "";
  return railroad_name_data.printer_setup_codes[n] + (line_end ? "\r\n" : "");
}

// The inbound train IN has no block here, and cars SVR 1003 and 1004, which the wheeler list shows
// under PICKUP, are absent from LOC1's block. Each train's block closes with an empty line, and
// the car number is followed by one space more than on the wheeler lists.
std::string expected_switchlist(bool with_codes) {
  return code(with_codes, 1) + code(with_codes, 3) +  //
         line("SMALL VALLEY RAILWAY") +               //
         line("SWITCHLIST #84") +                     //
         code(with_codes, 4) +                        //
         line("          06-15-2026") +               //
         line("LOC1     Valley Local") +
         line("BOXCAR  SVR   1001    empty for       ABC Acme Feed Mill     ") +
         line("BOXCAR  SVR   1002    feed sacks      DEF Delta Paper Co.    ") +
         line("BOXCAR  ATSF  22      defective wbill GHI Gulf Oil Terminal     ") +  //
         line("") +                                                                  //
         line("OUT     Eastbound Interchange") +                                     //
         line("TANK    GATX  501     empty for       GHI") +
         line("TANK    GATX  502     fuel oil        XOF Off-line East      ") +  //
         line("") +                                                               //
         line("LT10     Night Local") +                                           //
         line("HOPPER  CSX   7002    coal            ABC Acme Feed Mill     ") +  //
         line("") +                                                               //
         code(with_codes, 2) + code(with_codes, 4);
}

// Code 4 is sent without a line end, so its bytes stand directly before the date on the same row.
// Code 3 comes back for each train because code 4 ended the heading before it.
std::string wheeler_heading(bool with_codes, const std::string& train_code) {
  return code(with_codes, 3) + line("SMALL VALLEY RAILWAY") +
         line(train_code + " WHEELER LIST #84") + code(with_codes, 4, false) +
         line("          06-15-2026");
}

// As long as the rule that print_wheeler_lists prints under each train.
const std::string dashes = std::string(78, '-');

// Code 3 appears twice at the top: once from the start of the list and once from the first train's
// heading. A section heading is one record of several rows, so "\r\nSETOUT\r\n" plus the line end
// gives an empty row, the word and another empty row; the interchanges, whose heading has no
// words, get two empty rows. A car with a shipper or consignee row is likewise one record with a
// line end inside.
std::string expected_wheeler_lists(bool with_codes) {
  return code(with_codes, 1) + code(with_codes, 3) +  //
         wheeler_heading(with_codes, "LOC1") +        //
         line("\r\nSETOUT\r\n") +                     //
         line("BOXCAR  SVR   1001   empty for       ABC Acme Feed Mill     ") +
         line(
             "BOXCAR  SVR   1002   feed sacks      DEF Delta Paper Co.    \r\n"
             "    shipper:   Acme Feed Mill      WB# 1") +
         line(
             "BOXCAR  ATSF  22     defective wbill GHI Gulf Oil Terminal     \r\n"
             "    shipper:   Acme Feed Mill      WB# 1") +
         line("\r\nPICKUP\r\n") +  //
         line("BOXCAR  SVR   1003   empty from      DEF Delta Paper Co.    ") +
         line(
             "BOXCAR  SVR   1004   feed sacks      ABC Acme Feed Mill     \r\n"
             "    consignee: Delta Paper Co.     WB# 1") +
         line(dashes) +                        //
         wheeler_heading(with_codes, "OUT") +  //
         line("\r\n") +                        //
         line("TANK    GATX  501    empty for       GHI") +
         line(
             "TANK    GATX  502    fuel oil        XOF Off-line East      \r\n"
             "    shipper:   Gulf Oil Terminal   WB# 2") +
         line(dashes) +                       //
         wheeler_heading(with_codes, "IN") +  //
         line("\r\n") +                       //
         line(
             "HOPPER  CSX   7001   coal            XOF Off-line East      \r\n"
             "    consignee: Acme Feed Mill      WB# 3") +
         line("TANK    GATX  503    empty from      XOF Off-line East      ") +  //
         line(dashes) +                                                          //
         wheeler_heading(with_codes, "LT10") +                                   //
         line("\r\nSETOUT\r\n") +                                                //
         line(
             "HOPPER  CSX   7002   coal            ABC Acme Feed Mill     \r\n"
             "    shipper:   Off-line East       WB# 3") +
         line("\r\nPICKUP\r\n") +  //
         line(dashes) +            //
         code(with_codes, 2) + code(with_codes, 4);
}

// Each list asks its own prompt, so the key is typed twice. The job count is asserted before the
// jobs are indexed, since a missing job would otherwise be read out of range.
void check_both_lists(const std::string& key) {
  load_small_railroad_with_cars();
  const bool with_codes = key != "I";
  test_keys_type(key + key);
  print_switchlist();
  print_wheeler_lists();
  ASSERT_EQ(test_printer_jobs().size(), 2u);
  EXPECT_EQ(test_printer_jobs()[0], expected_switchlist(with_codes));
  EXPECT_EQ(test_printer_jobs()[1], expected_wheeler_lists(with_codes));
}

// Enter accepts the prompt and leaves the set-up codes in.
TEST_F(reports_test, TheListsPrintByteForByteWithSetUpCodes) {
  check_both_lists("\r");
}

TEST_F(reports_test, TheListsPrintByteForByteWithoutSetUpCodesOnI) {
  check_both_lists("I");
}

// The rows that printer bytes make on paper: CR LF ends a row; a bare carriage return stays in
// its row, since on paper it would print what follows over the start of that row.
std::vector<std::string> rows_of(const std::string& printed) {
  // Starts with one open row, and each CR LF opens another. "a\r\nb\r\n" therefore yields "a", "b"
  // and an empty third row.
  std::vector<std::string> rows(1);
  for (size_t i = 0; i < printed.size(); ++i) {
    if (printed.compare(i, 2, "\r\n") == 0) {
      ++i;
      rows.emplace_back();
    } else {
      rows.back().push_back(printed[i]);
    }
  }
  // Drops the row opened by the last CR LF. Text that does not end in CR LF would lose its last
  // row here.
  rows.pop_back();
  // Trailing blanks go, to match the trimmed screen rows. For a row of blanks only,
  // find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is erased.
  for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

// Answering with "i" keeps code bytes out of the printer output, so its rows can be compared
// directly with the screen.
TEST_F(reports_test, TheScreenShowsTheLinesThePrinterReceivesAndTheRunLogNone) {
  load_small_railroad_with_cars();
  ASSERT_TRUE(open_run_log());
  test_keys_type("i");
  print_switchlist();
  close_run_log();
  // The run log has the prompt and nothing of the list.
  EXPECT_EQ(test_read_file("RUNTIME.LOG").substr(42),
            "hit any key when ready \r\n  or\r\n"
            "<I>gnore printer setup codes\r\n<N>o print\r\n<H>elp\r\n");
  std::vector<std::string> rows = rows_of(test_printer_bytes());
  // Three heading rows, five for LOC1 (name, three cars, blank), four for OUT and three for LT10.
  // Fifteen rows ending on row 23 start on row 9.
  ASSERT_EQ(rows.size(), 15u);
  // The list scrolled the prompt away; its last line stands above the cursor's row 24.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(test_screen_row_trimmed(9 + i), rows[i]) << i;
  EXPECT_EQ(test_screen_row_trimmed(24), "");
  EXPECT_EQ(test_cell_text(9, 1), colour_white);
}

TEST_F(reports_test, TheWheelerListShowsOnPaperTheRowsTheScreenShows) {
  load_small_railroad_with_cars();
  // Leaves LOC1 as the only running train, so that its whole list fits on the screen.
  for (int t : {2, 3, 10}) train_table[t].run_state = run_no_action;
  test_keys_type("i");
  print_wheeler_lists();
  // "SETOUT" and "PICKUP" between empty rows, each second part on its own row under its car.
  std::vector<std::string> rows = rows_of(test_printer_bytes());
  // Three heading rows, three for SETOUT, five for its cars, three for PICKUP, three for its cars
  // and the rule. Eighteen rows ending on row 23 start on row 6.
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "SETOUT");
  EXPECT_EQ(rows[5], "");
  // Rows 6 and 7 are the cars SVR 1001 and 1002; row 8 is the second part of 1002.
  EXPECT_EQ(rows[8], "    shipper:   Acme Feed Mill      WB# 1");
  for (int i = 0; i < 18; ++i) EXPECT_EQ(test_screen_row_trimmed(6 + i), rows[i]) << i;
  EXPECT_EQ(test_screen_row_trimmed(24), "");
}

// Refusal is tried in both cases of the letter, and once after the help has been asked for.
TEST_F(reports_test, NoPrintWritesNothingAnywhere) {
  load_small_railroad_with_cars();
  ASSERT_TRUE(open_run_log());
  test_keys_type("hN");
  print_switchlist();
  // Taken before the second prompt, while the switchlist's own prompt is still on the screen.
  std::string screen = test_screen_dump();
  test_keys_type("n");
  print_wheeler_lists();
  close_run_log();
  EXPECT_EQ(test_printer_bytes(), "");
  EXPECT_TRUE(test_printer_jobs().empty());
  // Only the two prompts reached the log: the title and five lines, the second time after H.
  std::string log = test_read_file("RUNTIME.LOG");
  EXPECT_EQ(log.find("SMALL VALLEY"), std::string::npos);
  EXPECT_EQ(log.find("LOC1"), std::string::npos);
  // The prompt is shown three times, twice for the switchlist and once for the wheeler lists, with
  // five line ends each.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 15);
  EXPECT_EQ(test_screen_row_trimmed(17), "");
  EXPECT_EQ(test_screen_row_trimmed(24), "");
  EXPECT_NE(screen.find("SWITCHLIST"), std::string::npos);
  EXPECT_EQ(screen.find("Valley Local"), std::string::npos);
}

// A train that does not run leaves no trace on either list, while a running train without cars
// keeps its headings and closing line.
TEST_F(reports_test, TrainsThatDoNotRunOrCarryNoCarsAreListedAsTheyShouldBe) {
  load_small_railroad_with_cars();
  train_table[2].run_state = run_no_action;  // the outbound and its inbound stay home
  train_table[3].run_state = run_cancel;
  car_count = 0;  // LOC1 and LT10 run without cars
  test_keys_type("ii");
  print_switchlist();
  print_wheeler_lists();
  ASSERT_EQ(test_printer_jobs().size(), 2u);
  EXPECT_EQ(test_printer_jobs()[0],
            line("SMALL VALLEY RAILWAY") + line("SWITCHLIST #84") + line("          06-15-2026") +
                line("LOC1     Valley Local") + line("") + line("LT10     Night Local") + line(""));
  // A local prints both section headings even when no car falls under them.
  std::string local_block = line("\r\nSETOUT\r\n") + line("\r\nPICKUP\r\n") + line(dashes);
  EXPECT_EQ(test_printer_jobs()[1], wheeler_heading(false, "LOC1") + local_block +
                                        wheeler_heading(false, "LT10") + local_block);
}

// The new run states must outlast the call, and they must be set before the lists are made, or
// trains 4 and 5 would be missing from them.
TEST_F(reports_test, OptionTwoRunsEveryTrainAndPrintsBothLists) {
  load_small_railroad_with_cars();
  test_keys_type("ii");
  remake_switchlist_and_wheelers();
  for (int t = 1; t <= train_count; ++t) EXPECT_EQ(train_table[t].run_state, run_will_run) << t;
  ASSERT_EQ(test_printer_jobs().size(), 2u);
  // The trains that did not run now do: train 4's load is on the switchlist.
  EXPECT_NE(test_printer_jobs()[0].find("LOC4     Mountain Turn\r\n"
                                        "BOXCAR  SVR   1006    feed sacks"),
            std::string::npos);
  EXPECT_NE(test_printer_jobs()[1].find("LOC5 WHEELER LIST #84"), std::string::npos);
}

// The failed line is sent again after each notice until it gets through, so the finished job must
// equal the one from a printer without faults.
TEST_F(reports_test, APrinterFaultMidListShowsTheNoticeAndLosesOrRepeatsNoLine) {
  load_small_railroad_with_cars();
  // This Enter answers the print prompt; the two keys typed below answer the two notices.
  test_keys_type("\r");
  // Code 1, code 3, the name and the title print; the code after them fails twice.
  test_printer_fail_after(4, 2, EIO);
  test_keys_type("\rx");  // one key per notice: Enter, then a letter
  print_switchlist();
  EXPECT_EQ(test_keys_left(), 0u);
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  EXPECT_EQ(test_printer_jobs()[0], expected_switchlist(true));
  const auto& at_keys = test_screen_at_keys();
  // One key wait for the prompt and one for each notice, so index 2 is the screen at the second
  // notice.
  ASSERT_EQ(at_keys.size(), 3u);
  std::string notice = "Error in device LPT1 code is 5  <^C> to abort or <ENTER> to try again";
  int notice_rows = 0;
  for (int row = 1; row <= 24; ++row) notice_rows += at_keys[2].row_trimmed(row) == notice;
  // The first notice is still on the screen when the second appears.
  EXPECT_EQ(notice_rows, 2);
}

}  // namespace
