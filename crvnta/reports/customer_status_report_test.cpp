/*
 * Sets up locations and cars, answers the print prompt with a typed key and compares the whole
 * printed report with text built from cells. One table drives how a location's cells fill and
 * wrap, and the other tests cover station headings, the three outputs and a declined print. The
 * key must be typed before the report is called, since the prompt takes it from the waiting input.
 * That key also decides whether set-up codes are sent, which is why the expected text differs
 * between "i" and a blank.
 */
#include <gtest/gtest.h>

#include <string>

#include "crvnta/reports/reports.h"
#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::add_car;
using reports_test::add_location;
using reports_test::load_small_railroad;
using reports_test::load_small_railroad_with_cars;
using reports_test::reports_test;

// As wide as a car's cell, so the columns line up: waybill number 3, status 2, backslash 1, car
// number 6 and a blank make 13.
const std::string empty_cell = "____________ ";
// Name 22, blank, code 3, blank.
const std::string indent(27, ' ');
const std::string report_heading_lines =
    "SMALL VALLEY RAILWAY\r\n"
    "CUSTOMER STATUS REPORT #84   06-15-2026\r\n"
    "                waybill number & status code\\carnumber\r\n";

std::string cells(int n, const std::string& cell) {
  std::string out;
  for (int i = 0; i < n; ++i) out += cell;
  return out;
}

// Wrapping happens right after a fourth cell, except for the last empty one. With capacity 4 and
// no car, three cells are added, the fourth ends the row and one row prints. With 4 cars the
// fourth car's cell wraps and no empty cell follows, so a row of 27 blanks is printed as well.
// Cars beyond the capacity are all shown: 5 cars on a track for 2 give 4 and 1. The RIP track
// ignores its capacity and adds 12 empty cells to its cars, so 1 car gives 13 cells in rows of 4,
// 4, 4 and 1.
TEST_F(reports_test, TheCellsOfALocationFillItsTrackAndWrapAfterEveryFourth) {
  struct {
    const char* name;
    const char* code;
    const char* capacity;
    int cars;
    const char* waybill;
    std::string entry;  // the printed lines after the name and code
  } cases[] = {
      {"capacity 6, 2 cars", "DEF", "6", 2, " 12",
       cells(2, " 12DR\\1001   ") + cells(2, empty_cell) + "\r\n" + indent + cells(2, empty_cell) +
           "\r\n"},
      {"capacity 4, 4 cars", "DEF", "4", 4, " 12",
       cells(4, " 12DR\\1001   ") + "\r\n" + indent + "\r\n"},
      {"capacity 4, no car", "DEF", "4", 0, " 12", cells(4, empty_cell) + "\r\n"},
      {"capacity 2, 5 cars", "DEF", " 2", 5, " 12",
       cells(4, " 12DR\\1001   ") + "\r\n" + indent + " 12DR\\1001   " + "\r\n"},
      {"capacity blank, 1 car", "DEF", "  ", 1, " 12", " 12DR\\1001   \r\n"},
      {"a blank waybill number", "DEF", "1", 1, "   ", "   DR\\1001   \r\n"},
      {"the RIP track, 1 car", "RIP", "2", 1, "   ",
       "   --\\1001   " + cells(3, empty_cell) + "\r\n" + indent + cells(4, empty_cell) + "\r\n" +
           indent + cells(4, empty_cell) + "\r\n" + indent + empty_cell + "\r\n"},
      {"the RIP track, no car", "RIP", "0", 0, "   ",
       cells(4, empty_cell) + "\r\n" + indent + cells(4, empty_cell) + "\r\n" + indent +
           cells(4, empty_cell) + "\r\n"},
  };
  for (const auto& c : cases) {
    // Every case needs a report with a single location, so the one from the case before must go.
    tables_reset();
    railroad_name_data.railroad_name = "SMALL VALLEY RAILWAY";
    car_status_file_number = "84";
    add_location(c.code, "MILLTON", "Delta Paper Co.", c.capacity);
    bool rip = std::string(c.code) == "RIP";
    for (int i = 0; i < c.cars; ++i) {
      add_car("BOXCAR", "SVR", "1001", c.waybill, "ABC", c.code, "  ", rip ? "--" : "DR", " ");
    }
    // A load in the yard stands nowhere, unless it is bound for the RIP track.
    add_car("BOXCAR", "SVR", "2002", " 12", "ABC", rip ? "DEF" : c.code, "  ", "YL", " ");
    // Prints without the set-up codes, so the expected text can begin with the railroad name.
    test_keys_type("i");
    print_customer_status_report();
    std::string expected = report_heading_lines + "   MILLTON" + std::string(68, '=') + "\r\n" +
                           "Delta Paper Co.        " + c.code + " " + c.entry;
    // Print jobs pile up over the loop; the newest belongs to this case.
    EXPECT_EQ(test_printer_jobs().back(), expected) << c.name;
  }
}

// A station is compared only with the one just before it, so MILLTON gets a second heading after
// RIVERS, and "millton" counts as a change because case matters. With capacity 0 and no cars, each
// location is just its name and code.
TEST_F(reports_test, EachChangeOfStationGetsItsHeading) {
  tables_reset();
  add_location("AAA", "MILLTON", "First", "0");
  add_location("BBB", "MILLTON", "Second", "0");
  add_location("CCC", "RIVERS", "Third", "0");
  add_location("DDD", "MILLTON", "Fourth", "0");
  add_location("EEE", "millton", "Fifth", "0");
  test_keys_type("i");
  print_customer_status_report();
  const std::string bar(68, '=');
  const std::string& printed = test_printer_jobs().back();
  // Starts at the first station heading, leaving out the report's own title lines.
  std::string locations = printed.substr(printed.find("   MILLTON"));
  EXPECT_EQ(locations, "   MILLTON" + bar + "\r\n" + "First                  AAA \r\n" +
                           "Second                 BBB \r\n" + "   RIVERS " + bar + "\r\n" +
                           "Third                  CCC \r\n" + "   MILLTON" + bar + "\r\n" +
                           "Fourth                 DDD \r\n" + "   millton" + bar + "\r\n" +
                           "Fifth                  EEE \r\n");
}

TEST_F(reports_test, TheReportGoesToScreenPrinterAndRunLogWithItsHeadingCodes) {
  load_small_railroad_with_cars();
  ASSERT_TRUE(open_run_log());
  // The blank accepts the print with its set-up codes.
  test_keys_type(" ");
  print_customer_status_report();
  close_run_log();
  const std::string bar(68, '=');
  std::string body =
      "                waybill number & status code\\carnumber\r\n"
      "   MILLTON" +
      bar + "\r\n" + "Acme Feed Mill         ABC   1DS\\1004   " + cells(3, empty_cell) + "\r\n" +
      "Delta Paper Co.        DEF   1DR\\1003     1DR\\1005   " + cells(2, empty_cell) + "\r\n" +
      indent + cells(2, empty_cell) + "\r\n" + "   RIVERS " + bar + "\r\n" +
      "Gulf Oil Terminal      GHI " + cells(2, empty_cell) + "\r\n" + "   EAST   " + bar + "\r\n" +
      "Off-line East          XOF   3XS\\7001     2XR\\503    \r\n" + "   YARD   " + bar + "\r\n" +
      "Repair track           RIP    --\\1008   " + cells(3, empty_cell) + "\r\n" + indent +
      cells(4, empty_cell) + "\r\n" + indent + cells(4, empty_cell) + "\r\n" + indent + empty_cell +
      "\r\n";
  std::string name = "SMALL VALLEY RAILWAY\r\n";
  std::string title = "CUSTOMER STATUS REPORT #84   06-15-2026\r\n";
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  // Code 3 comes before the railroad name and code 4 before the column line, each as a line of its
  // own in the printer's bytes.
  EXPECT_EQ(test_printer_jobs()[0], railroad_name_data.printer_setup_codes[3] + "\r\n" + name +
                                        title + railroad_name_data.printer_setup_codes[4] + "\r\n" +
                                        body);
  std::string log = test_read_file("RUNTIME.LOG");
  // The log is compared without the codes, and only at its end, so anything logged before the
  // report makes no difference.
  EXPECT_EQ(log.substr(log.size() - (name + title + body).size()), name + title + body);
  EXPECT_FALSE(printer_copy_flag);
  // The report is longer than the screen, so its last row ends up at row 23 after scrolling. The
  // trailing blank of the cell is trimmed, hence the 12 characters.
  EXPECT_EQ(test_screen_row_trimmed(23), indent + empty_cell.substr(0, 12));
}

// Declining returns before the records are begun and before the printer copy is switched on, so
// there is nothing to undo.
TEST_F(reports_test, NoPrintSkipsTheWholeReport) {
  load_small_railroad_with_cars();
  test_keys_type("N");
  print_customer_status_report();
  EXPECT_EQ(test_printer_bytes(), "");
  EXPECT_FALSE(printer_copy_flag);
  // An empty row below the prompt shows that the report did not go to the screen either.
  EXPECT_EQ(test_screen_row_trimmed(17), "");
}

}  // namespace
