#include "crvnta/testing/session_test_fixture.h"

namespace {

using yard_scan = session_test;

TEST_F(yard_scan, SettlesEveryCarAndCountsTheYardLoadsPerTrain) {
  add_train(1, "LOC1", 10, 1);
  add_train(2, "OUT2", 10, 2);
  add_train(3, "IN3 ", 10, 3);
  add_location("AAA", 5, 1);
  add_location("BBB", 5, 2);
  struct {
    const char* status;
    const char* shipper;
    const char* consignee;
    // after the scan
    const char* waybill;
    const char* shipper_after;
    const char* status_after;
    bool listed;
  } cases[] = {
      // a yard load for train 1, with an old move and train#: cleared, listed, counted
      {"YL", "BBB", "AAA", "  1", "BBB", "YL", true},
      // a yard empty keeps its consignee, loses waybill and shipper
      {"YE", "BBB", "AAA", "   ", "   ", "YE", false},
      // no consignee: "YE" whatever its status, emptied
      {"YL", "BBB", "   ", "   ", "   ", "YE", false},
      {"DS", "BBB", "   ", "   ", "   ", "YE", false},
      // the RIP track: "--", not emptied, not listed
      {"YL", "BBB", "RIP", "  5", "BBB", "--", false},
      // cars standing elsewhere keep their status
      {"DS", "AAA", "BBB", "  6", "AAA", "DS", false},
      {"XR", "AAA", "BBB", "  7", "AAA", "XR", false},
      // a yard load for train 2, and one for a customer no longer known: listed, not counted
      {"YL", "AAA", "BBB", "  8", "AAA", "YL", true},
      {"YL", "AAA", "ZZZ", "  9", "AAA", "YL", true},
      // codes compare exactly: "rip" is not the RIP track
      {"YL", "AAA", "rip", " 10", "AAA", "YL", true},
  };
  for (const auto& c : cases) {
    const int n = car_count + 1;
    std::string waybill = std::to_string(n);
    waybill.insert(0, 3 - waybill.size(), ' ');
    add_car("BOX", c.status, c.shipper, c.consignee, waybill, "SL", n % 2 ? "1" : "0");
  }
  std::string expected[std::size(cases) + 1];
  for (int i = 1; i <= car_count; ++i) {
    const auto& c = cases[i - 1];
    expected[i] = car_text(i, c.waybill, c.shipper_after, c.consignee, "  ", c.status_after, " ");
  }
  find_loads_in_yard();

  std::string listed;
  for (int i = 1; i <= car_count; ++i) {
    EXPECT_EQ(car_line(i), expected[i]) << "car " << i;
    if (cases[i - 1].listed) listed += expected[i].substr(0, 38) + "\n";
  }
  EXPECT_EQ(train_table[1].train_car_count, 1);
  EXPECT_EQ(train_table[2].train_car_count, 1);
  EXPECT_EQ(train_table[3].train_car_count, 0);

  EXPECT_EQ(test_screen_row(2).substr(27, 25), "Finding LOADS in the Yard");
  EXPECT_EQ(test_cell_text(2, 28), colour_yellow);
  // the list starts below the heading, one line per yard load, in table order
  EXPECT_EQ(rows(4, 8), listed + "\n");
}

TEST_F(yard_scan, NoYardLoadLeavesEveryTrainAtZero) {
  add_train(1, "LOC1", 10, 1);
  add_location("AAA", 5, 1);
  add_car("BOX", "DR", "AAA", "AAA", "  1");
  train_table[1].train_car_count = 7;
  find_loads_in_yard();
  EXPECT_EQ(train_table[1].train_car_count, 0);
  EXPECT_EQ(test_screen_row_trimmed(4), "");
}

}  // namespace
