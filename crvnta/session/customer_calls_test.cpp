/*
 * Runs the customer call phase on a small railroad built in memory and checks what it prints, what
 * it shows and what it changes in the tables. The fixture gives the shippers trains in different
 * run states, so that a test picks an outcome by its choice of shipper. Tests add waybills and
 * cars, script the keys and then start the phase. Most wording is checked in the printed copy,
 * which gathers all output of a test; the layout is checked on the screen.
 */
#include "crvnta/console/number_text.h"
#include "crvnta/testing/session_test_fixture.h"

namespace {

// The third value of a train is its capacity. The second and third of a location are its track
// capacity and the train that serves it, so SHA takes two cars from train 1.
class customer_calls : public session_test {
 protected:
  void SetUp() override {
    session_test::SetUp();
    add_train(1, "LOC1", 3, train_local);
    add_train(2, "OUT2", 5, train_outbound_interchange);
    add_train(3, "IN3 ", 5, train_inbound_interchange);
    add_train(4, "NOAC", 5, train_local, run_no_action);
    add_train(5, "CANC", 5, train_local, run_cancel);
    // Its run state is neither of the two that call_rejection turns away, so it is the capacity of
    // 0 that rejects the call.
    add_train(6, "ZERO", 0, train_local, run_cannot);
    sha = add_location("SHA", 2, 1);
    sho = add_location("SHO", 5, 2);
    add_location("SHN", 5, 4);
    add_location("SHC", 5, 5);
    add_location("SHZ", 5, 6);
    // With one place and one setout already counted, the track test 1 <= 1 rejects any call that
    // gets past the train tests.
    full = add_location("FUL", 1, 1);
    location_table[full].setouts_today = 1;  // a load set out there today
    add_location("CON", 9, 1);
    printer_copy_flag = true;  // the printed copy keeps what the cleared window no longer shows
  }
  /// Runs the phase with `calls` calls and no single stepping.
  static void run_calls(int calls) {
    railroad_name_data.customer_calls_per_session = calls;
    // Answers the opening key wait. Since it is not the space bar, stepping is off and the calls
    // ask for no further key.
    test_keys_type("x");
    accept_customer_calls();
  }
  /// Whether the printed copy holds `text` after the mark.
  bool printed(const std::string& text) const {
    // The search starts at the mark because the printed copy keeps the output of earlier runs in
    // the same test.
    return test_printer_bytes().find(text, printed_mark) != std::string::npos;
  }
  int sha = 0, sho = 0, full = 0;
  size_t printed_mark = 0;
};

// The cases follow the order of the tests in call_rejection. ZZZ is no known location, so its
// train is 0 and the call reads as not running today. Train 1 holds three cars: with 3 aboard even
// FUL is told that the train is full, and only with 2 does the track test get its turn.
TEST_F(customer_calls, RejectionsInTheirOrder) {
  struct {
    const char* shipper;
    int train_one_cars;  // cars already on train 1
    const char* line;
  } cases[] = {
      {"SHN", 0,
       "Waybill #1  ; Cartype BOX    ; Shipper is SHN;  Trn # 4\r"
       "       Rejected, not running today\r\n"},
      {"ZZZ", 0,
       "Waybill #1  ; Cartype BOX    ; Shipper is ZZZ;  Trn # 0\r"
       "       Rejected, not running today\r\n"},
      {"SHC", 0,
       "Waybill #1  ; Cartype BOX    ; Shipper is SHC;  Trn # 5\r"
       "       Rejected, train is cancelled\r\n"},
      {"SHZ", 0,
       "Waybill #1  ; Cartype BOX    ; Shipper is SHZ;  Trn # 6\r"
       "        Rejected, train is full\r\n"},
      {"SHA", 3,
       "Waybill #1  ; Cartype BOX    ; Shipper is SHA;  Trn # 1\r"
       "        Rejected, train is full\r\n"},
      // the train test comes before the track test
      {"FUL", 3,
       "Waybill #1  ; Cartype BOX    ; Shipper is FUL;  Trn # 1\r"
       "        Rejected, train is full\r\n"},
      {"FUL", 2,
       "Waybill #1  ; Cartype BOX    ; Shipper is FUL;  Trn # 1\r"
       "          Rejected, FUL customer is full\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shipper);
    // Leaves a single waybill in the table, so the draw cannot pick another.
    waybill_count = 0;
    add_waybill(c.shipper, "BOX", "CON");
    car_count = 0;
    const int car = add_car("BOX", "YE");
    train_table[1].train_car_count = c.train_one_cars;
    printed_mark = test_printer_bytes().size();
    run_calls(1);
    EXPECT_TRUE(printed(std::string("call#  1\r\n") + c.line)) << test_printer_bytes();
    EXPECT_FALSE(printed("need a "));
    // A fitting car stands ready in every case, so its blank status shows that the rejection came
    // before the search for a car.
    EXPECT_EQ(car_status_table[car].interim_status.str(), "  ");
    EXPECT_EQ(train_table[1].train_car_count, c.train_one_cars);
    // The loop counter is shared state and ends one past the number of calls.
    EXPECT_EQ(call_number, 2);
  }
}

// Each of the first five cars fails one condition of mark_candidates and meets the others, so
// dropping a condition there would raise the count above 1.
TEST_F(customer_calls, OnlyAFittingYardEmptyIsACandidate) {
  add_waybill("SHA", "BOX", "CON");
  add_car("BOXCAR", "YE");                          // type differs in its later characters
  add_car("BOX", "YL");                             // not an empty in the yard
  add_car("BOX", "YE", "   ", "   ", "   ", "SE");  // already moving today
  add_car("BOX", "YE", "   ", "RIP");               // on the RIP track
  add_car("box", "YE");                             // case counts
  const int fit = add_car("BOX", "YE");
  run_calls(1);
  EXPECT_TRUE(
      printed("Waybill #1  ; Cartype BOX    ; Shipper is SHA;  Trn # 1\r\n"
              "need a BOX    - found 1 empty BOX     cars- \r\n" +
              car_text(fit, "1  ", "SHA", "CON", "SE", "YE", " ") + "\r\n"))
      << test_printer_bytes();
  // The table now has train 1, while the printed line above still has a blank there: the car line
  // is emitted before the car is assigned to its train.
  EXPECT_EQ(car_line(fit), car_text(fit, "1  ", "SHA", "CON", "SE", "YE", "1"));
  for (int c = 1; c < fit; ++c) EXPECT_EQ(car_status_table[c].waybill_number.str(), "   ");
  // take_candidate clears the marks as it goes through the whole table, beyond the chosen car too.
  for (int c = 1; c <= car_count; ++c) EXPECT_EQ(car_mark[c], 0);
  EXPECT_EQ(location_table[sha].setouts_today, 1);
  EXPECT_EQ(train_table[1].train_car_count, 1);
  EXPECT_EQ(local_setouts, 1);
  EXPECT_EQ(outbound_interchange_cars, 0);
  EXPECT_TRUE(
      printed("\r   OUTBOUND local train(s) are complete,\r\n   setout 1 cars\r\n"
              "\r   OUTBOUND interchange(s) are complete\r\n   total 0 cars\r\n"));
}

// The search result continues the "need a" text on the same line, since that text is emitted
// without a line end.
TEST_F(customer_calls, NoCandidateIsUnableToFind) {
  add_waybill("SHA", "TANK", "CON");
  add_car("BOX", "YE");
  run_calls(1);
  EXPECT_TRUE(printed("need a TANK   - unable to find TANK   \r\n"));
  EXPECT_EQ(local_setouts, 0);
}

// SHO is served by train 2, an outbound interchange, so the status is XE instead of SE and the car
// counts towards the other total.
TEST_F(customer_calls, OutboundInterchangeShipperGetsAnXeCar) {
  add_waybill("SHO", "BOX", "CON");
  const int car = add_car("BOX", "YE");
  run_calls(1);
  EXPECT_EQ(car_line(car), car_text(car, "1  ", "SHO", "CON", "XE", "YE", "2"));
  EXPECT_EQ(outbound_interchange_cars, 1);
  EXPECT_EQ(local_setouts, 0);
  EXPECT_EQ(location_table[sho].setouts_today, 1);
  EXPECT_TRUE(
      printed("   setout 0 cars\r\n\r   OUTBOUND interchange(s) are complete\r\n"
              "   total 1 cars\r\n"));
}

// At the third call train 1 has 2 of its 3 places taken and passes, but SHA's track has 2 of 2, so
// it is the track that rejects.
TEST_F(customer_calls, LaterCallsSeeTheCountsOfEarlierOnes) {
  add_waybill("SHA", "BOX", "CON");  // SHA holds two cars
  for (int i = 0; i < 4; ++i) add_car("BOX", "YE");
  run_calls(3);
  EXPECT_EQ(location_table[sha].setouts_today, 2);
  EXPECT_EQ(local_setouts, 2);
  EXPECT_TRUE(
      printed("call#  3\r\nWaybill #1  ; Cartype BOX    ; Shipper is SHA;  Trn # 1\r"
              "          Rejected, SHA customer is full\r\n"));
  EXPECT_EQ(call_number, 4);
}

// Makes the two draws beforehand from the same seed, then seeds again and lets the phase repeat
// them. This works only while the phase draws the waybill first, the car second and nothing in
// between.
TEST_F(customer_calls, DrawsTheWaybillThenTheKthCandidate) {
  for (const char* shipper : {"SHA", "CON", "SHO", "SHA", "CON"})
    add_waybill(shipper, "BOX", "CON");
  for (int i = 0; i < 6; ++i) add_car("BOX", "YE");
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // Undoes the last round, so that all six cars are candidates again and the k-th candidate is
    // car k.
    for (int c = 1; c <= car_count; ++c) {
      car_status_table[c].interim_status.clear();
      car_status_table[c].train_number.clear();
    }
    // Without these resets train 1, which serves four of the five waybills, would fill up after
    // three rounds and reject the call.
    for (int t = 1; t <= train_count; ++t) train_table[t].train_car_count = 0;
    for (int l = 1; l <= location_count; ++l) location_table[l].setouts_today = 0;
    random_seed(seed);
    const int waybill = random_draw(waybill_count);
    const int k = random_draw(car_count);  // every car is a candidate
    random_seed(seed);
    run_calls(1);
    // Only the third waybill has SHO as its shipper, and so the outbound interchange.
    EXPECT_EQ(car_status_table[k].interim_status.str(), waybill == 3 ? "XE" : "SE");
    EXPECT_EQ(number_value(car_status_table[k].waybill_number.view()), waybill);
  }
}

TEST_F(customer_calls, AnEmptyWaybillTableGivesEmptyCallsThatAreRejected) {
  add_car("BOX", "YE");
  run_calls(2);
  EXPECT_TRUE(
      printed("call#  2\r\nWaybill #; Cartype ; Shipper is ;  Trn # 0\r"
              "       Rejected, not running today\r\n"))
      << test_printer_bytes();
  EXPECT_EQ(test_printer_bytes().find('\0'), std::string::npos);
}

// A negative number of calls must act like zero: the loop body does not run and call_number stays
// at 1.
TEST_F(customer_calls, NoCallsShowsTheSummaryAtOnce) {
  add_waybill("SHA", "BOX", "CON");
  add_car("BOX", "YE");
  random_seed(3);
  const double next = random_uniform();
  random_seed(3);
  run_calls(-2);
  EXPECT_FALSE(printed("call#"));
  EXPECT_EQ(call_number, 1);
  // Equal to the first number after seed 3, which a single draw during the phase would have used
  // up.
  EXPECT_EQ(random_uniform(), next);  // nothing drawn
  EXPECT_EQ(test_screen_row(6).substr(0, 40), "   OUTBOUND local train(s) are complete,");
}

// The fourth call runs without a key, and the closing asks for none either, because stepping has
// ended by then.
TEST_F(customer_calls, SingleStepWaitsForTheSpaceBarUntilAnotherKey) {
  add_waybill("SHA", "BOX", "CON");
  add_car("BOX", "YE");
  railroad_name_data.customer_calls_per_session = 4;
  // the space bar at the start, then at calls 1 and 2; another key at call 3 ends the stepping
  test_keys_type("   x");
  accept_customer_calls();
  EXPECT_EQ(test_keys_left(), 0u);
  EXPECT_FALSE(single_step_flag);
  EXPECT_EQ(call_number, 5);

  test_keys_type("q");  // any other key: no stepping, even when the programmer's menu set it
  single_step_flag = true;
  accept_customer_calls();
  EXPECT_FALSE(single_step_flag);
}

TEST_F(customer_calls, SingleStepWaitsAfterTheLastCallBeforeTheSummary) {
  add_waybill("SHA", "BOX", "CON");
  add_car("BOX", "YE");
  railroad_name_data.customer_calls_per_session = 2;
  std::string at_last_key;
  // Captures the screen as the fourth key is taken, which is the wait between the last call and
  // the closing summary.
  test_keys_on_take([&](size_t taken) {
    if (taken == 4) at_last_key = test_screen_row_trimmed(15) + "|" + test_screen_row_trimmed(16);
  });
  // the space bar at the start and at calls 1 and 2, then the key that leaves the last call
  test_keys_type("   x");
  accept_customer_calls();
  EXPECT_EQ(test_keys_left(), 0u);
  EXPECT_EQ(at_last_key.substr(0, 8), "call#  2");
  EXPECT_NE(at_last_key.find("Waybill #1  ; Cartype BOX    ; Shipper is SHA"), std::string::npos);
  EXPECT_EQ(test_screen_row_trimmed(6).substr(0, 40), "   OUTBOUND local train(s) are complete,");
}

// The texts can be checked after the phase has returned because rows 2, 4, 20 and 21 lie outside
// the window of rows 5 to 19 that the closing clears. Columns count from 1 and string positions
// from 0, so column 18 is position 17.
TEST_F(customer_calls, OpeningScreen) {
  railroad_name_data.customer_calls_per_session = 0;
  test_keys_idle(1);
  test_keys_type("x");
  // the scripted keys run out at the opening key wait if the screen is not waiting there
  accept_customer_calls();
  EXPECT_EQ(test_screen_row(2).substr(17, 36), "ACCEPTING CUSTOMER CALLS FOR EMPTIES");
  EXPECT_EQ(test_cell_text(2, 18), colour_yellow);
  EXPECT_EQ(test_screen_row(4).substr(17, 29), "     Match waybills with cars");
  EXPECT_EQ(test_screen_row(20).substr(49, 27), "<SPACE-BAR> to single step ");
  EXPECT_EQ(test_cell_text(20, 50), colour_yellow);
  EXPECT_EQ(test_screen_row(21).substr(49, 25), "any other key to continue");
}

}  // namespace
