// The advice: the change a session needs, the trend, the bias that makes up the difference,
// kept to what option 6 takes, and how many sessions that bias then needs.
#include "history/advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The sign is written for gains too, so 2 gives "+2.0" and zero "+0.0".
std::string signed_one_place(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", value);
  return text;
}

std::string one_place(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Less than half a car a session either way counts as steady; exactly 0.5 is already filling.
std::string trend_words(double trend) {
  if (trend >= 0.5) return "filling (" + signed_one_place(trend) + " cars a session)";
  if (trend <= -0.5) return "emptying (" + signed_one_place(trend) + " cars a session)";
  return "steady";
}

// Both lists hold indexes into history.locations, and cars_at of each session is read by the same
// index. With fewer than three sessions nobody is named.
void name_stuck_customers(const railroad_history& history, bias_advice& advice) {
  const size_t count = history.sessions.size();
  if (count < static_cast<size_t>(advice_recent_sessions)) return;
  for (size_t i = 0; i < history.locations.size(); ++i) {
    const history_location& location = history.locations[i];
    if (location.place != history_place::customer) continue;
    // Both start as true and a single session can only clear them. A customer without capacity
    // would hold "at least 0 cars" every time, so it is kept from counting as full.
    bool empty = true, full = location.capacity > 0;
    for (size_t s = count - advice_recent_sessions; s < count; ++s) {
      int cars = history.sessions[s].cars_at[i];
      empty = empty && cars == 0;
      full = full && cars >= location.capacity;
    }
    if (empty) advice.empty_customers.push_back(i);
    if (full) advice.full_customers.push_back(i);
  }
}

}  // namespace

// Example: capacity 100, target 70, 82 cars now, trend +2, shift +1, 20 set-outs, within 3. The
// need is (70 - 82) / 3 = -4 and the drift 3, so the bias is (3 + 4) x 100 / 20 = 35, kept to 20.
// At 20 the tracks move 3 - 4 = -1 a session, which takes 12 sessions.
bias_advice history_advice(const railroad_history& history, int target_percent, int within) {
  bias_advice advice;
  advice.target_percent = target_percent;
  if (history.sessions.empty()) {
    advice.reason = "no car status file to go by";
    return advice;
  }
  advice.given = true;
  // Keeps the division by within below from meeting zero.
  within = std::max(within, 1);
  const std::vector<history_session>& sessions = history.sessions;
  const size_t count = sessions.size();
  const int capacity = history.customer_capacity;
  advice.now_cars = sessions.back().customer_cars;
  advice.now_percent = history_percent(advice.now_cars, capacity);
  // Rounded to the nearest car: 70 % of 45 is 31.5 and gives 32.
  advice.target_cars =
      static_cast<int>(std::lround(static_cast<double>(target_percent) * capacity / 100.0));

  // Three steps need four sessions; with fewer, the oldest one is the start. Customer cars of 60,
  // 62, 65 and 66 give (66 - 60) / 3 = 2. A single session has no step, and the trend stays 0.
  const size_t steps = std::min(count - 1, static_cast<size_t>(advice_recent_sessions));
  if (steps > 0)
    advice.trend =
        static_cast<double>(advice.now_cars - sessions[count - 1 - steps].customer_cars) /
        static_cast<double>(steps);
  const size_t recent = std::min(count, static_cast<size_t>(advice_recent_sessions));
  int shift = 0;
  for (size_t s = count - recent; s < count; ++s)
    shift += sessions[s].local_pickups - sessions[s].local_setouts;
  // The set-outs of full tracks are few, and grow again as the bias empties them: the bias acts
  // on the railroad's usual set-outs, those of every session read that set out cars.
  int setouts = 0, setting_out = 0;
  for (const history_session& s : sessions) {
    // Sessions without set-outs are left out of the average as well as the sum: 0, 10 and 20 give
    // 15, not 10.
    if (s.local_setouts <= 0) continue;
    setouts += s.local_setouts;
    ++setting_out;
  }
  if (setting_out > 0) advice.setouts = static_cast<double>(setouts) / setting_out;
  advice.shift = static_cast<double>(shift) / static_cast<double>(recent);
  advice.drift = advice.trend + advice.shift;
  // Done before the early returns below, so the stuck customers are named even when no bias can be
  // worked out.
  name_stuck_customers(history, advice);

  // Above zero the tracks must fill, below zero they must empty.
  const int gap = advice.target_cars - advice.now_cars;
  const double needed = static_cast<double>(gap) / within;
  std::string where =
      "tracks " + trend_words(advice.trend) + " at " + std::to_string(advice.now_percent) + " %";
  std::string sum = "need (" + std::to_string(advice.target_cars) + " - " +
                    std::to_string(advice.now_cars) + ") / " + std::to_string(within) + " = " +
                    signed_one_place(needed) + " cars a session; trend " +
                    signed_one_place(advice.trend) + " with " + signed_one_place(advice.shift) +
                    " pick-ups over set-outs: " + signed_one_place(advice.drift) + " at bias 0; ";
  if (capacity <= 0) {
    advice.reason = "no customer track on the layout";
    advice.arithmetic = "no capacity to fill";
    return advice;
  }
  // The bias is found by dividing by the set-outs, so none must end it here. The bias stays 0
  // while given stays true.
  if (advice.setouts <= 0) {
    advice.reason = where + ", and no local set-outs in the last sessions for a bias to act on";
    advice.arithmetic = sum + "bias x 0 set-outs / 100 moves nothing";
    return advice;
  }
  // The tracks move by drift - P x S / 100 a session; that must be the change needed.
  const double exact = (advice.drift - needed) * 100.0 / advice.setouts;
  // The unlimited value is kept beside the bias: a difference between the two is how the code
  // below knows that the limit was met.
  const long rounded = std::lround(exact);
  advice.bias = static_cast<int>(std::clamp(rounded, static_cast<long>(advice_lowest_bias),
                                            static_cast<long>(advice_highest_bias)));
  sum += "bias = (" + signed_one_place(advice.drift) + " - " + signed_one_place(needed) +
         ") x 100 / " + one_place(advice.setouts) + " set-outs = " + std::to_string(rounded);
  // Worked out again from the limited bias, as this is what the tracks will really do by the
  // formula.
  const double moves = advice.drift - advice.bias * advice.setouts / 100.0;
  if (rounded == advice.bias) {
    advice.sessions = within;
  } else {
    sum += ", kept to " + std::to_string(advice.bias);
    // Moving away from the target, or not at all, leaves sessions at 0. So does a gap of 0.
    bool towards = (gap > 0 && moves > 0) || (gap < 0 && moves < 0);
    // Part of a session counts as a whole one. The tiny amount taken off keeps a quotient such as
    // 4.0000000001, a rounding error, from becoming 5.
    advice.sessions =
        towards ? static_cast<int>(std::ceil(static_cast<double>(gap) / moves - 1e-9)) : 0;
    sum += "; at " + std::to_string(advice.bias) + " they move " + signed_one_place(moves) +
           " a session";
  }
  advice.arithmetic = sum;

  std::string against = " the target of " + std::to_string(target_percent) + " %";
  if (gap == 0) {
    advice.reason = where + ", at" + against;
  } else {
    advice.reason = where + (gap < 0 ? ", above" : ", below") + against;
  }
  if (rounded != advice.bias && advice.sessions == 0)
    advice.reason += "; even " + std::to_string(advice.bias) + " does not turn them";
  else if (rounded != advice.bias)
    advice.reason += "; " + std::to_string(advice.bias) +
                     " is as far as option 6 goes, so it takes " + std::to_string(advice.sessions) +
                     " sessions";
  return advice;
}
