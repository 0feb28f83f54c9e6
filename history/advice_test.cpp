// The advice on made-up histories: one customer track of 100 cars, so cars are per cent, and a
// number of local set-outs a session. Each case gives the bias, the sessions and the reason a
// user reads, worked out by hand from the rule (the tracks move by trend - bias x set-outs / 100
// a session).
#include "history/advice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

railroad_history made_up(const std::vector<int>& cars, int setouts) {
  railroad_history history;
  history.locations.push_back({"AAA", "TOWN", "A CUSTOMER", "LOC", 100, history_place::customer});
  history.locations.push_back({"BBB", "TOWN", "B CUSTOMER", "LOC", 0, history_place::customer});
  history.customer_capacity = 100;
  int number = 1;
  for (int c : cars) {
    history_session s;
    s.number = number++;
    s.customer_cars = c;
    s.local_setouts = setouts;
    s.local_pickups = setouts;  // as many back as out: sessions at bias 0
    s.cars_at = {c, 0};
    history.sessions.push_back(s);
  }
  return history;
}

TEST(advice, ABiasForEveryKindOfHistory) {
  struct advice_case {
    const char* name;
    std::vector<int> cars;
    int setouts;
    int bias;
    int sessions;
    const char* reason;
  };
  const advice_case cases[] = {
      {"at the target", {70, 70, 70, 70}, 20, 0, 3, "tracks steady at 70 %, at the target of 70 %"},
      {"filling towards it",
       {50, 55, 60, 65},
       20,
       17,
       3,
       "tracks filling (+5.0 cars a session) at 65 %, below the target of 70 %"},
      {"emptying below it",
       {80, 76, 72, 68},
       20,
       -20,
       0,
       "tracks emptying (-4.0 cars a session) at 68 %, below the target of 70 %; even -20 does "
       "not turn them"},
      {"steady and full",
       {90, 90, 90},
       20,
       20,
       5,
       "tracks steady at 90 %, above the target of 70 %; 20 is as far as option 6 goes, so it "
       "takes 5 sessions"},
      {"steady and too empty",
       {40, 40, 40, 40},
       50,
       -20,
       3,
       "tracks steady at 40 %, below the target of 70 %"},
      {"one file only", {60}, 20, -17, 3, "tracks steady at 60 %, below the target of 70 %"},
      {"no set-outs",
       {40, 40},
       0,
       0,
       0,
       "tracks steady at 40 %, and no local set-outs in the last sessions for a bias to act on"},
  };
  for (const advice_case& c : cases) {
    SCOPED_TRACE(c.name);
    const bias_advice advice = history_advice(made_up(c.cars, c.setouts), 70, 3);
    EXPECT_TRUE(advice.given);
    EXPECT_EQ(advice.bias, c.bias);
    EXPECT_EQ(advice.sessions, c.sessions);
    EXPECT_EQ(advice.reason, c.reason);
  }
}

TEST(advice, TheArithmeticInOneLine) {
  EXPECT_EQ(history_advice(made_up({50, 55, 60, 65}, 20), 70, 3).arithmetic,
            "need (70 - 65) / 3 = +1.7 cars a session; trend +5.0 with +0.0 pick-ups over "
            "set-outs: +5.0 at bias 0; bias = (+5.0 - +1.7) x 100 / 20.0 set-outs = 17");
  EXPECT_EQ(history_advice(made_up({90, 90, 90}, 20), 70, 3).arithmetic,
            "need (70 - 90) / 3 = -6.7 cars a session; trend +0.0 with +0.0 pick-ups over "
            "set-outs: +0.0 at bias 0; bias = (+0.0 - -6.7) x 100 / 20.0 set-outs = 33, kept to "
            "20; at 20 they move -4.0 a session");
  // Sessions that picked up fewer cars than they set out ran at a negative bias: their trend
  // less that shift is what bias 0 gives.
  railroad_history biased = made_up({60, 63, 66, 69}, 20);
  for (history_session& s : biased.sessions) s.local_pickups = 17;
  const bias_advice advice = history_advice(biased, 70, 3);
  EXPECT_DOUBLE_EQ(advice.drift, 0.0);
  EXPECT_EQ(advice.bias, -2);
  // The trend and the set-outs are those of the last three sessions only.
  const bias_advice late = history_advice(made_up({0, 0, 0, 0, 10, 20, 30}, 10), 40, 1);
  EXPECT_DOUBLE_EQ(late.trend, 10.0);
  EXPECT_EQ(late.bias, 0);
}

TEST(advice, CustomersEmptyOrFullForTheLastThreeSessions) {
  railroad_history history = made_up({100, 100, 100}, 10);
  history.locations.push_back({"CCC", "TOWN", "C CUSTOMER", "LOC", 2, history_place::customer});
  history.locations.push_back({"XXX", "VIA", "OFF LINE", "OUT", 8, history_place::off_line});
  const std::vector<std::vector<int>> cars_at = {{100, 0, 2, 0}, {100, 0, 1, 0}, {100, 0, 3, 0}};
  for (size_t s = 0; s < 3; ++s) history.sessions[s].cars_at = cars_at[s];
  bias_advice advice = history_advice(history, 70, 3);
  // BBB has no track at all: empty, never full; CCC was under its two cars once; the off-line
  // customer is no track on the layout.
  EXPECT_EQ(advice.empty_customers, (std::vector<size_t>{1}));
  EXPECT_EQ(advice.full_customers, (std::vector<size_t>{0}));
  history.sessions.erase(history.sessions.begin());
  advice = history_advice(history, 70, 3);
  EXPECT_TRUE(advice.empty_customers.empty()) << "two sessions name no one";
  EXPECT_TRUE(advice.full_customers.empty());
  EXPECT_FALSE(history_advice(railroad_history{}, 70, 3).given);
}

}  // namespace
