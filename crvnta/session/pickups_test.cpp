/*
 * Checks the two pickup steps in the order they depend on: priority_pickups sets the car marks
 * that random_pickups reads, and both add to the one pickups count that is held against
 * return_size. The tests set that limit, the local setouts and the counts at each location by
 * hand, then look at interim statuses, counts and messages. Where the drawn car decides the
 * result, the generator is seeded twice so that the draw is known beforehand.
 */
#include "crvnta/testing/session_test_fixture.h"

namespace {

class pickups_phase : public session_test {
 protected:
  // Trains 1 to 4 are locals, one for each run state: running, no action, cancelled and cannot
  // run. Train 5 is an outbound interchange, there to show that its setout count survives the
  // pickups.
  void SetUp() override {
    session_test::SetUp();
    add_train(1, "LOC1", 10, train_local);
    add_train(2, "NOAC", 10, train_local, run_no_action);
    add_train(3, "CANC", 10, train_local, run_cancel);
    add_train(4, "DEAD", 0, train_local, run_cannot);
    add_train(5, "OUT5", 10, train_outbound_interchange);
  }
  // Sets the two counts whose sum is compared with the track capacity. Adding cars to the table
  // does not change them, so a test has to keep them in step with its cars itself.
  static void stand(int location, int cars, int setouts) {
    location_table[location].cars_on_track = cars;
    location_table[location].setouts_today = setouts;
  }
};

TEST_F(pickups_phase, OverfullTracksGiveUpCarsInTableOrderThenRandomTakesTheRest) {
  const int aaa = add_location("AAA", 3, 1);
  const int zer = add_location("ZER", 0, 1);
  // These three tracks each hold one car at capacity 0 and so overflow, yet their cars must stay
  // because the trains serving them do not run.
  const int noa = add_location("NOA", 0, 2);
  const int cnc = add_location("CNC", 0, 3);
  const int ded = add_location("DED", 0, 4);
  const int bbb = add_location("BBB", 9, 1);
  stand(aaa, 4, 1);  // four standing (the RIP car counts at the RIP track), one set out
  stand(zer, 2, 0);
  stand(noa, 1, 0);
  stand(cnc, 1, 0);
  stand(ded, 1, 0);
  stand(bbb, 1, 0);
  struct {
    const char* status;
    const char* shipper;
    const char* consignee;
    const char* priority;  // interim after the priority step
    const char* random;    // after the random step takes every candidate
  } cases[] = {
      {"DS", "AAA", "XXX", "PL", "PL"},  // 4 + 1 > 3
      {"DR", "XXX", "AAA", "PE", "PE"},  // 3 + 1 > 3
      {"DS", "AAA", "XXX", "  ", "PL"},  // 2 + 1 fits: a candidate
      {"DR", "XXX", "AAA", "  ", "PE"},
      {"DS", "ZER", "XXX", "PL", "PL"},  // capacity 0: every car goes
      {"DR", "XXX", "ZER", "PE", "PE"},
      {"DS", "NOA", "XXX", "  ", "  "},  // trains that do not run take nothing
      {"DS", "CNC", "XXX", "  ", "  "},
      {"DS", "DED", "XXX", "  ", "  "},
      {"DS", "BBB", "XXX", "  ", "PL"},
      {"YE", "AAA", "AAA", "  ", "  "},  // not at a customer
      {"DS", "AAA", "RIP", "  ", "  "},  // on the RIP track
      {"DR", "AAA", "ZZZ", "  ", "  "},  // unknown customer
  };
  for (const auto& c : cases) add_car("BOX", c.status, c.shipper, c.consignee, " 12");
  local_setouts = 1;
  return_size = 100;  // more than there are candidates
  train_table[1].train_car_count = 5;
  train_table[5].train_car_count = 3;
  printer_copy_flag = true;

  priority_pickups();
  for (int i = 1; i <= car_count; ++i)
    EXPECT_EQ(car_status_table[i].interim_status.str(), cases[i - 1].priority) << "car " << i;
  EXPECT_EQ(pickups, 4);
  EXPECT_EQ(train_table[1].train_car_count, 4);  // locals count only their pickups
  EXPECT_EQ(train_table[5].train_car_count, 3);  // the others keep their setouts
  EXPECT_EQ(location_table[aaa].cars_on_track, 2);
  EXPECT_EQ(location_table[zer].cars_on_track, 0);
  EXPECT_EQ(test_screen_row(2).substr(17, 23), "MARKING CARS FOR PICKUP");
  // The last column of a car line is blank and the screen row is trimmed, so 40 columns are
  // compared.
  EXPECT_EQ(test_screen_row_trimmed(4),
            car_text(1, " 12", "AAA", "XXX", "PL", "DS", "1").substr(0, 40));
  EXPECT_NE(test_printer_bytes().find("\r 4 cars picked up to prevent track overflow\r\n"),
            std::string::npos);

  // The seed does not affect the outcome here: the return size is out of reach, so the loop ends
  // when no car has mark 0, after cars 3, 4 and 10 have brought the count from 4 to 7.
  random_seed(7);
  random_pickups();
  for (int i = 1; i <= car_count; ++i) {
    EXPECT_EQ(car_status_table[i].interim_status.str(), cases[i - 1].random) << "car " << i;
    const bool picked = std::string(cases[i - 1].random) != "  ";
    EXPECT_EQ(car_status_table[i].train_number.str(), picked ? "1" : " ") << "car " << i;
  }
  EXPECT_EQ(pickups, 7);  // no car twice: the priority pickups are not drawn again
  EXPECT_EQ(train_table[1].train_car_count, 7);
  EXPECT_NE(test_printer_bytes().find("\r Finding Random Cars\r\n"), std::string::npos);
  EXPECT_NE(test_printer_bytes().find("\r 7 cars picked up \r\n"), std::string::npos);
}

// Without local setouts priority_pickups returns before it touches the window, the train counts or
// the marks; otherwise the car at ZER would go, as 1 exceeds capacity 0. With a return size of 0
// the random step does not enter its loop, so it does not read marks that were not set.
TEST_F(pickups_phase, NoLocalSetoutsNoPickupsAtAll) {
  const int zer = add_location("ZER", 0, 1);
  stand(zer, 1, 0);
  const int car = add_car("BOX", "DS", "ZER");
  local_setouts = 0;
  return_size = 0;
  train_table[1].train_car_count = 2;
  test_keys_idle(0);
  priority_pickups();
  EXPECT_EQ(test_screen_dump(), std::string(24, '\n'));  // nothing shown
  EXPECT_EQ(train_table[1].train_car_count, 2);
  random_pickups();
  EXPECT_EQ(car_status_table[car].interim_status.str(), "  ");
  EXPECT_EQ(pickups, 0);
  // On the screen a carriage return starts a new row, which leaves rows 1 and 3 empty.
  EXPECT_EQ(rows(1, 4), "\n Finding Random Cars\n\n 0 cars picked up\n");
}

// Both ZER cars go, as 2 and then 1 exceed capacity 0. That makes pickups equal to the return
// size, so the random loop is not entered although the BBB car is a candidate.
TEST_F(pickups_phase, PriorityPickupsReachingTheReturnSizeLeaveNothingToDraw) {
  const int zer = add_location("ZER", 0, 1);
  const int bbb = add_location("BBB", 9, 1);
  stand(zer, 2, 0);
  stand(bbb, 1, 0);
  add_car("BOX", "DS", "ZER");
  add_car("BOX", "DS", "ZER");
  const int spare = add_car("BOX", "DS", "BBB");
  local_setouts = 4;
  return_size = 2;
  priority_pickups();
  random_pickups();
  EXPECT_EQ(pickups, 2);
  EXPECT_EQ(car_status_table[spare].interim_status.str(), "  ");
}

TEST_F(pickups_phase, RandomWalkTakesTheFirstCandidateFromTheDrawnCar) {
  const int bbb = add_location("BBB", 9, 1);
  stand(bbb, 3, 0);
  // candidates at 2, 5 and 6 among eight cars: a draw of 7 or 8 wraps round to car 2
  const char* statuses[] = {"YE", "DS", "YE", "YL", "DS", "DS", "YE", "YL"};
  for (const char* status : statuses) add_car("BOX", status, "BBB");
  for (int seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    for (int c = 1; c <= car_count; ++c) {
      car_status_table[c].interim_status.clear();
      car_status_table[c].train_number.clear();
    }
    pickups = 0;
    // With zero here priority_pickups would return before renewing the marks, and the car taken
    // for the previous seed would stay excluded. It picks up nothing itself, since 3 cars fit a
    // track for 9.
    local_setouts = 1;
    stand(bbb, 3, 0);
    priority_pickups();
    random_seed(seed);
    // Drawing once here and seeding again gives random_pickups the same first number. A start of 3
    // walks over 4 to car 5; a start of 7 passes 7, 8 and 1 and stops at car 2.
    const int start = random_draw(car_count);
    const int expected = start <= 2 || start > 6 ? 2 : start <= 5 ? 5 : 6;
    random_seed(seed);
    // One pickup ends the loop, so exactly one car may show PL.
    return_size = 1;
    random_pickups();
    for (int c = 1; c <= car_count; ++c)
      EXPECT_EQ(car_status_table[c].interim_status.str(), c == expected ? "PL" : "  ") << c;
  }
}

}  // namespace
