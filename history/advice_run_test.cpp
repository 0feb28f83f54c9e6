// The advice followed for real: a history of the sample railroad with its customer tracks 90 per
// cent full, the advised bias set with option 6 and the sessions it names run by crvnta; the
// tracks then stand within ten points of the target.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "history/advice.h"
#include "history/history.h"
#include "history/history_fixture.h"

namespace {

int fill(const railroad_history& history) {
  return history_percent(history.sessions.back().customer_cars, history.customer_capacity);
}

TEST_F(history_test, TheAdvisedBiasBringsFullTracksToTheTarget) {
  // A bias of -20 fills the tracks, a session at a time.
  int sessions = 0;
  while (fill(read_history(1)) < 90 && sessions < 80) {
    run_session(-20);
    ++sessions;
  }
  const railroad_history full = read_history();
  ASSERT_GE(fill(full), 90) << "after " << sessions << " sessions";
  const bias_advice advice = history_advice(full, 70, 3);
  std::printf("after %d sessions at -20: %d of %d cars, %d %%\n", sessions,
              full.sessions.back().customer_cars, full.customer_capacity, fill(full));
  std::printf("advice: bias %d, %d sessions: %s\n  %s\n", advice.bias, advice.sessions,
              advice.reason.c_str(), advice.arithmetic.c_str());
  ASSERT_GT(advice.sessions, 0);
  for (int s = 0; s < advice.sessions; ++s) {
    run_session(advice.bias);
    std::printf("session %d at %d: %d %%\n", s + 1, advice.bias, fill(read_history(1)));
  }
  EXPECT_NEAR(fill(read_history(1)), advice.target_percent, 10);
}

}  // namespace
