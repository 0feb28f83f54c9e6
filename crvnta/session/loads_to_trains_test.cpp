/*
 * Runs the adding of loads over cars that meet each outcome: added to a local or an outbound
 * interchange, rejected, not running, cancelled or passed over. The expected car lines are built
 * before the phase runs, and the printed and displayed text is made from them, so table, printer
 * and screen are held against one source. A second test calls the train summary by itself.
 */
#include "crvnta/testing/session_test_fixture.h"

namespace {

using loads_to_trains = session_test;

TEST_F(loads_to_trains, EachYardLoadIsAddedRejectedKeptOrEmptied) {
  add_train(1, "LOC1", 10, train_local);
  add_train(2, "OUT2", 10, train_outbound_interchange);
  add_train(3, "IN3 ", 10, train_inbound_interchange);
  add_train(4, "NOAC", 10, train_local, run_no_action);
  add_train(5, "CANC", 10, train_local, run_cancel);
  add_train(6, "DEAD", 0, train_local, run_cannot);
  const int aaa = add_location("AAA", 2, 1);
  add_location("BBB", 0, 1);
  const int out = add_location("OUT", 5, 2);
  add_location("NOA", 5, 4);
  add_location("CAN", 5, 5);
  add_location("DED", 5, 6);
  // If the phase did not clear this count, car 1 would already be rejected, since a capacity of 2
  // is not above 5.
  location_table[aaa].setouts_today = 5;  // left from an earlier session: counted afresh
  local_setouts = pickups = outbound_interchange_cars = 9;
  train_table[3].train_car_count = 4;

  struct {
    const char* status;
    const char* consignee;
    const char* interim_after;
    const char* status_after;
    const char* train_after;
    const char* suffix;  // empty: no line
  } cases[] = {
      {"YL", "AAA", "SL", "YL", "1", " added to LOC1"},
      {"DR", "AAA", "  ", "DR", " ", ""},  // not a yard load: passed over
      {"YL", "AAA", "SL", "YL", "1", " added to LOC1"},
      {"YL", "AAA", "  ", "YL", " ", "rejected, customer track is full"},  // capacity 2
      {"YL", "BBB", "  ", "YL", " ", "rejected, customer track is full"},  // capacity 0
      {"YL", "OUT", "XL", "YL", "2", " added to OUT2"},
      {"YL", "NOA", "  ", "YL", " ", " not running today"},
      {"YL", "CAN", "  ", "YE", " ", " cancelled"},
      {"YL", "ZZZ", "  ", "YL", " ", " not running today"},  // unknown consignee
      {"YL", "DED", "SL", "YL", "6", " added to DEAD"},      // cannot run, yet takes loads
  };
  for (const auto& c : cases) add_car("BOX", c.status, "SHP", c.consignee, " 12");
  // Cars are numbered from 1, so entry 0 stays unused.
  std::string expected[std::size(cases) + 1];
  for (int i = 1; i <= car_count; ++i) {
    const auto& c = cases[i - 1];
    // Among these cases only the cancelled load changes its status, and emptying it also blanks
    // waybill and shipper.
    const bool emptied = std::string(c.status_after) != c.status;
    expected[i] = car_text(i, emptied ? "   " : " 12", emptied ? "   " : "SHP", c.consignee,
                           c.interim_after, c.status_after, c.train_after);
  }
  printer_copy_flag = true;  // the printed copy holds every emitted line whole
  add_loads_to_trains();
  std::string expected_lines, printed_lines;
  for (int i = 1; i <= car_count; ++i) {
    const auto& c = cases[i - 1];
    EXPECT_EQ(car_line(i), expected[i]) << "car " << i;
    if (*c.suffix) {
      std::string line = expected[i] + c.suffix;
      printed_lines += line + "\r\n";
      // The list ends at column 57 on the screen, because the train summary stands beside it from
      // column 58. A car line has 41 columns, so the rejection text of 32 would reach column 73
      // and is cut, while shorter lines are padded.
      line.resize(57, ' ');
      expected_lines += line + "\n";
    }
  }
  // The lines must follow one another without a gap, which also shows that the car passed over
  // printed nothing between its neighbours.
  EXPECT_NE(test_printer_bytes().find(printed_lines), std::string::npos) << test_printer_bytes();
  // Cars 1, 3 and 10 are the local setouts, and car 6 is the one for the interchange.
  EXPECT_EQ(local_setouts, 3);
  EXPECT_EQ(outbound_interchange_cars, 1);
  EXPECT_EQ(pickups, 0);
  EXPECT_EQ(location_table[aaa].setouts_today, 2);
  EXPECT_EQ(location_table[out].setouts_today, 1);
  const int counts[] = {0, 2, 1, 0, 0, 0, 1};
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(train_table[t].train_car_count, counts[t]) << t;

  EXPECT_EQ(test_screen_row(2).substr(27, 26), "Adding LOADS to the trains");
  std::string shown;
  // Ten cars give nine lines, starting at row 4.
  for (int r = 4; r < 4 + 9; ++r) shown += test_screen_row(r).substr(0, 57) + "\n";
  EXPECT_EQ(shown, expected_lines);
  // the summary: every train with a code, from row 6, column 58, blue on white
  EXPECT_EQ(test_screen_row(6).substr(57, 21), "LOC1 train has 2 cars");
  EXPECT_EQ(test_screen_row(7).substr(57, 21), "OUT2 train has 1 cars");
  EXPECT_EQ(test_screen_row(8).substr(57, 21), "IN3  train has 0 cars");
  EXPECT_EQ(test_screen_row(11).substr(57, 21), "DEAD train has 1 cars");
  EXPECT_EQ(test_cell_back(6, 58), colour_white);
  EXPECT_EQ(test_cell_text(6, 58), colour_blue);
}

// A train without a code takes no row: train 5 follows train 2 directly on row 7, and row 8 stays
// empty.
TEST_F(loads_to_trains, TrainSummarySkipsTrainsWithoutCode) {
  add_train(2, "TWO ", 10, train_local);
  add_train(5, "FIVE", 10, train_local);
  train_table[5].train_car_count = 12;
  train_summary();
  EXPECT_EQ(rows(6, 8), std::string(57, ' ') + "TWO  train has 0 cars\n" + std::string(57, ' ') +
                            "FIVE train has 12 cars\n\n");
}

}  // namespace
