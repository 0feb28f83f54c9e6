// Advice on the return bias from the history's figures. The return size of a session is the
// local set-outs shifted by the bias (per cent of them), so a bias P takes about P x S / 100
// more cars a session off the customer tracks than bias 0 would, S being the local set-outs of
// a session. No file keeps the bias a session ran with, but each keeps its pick-ups: the pick-ups
// beyond the set-outs of the last sessions are the shift they ran with, and the trend less that
// shift is what the tracks do at bias 0.
#pragma once

#include <string>
#include <vector>

#include "history/history.h"

inline constexpr int advice_default_target = 70;
inline constexpr int advice_default_within = 3;
inline constexpr int advice_lowest_bias = -20;
inline constexpr int advice_highest_bias = 20;
/// The sessions the trend and the set-outs are taken over, and those a customer must have
/// stayed empty or full to be named.
inline constexpr int advice_recent_sessions = 3;

struct bias_advice {
  bool given = false;  ///< false when the history has no file at all
  int bias = 0;        ///< -20 to 20, for option 6
  int sessions = 0;    ///< sessions to run at that bias; 0 when it cannot reach the target
  int target_percent = advice_default_target;
  int target_cars = 0;  ///< the target fill in cars
  int now_cars = 0;     ///< on the customer tracks in the newest file
  int now_percent = 0;
  double trend = 0;        ///< cars a session, over the last sessions
  double setouts = 0;      ///< local set-outs a session, over the last sessions
  double shift = 0;        ///< local pick-ups beyond the set-outs a session, over the same
  double drift = 0;        ///< the tracks' change a session at bias 0: trend + shift
  std::string reason;      ///< in words: "tracks filling at 82 %, above the target of 70 %"
  std::string arithmetic;  ///< the sum behind the bias, in one line
  std::vector<size_t> empty_customers;  ///< locations with no car in each of the last three
  std::vector<size_t> full_customers;   ///< locations at or over capacity in each of them
};

/// The bias that brings the customer tracks to `target_percent` of their capacity within
/// `within` sessions, as far as -20 to 20 can.
bias_advice history_advice(const railroad_history& history, int target_percent, int within);
