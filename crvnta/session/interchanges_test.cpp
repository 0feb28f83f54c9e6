/*
 * Checks the return of off-line cars and the run of the trains. Each test builds trains, locations
 * and cars through the session_test fixture, one car per entry of a case table, so car i belongs
 * to cases[i - 1]. It then runs one phase and compares the car table and the end of the printed
 * copy with what the cases foretell.
 */
#include "crvnta/testing/session_test_fixture.h"

namespace {

using interchanges = session_test;

// An XS car is looked up by its shipper and an XR car by its consignee, and the train after the
// outbound one must run. For car 1, XAA gives train 4, so it returns on train 5; looking up LOC
// instead would give train 1 and then train 2.
TEST_F(interchanges, OffLineCarsComeBackOnlyOnARunningInbound) {
  add_train(1, "LOC1", 10, train_local);
  add_train(2, "OUT2", 10, train_outbound_interchange);
  add_train(3, "IN3 ", 10, train_inbound_interchange, run_no_action);
  add_train(4, "OUT4", 10, train_outbound_interchange);
  add_train(5, "IN5 ", 10, train_inbound_interchange);
  add_train(10, "OUTX", 10, train_outbound_interchange);
  add_location("XAA", 9, 4);
  add_location("XBB", 9, 2);
  add_location("XCC", 9, 10);
  add_location("LOC", 9, 1);
  struct {
    const char* status;
    const char* shipper;
    const char* consignee;
    const char* interim;
    const char* interim_after;
    const char* train_after;
  } cases[] = {
      {"XS", "XAA", "LOC", "  ", "PL", "5"},  // back loaded on train 5
      {"XR", "LOC", "XAA", "  ", "PE", "5"},  // back empty
      {"XS", "XBB", "LOC", "  ", "  ", " "},  // its inbound does not run today
      {"XR", "LOC", "XBB", "  ", "  ", " "},
      {"XS", "XZZ", "LOC", "  ", "  ", " "},  // its customer is gone from the location file
      {"XR", "LOC", "XCC", "  ", "  ", " "},  // an outbound in the last position has no inbound
      {"YE", "XAA", "LOC", "XE", "XE", "4"},  // sent out today: not back today
      {"DS", "XAA", "LOC", "  ", "  ", " "},
  };
  for (const auto& c : cases) {
    // The car sent out today still has status YE, so the phase passes it over and it must keep XE
    // and train 4.
    add_car("BOX", c.status, c.shipper, c.consignee, " 12", c.interim,
            std::string(c.interim) == "XE" ? "4" : " ");
  }
  local_setouts = outbound_interchange_cars = pickups = 0;
  printer_copy_flag = true;
  old_interchanges_become_new_inbounds();
  std::string listed;
  for (int i = 1; i <= car_count; ++i) {
    const auto& c = cases[i - 1];
    EXPECT_EQ(car_status_table[i].interim_status.str(), c.interim_after) << "car " << i;
    EXPECT_EQ(car_status_table[i].train_number.str(), c.train_after) << "car " << i;
    // A line is emitted only for a car that was assigned, so a car whose interim status stays the
    // same adds nothing to the expected list.
    if (std::string(c.interim) != c.interim_after) listed += car_line(i) + "\r\n";
  }
  EXPECT_EQ(train_table[5].train_car_count, 2);
  EXPECT_EQ(train_table[1].train_car_count, 0);
  EXPECT_EQ(local_setouts + outbound_interchange_cars + pickups, 0);  // arrivals count in none
  EXPECT_EQ(test_screen_row(2).substr(21, 36), "OLD INTERCHANGES become NEW INBOUNDS");
  EXPECT_EQ(test_printer_bytes().substr(test_printer_bytes().size() - listed.size()), listed);
}

// The interim status alone decides the new status: PL gives YL from DS as well as from XS, and a
// blank one leaves the car as it was.
TEST_F(interchanges, RunningTheTrainsMovesEveryCarOneStep) {
  struct {
    const char* interim;
    const char* status;
    const char* status_after;
    bool emptied;
  } cases[] = {
      {"SE", "YE", "DS", false}, {"SL", "YL", "DR", false}, {"PE", "DR", "YE", true},
      {"PL", "DS", "YL", false}, {"XE", "YE", "XS", false}, {"XL", "YL", "XR", false},
      {"  ", "DR", "DR", false}, {"  ", "--", "--", false}, {"PE", "XR", "YE", true},
      {"PL", "XS", "YL", false},
  };
  for (const auto& c : cases) add_car("BOX", c.status, "SHP", "CON", " 12", c.interim, "3");
  printer_copy_flag = true;
  run_the_trains();
  std::string listed;
  for (int i = 1; i <= car_count; ++i) {
    const auto& c = cases[i - 1];
    // Only PE empties a car, which blanks its waybill and shipper but leaves the consignee.
    // Interim status and train stay on the line after the run.
    const std::string expected = car_text(i, c.emptied ? "   " : " 12", c.emptied ? "   " : "SHP",
                                          "CON", c.interim, c.status_after, "3");
    EXPECT_EQ(car_line(i), expected) << "car " << i;
    listed += expected + "\r\n";
  }
  EXPECT_EQ(test_screen_row(2).substr(20, 38), "RUN THE TRAINS (new CAR STATUS record)");
  EXPECT_EQ(test_printer_bytes().substr(test_printer_bytes().size() - listed.size()), listed);
}

}  // namespace
