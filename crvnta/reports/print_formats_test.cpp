// The printed lists through the printer the settings describe: the plain text format is the raw
// bytes without the set-up codes and with a form feed where each train after the first starts;
// the PDF format gives one document per list, a page per train; a print command that fails
// keeps the list until it goes out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "crvnta/reports/reports.h"
#include "crvnta/testing/reports_test_fixture.h"
#include "platform/backend.h"

namespace {

using reports_test::load_small_railroad;
using reports_test::load_small_railroad_with_cars;

class PrintFormats : public reports_test::reports_test {
 protected:
  void TearDown() override {
    for (const char* name : {"LPT1", "LPT1_FORMAT", "LPT1_PAPER"}) ::unsetenv(name);
    reports_test::reports_test::TearDown();
  }
  static void use_printer(const std::string& lpt1, const char* format) {
    ::setenv("LPT1", lpt1.c_str(), 1);
    ::setenv("LPT1_FORMAT", format, 1);
    backend_set_printer(lpt1_printer_from_setting());
  }
};

// Each list with the key that prints it at its prompt (the car status list has none), and the
// name of its job.
struct printed_list {
  const char* list;
  void (*print)();
  const char* job;
  bool prompt;
};
const printed_list printed_lists[] = {
    {"switchlist", print_switchlist, "SWITCHLIST-84", true},
    {"wheeler lists", print_wheeler_lists, "WHEELERS-84", true},
    {"customer status report", print_customer_status_report, "CUSTOMERS-84", true},
    {"car status list", print_car_status_list, "CARSTATUS-84", false},
};

// The list printed on the recording printer: its raw bytes, with or without the codes.
std::string recorded_list(const printed_list& list, const char* key) {
  const size_t before = test_printer_jobs().size();
  run_on_keys(list.prompt ? key : "", list.print);
  EXPECT_EQ(test_printer_jobs().size(), before + 1);
  return test_printer_jobs().empty() ? "" : test_printer_jobs().back();
}

// The bytes `plain` with a form feed before the second and every later railroad name line:
// the first line of every train's wheeler list after the first.
std::string with_form_feeds(std::string plain) {
  const std::string first_line = "SMALL VALLEY RAILWAY\r\n";
  size_t at = plain.find(first_line);
  int trains = 0;
  for (; at != std::string::npos; at = plain.find(first_line, at + first_line.size())) {
    if (++trains > 1) plain.insert(at++, "\f");
  }
  return plain;
}

TEST_F(PrintFormats, TextIsTheRawBytesWithoutTheCodes) {
  for (const printed_list& list : printed_lists) {
    SCOPED_TRACE(list.list);
    if (&list != printed_lists) {  // each list on a fresh recording printer and folder
      test_platform_remove();
      test_platform_install();
      program_test_start();
    }
    load_small_railroad_with_cars();
    const std::string with_codes = recorded_list(list, "\r");
    const std::string without_codes = recorded_list(list, "i");
    ASSERT_EQ(test_printer_job_records().size(), 2u);
    EXPECT_EQ(test_printer_job_records()[0].name, list.job);

    // Raw stays what the printer received, byte for byte.
    use_printer("raw.prn", "raw");
    run_on_keys(list.prompt ? "\r" : "", list.print);
    EXPECT_EQ(test_read_file("raw.prn"), with_codes);

    // Text, after Enter and after I alike: the codes and their line ends are gone, and each
    // train's wheeler list after the first begins with a form feed; the jobs are appended.
    use_printer("text.prn", "text");
    run_on_keys(list.prompt ? "\r" : "", list.print);
    if (list.prompt) run_on_keys("i", list.print);
    const std::string expected =
        list.print == print_wheeler_lists ? with_form_feeds(without_codes) : without_codes;
    EXPECT_EQ(test_read_file("text.prn"), list.prompt ? expected + expected : expected);
    EXPECT_EQ(expected.find('\x1b'), std::string::npos);
  }
}

TEST_F(PrintFormats, TheWheelerListsFormFeedsStandWhereTheTrainsStart) {
  load_small_railroad_with_cars();
  use_printer("text.prn", "text");
  run_on_keys("\r", print_wheeler_lists);
  const std::string text = test_read_file("text.prn");
  // Four running trains: LOC1, OUT, IN and LT10; three form feeds, each followed by the
  // railroad name and the next train's title.
  const std::regex sheet_start(
      "\f"
      "SMALL VALLEY RAILWAY\r\n([A-Z0-9]+) WHEELER LIST #84\r\n");
  std::vector<std::string> trains;
  for (std::sregex_iterator it(text.begin(), text.end(), sheet_start), end; it != end; ++it)
    trains.push_back((*it)[1]);
  EXPECT_EQ(trains, (std::vector<std::string>{"OUT", "IN", "LT10"}));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
  EXPECT_EQ(text.rfind("SMALL VALLEY RAILWAY\r\nLOC1 WHEELER LIST #84\r\n", 0), 0u);
}

// ---- PDF --------------------------------------------------------------------------------------

class PrintFormatsPdf : public PrintFormats {
 protected:
  void SetUp() override {
    PrintFormats::SetUp();
    const std::string missing = test_missing_pdf_tool();
    if (!missing.empty())
      GTEST_SKIP() << missing << " is missing (apt-get install poppler-utils): PDFs cannot be read";
  }
};

// One document per list, named after it; the wheeler lists a page per train, each page's words
// those of its train's list in the text format, with the train's title and the page at the foot;
// headings in bold whether I or Enter was pressed.
TEST_F(PrintFormatsPdf, TheWheelerListsAPagePerTrain) {
  load_small_railroad_with_cars();
  use_printer("text.prn", "text");
  run_on_keys("\r", print_wheeler_lists);
  const std::string text = test_read_file("text.prn");

  use_printer("jobs", "pdf");
  run_on_keys("i", print_wheeler_lists);
  run_on_keys("\r", print_wheeler_lists);
  for (const char* pdf : {"jobs/WHEELERS-84.pdf", "jobs/WHEELERS-84-2.pdf"}) {
    SCOPED_TRACE(pdf);
    ASSERT_TRUE(test_file_exists(pdf));
    const char* const trains[] = {"LOC1", "OUT", "IN", "LT10"};
    ASSERT_EQ(test_pdf_page_count(pdf), 4);
    size_t sheet_start = 0;
    for (int page = 1; page <= 4; ++page) {
      const size_t sheet_end = text.find('\f', sheet_start);
      std::vector<std::string> expected =
          test_word_lines(text.substr(sheet_start, sheet_end - sheet_start));
      expected.push_back(std::string(trains[page - 1]) + " WHEELER LIST #84 page " +
                         std::to_string(page) + " of 4");
      EXPECT_EQ(test_pdf_page_lines(pdf, page), expected) << "page " << page;
      sheet_start = sheet_end + 1;
    }
    const std::string fonts = test_command_output(std::string("pdffonts ") + pdf);
    EXPECT_NE(fonts.find("DejaVuSansMono-Bold "), std::string::npos) << fonts;
  }
}

// A full car table of 120 loads on one local: every car on the list, its fields in straight
// columns inside the margins, the list going on over the pages it needs.
TEST_F(PrintFormatsPdf, AHundredAndTwentyCarsFitTheirColumns) {
  load_small_railroad();
  for (int n = 1; n <= 120; ++n)
    add_car("BOXCAR ", "ATSF", std::to_string(100000 + n), "  1", "ABC", "DEF", n % 2 ? "SL" : "PL",
            "YL", "1");
  use_printer("jobs", "pdf");
  run_on_keys("\r", print_wheeler_lists);
  const std::string pdf = "jobs/WHEELERS-84.pdf";
  const int page_count = test_pdf_page_count(pdf);
  ASSERT_GE(page_count, 6);  // four trains, LOC1's 240 rows over at least three pages

  const std::string boxes = test_command_output("pdftotext -bbox '" + pdf + "' -");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
      "yMax=\"[0-9.]+\">([^<]*)</word>");
  std::vector<std::string> cars;
  std::vector<double> consignee_x;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
    const std::string w = (*it)[3];
    EXPECT_GE(std::stod((*it)[1]), 42.0) << w;
    EXPECT_LE(std::stod((*it)[2]), 595.3 - 42.0) << w;
    if (w.size() == 6 && w[0] == '1' && w != "100000") cars.push_back(w);
    if (w == "DEF") consignee_x.push_back(std::stod((*it)[1]));
  }
  // The loads to set out (odd numbers) under SETOUT, then the pickups (even) under PICKUP.
  std::vector<std::string> expected;
  for (int first : {1, 2})
    for (int n = first; n <= 120; n += 2) expected.push_back(std::to_string(100000 + n));
  EXPECT_EQ(cars, expected);
  ASSERT_EQ(consignee_x.size(), 60u);  // the loads bound for DEF name it in the car line
  for (double x : consignee_x) EXPECT_NEAR(x, consignee_x.front(), 0.5);
}

// ---- a print command that fails ---------------------------------------------------------------

// Option 2 on the sample railroad with a print command that fails until a marker file exists:
// the notice names the cause with the command's last error line, every key tries again, and once
// the marker is there the switchlist arrives whole, once.
TEST_F(PrintFormats, AFailingCommandKeepsTheListUntilItGoesOutWhole) {
  copy_sample_railroad();
  test_keys_type("2\rin7");  // the list as a printer without faults gets it
  ASSERT_EQ(run_program(), 0);
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  const std::string switchlist = test_printer_jobs().front();

  program_test_start();
  use_printer(
      "|test -e marker || { echo 'lp: starting' >&2; echo 'lp: printer not ready' >&2; exit 1; };"
      " cat >> got.txt",
      "text");
  int taken = 0;
  test_keys_on_take([&taken](size_t) {
    if (++taken == 5) test_write_file("marker", "");
  });
  test_keys_type("2\r\rx\rn7");
  ASSERT_EQ(run_program(), 0);
  EXPECT_EQ(test_read_file("got.txt"), switchlist);

  const std::vector<screen_snapshot>& shots = test_screen_at_keys();
  ASSERT_GE(shots.size(), 7u);
  const std::string notice =
      "Error in device LPT1 code is 5  <^C> to abort or <ENTER> to try again";
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const screen_snapshot& at_key = shots[shots.size() - 5 + attempt];  // at "x", then at Enter
    int notices = 0;
    for (int row = 1; row <= 24; ++row) notices += at_key.row_trimmed(row) == notice;
    EXPECT_EQ(notices, attempt) << "the notice stands once per failed attempt";
    EXPECT_EQ(at_key.row_trimmed(25).substr(19), "exit status 1: lp: printer not ready");
  }
}

// Ctrl-C at the notice ends the program as it always did; the list is not sent again on the way
// out.
TEST_F(PrintFormats, CtrlCAtTheNoticeEndsTheProgram) {
  copy_sample_railroad();
  use_printer("|cat > tried.$$; exit 1", "text");
  test_keys_type("2\r\r");
  test_keys_push(3);
  const int code = run_program();
  EXPECT_NE(code, 0);
  int runs = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    runs += entry.path().filename().string().rfind("tried.", 0) == 0;
  EXPECT_EQ(runs, 1);
}

}  // namespace
