// The history read back from car status files that crvnta itself stored: twelve sessions of the
// sample railroad at different biases. Every file's figures must be the counts of crvnta's own
// car status list and customer status report of that file, printed by crvnta from it.
#include "history/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crvnta/data/tables.h"
#include "history/advice.h"
#include "history/history_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

const std::vector<int> twelve_biases = {0, -20, -20, -10, 0, 10, 20, 20, 5, -5, 0, 15};

struct printed_counts {
  std::map<std::string, int> statuses;  // from the car status list
  std::map<std::string, int> at;        // cars per customer code, from the customer report
};

// The counts of the two lists crvnta prints from car status file `name`.
printed_counts print_and_count(const std::string& name) {
  const size_t jobs_before = test_printer_jobs().size();
  run_on_keys(name + "\r", [] { run_menu_choice(3); });
  run_on_keys(name + "\r\r", [] { run_menu_choice(4); });
  EXPECT_EQ(test_printer_jobs().size(), jobs_before + 2);
  printed_counts counts;
  const std::vector<std::string> list = file_lines(test_printer_jobs()[jobs_before]);
  for (const std::string& line : list)
    if (line.size() == 41) ++counts.statuses[line.substr(36, 2)];
  // Customer report: a customer's first row holds its name and code (27 columns), the rows
  // after it 27 blanks; then cells of 13 columns, an empty one all underscores.
  const std::vector<std::string> report = file_lines(test_printer_jobs()[jobs_before + 1]);
  std::string code;
  bool heading_seen = false;
  for (const std::string& line : report) {
    if (!heading_seen) {
      heading_seen = line.find("waybill number & status code") != std::string::npos;
      continue;
    }
    if (line.size() < 27 || line.find("=====") != std::string::npos) continue;
    if (line.substr(0, 27) != std::string(27, ' ')) {
      code = line.substr(23, 3);
      counts.at[code] += 0;
    }
    for (size_t cell = 27; cell + 12 <= line.size(); cell += 13)
      if (line[cell] != '_') ++counts.at[code];
  }
  return counts;
}

TEST_F(history_test, EveryFileCountsAsCrvntasOwnListsCountIt) {
  run_sessions(twelve_biases);
  std::vector<printed_counts> printed;
  for (int n = 1; n <= 13; ++n) printed.push_back(print_and_count("CRVNTA." + std::to_string(n)));

  railroad_history history;
  std::string error;
  ASSERT_TRUE(history_read(".", 20, history, error)) << error;
  EXPECT_EQ(history.railroad_name, "TAMARACK VALLEY & NORTHERN RR");
  ASSERT_EQ(history.sessions.size(), 13u);
  EXPECT_EQ(history.ended_by, "CRVNTA.999 is missing");
  EXPECT_EQ(history.customer_capacity, 85);  // the 27 customers the locals serve
  ASSERT_EQ(history.locations.size(), 33u);
  EXPECT_EQ(history.locations[27].place, history_place::off_line);
  EXPECT_EQ(history.locations[32].place, history_place::rip_track);
  int sessions_that_moved = 0;
  for (size_t i = 0; i < history.sessions.size(); ++i) {
    const history_session& s = history.sessions[i];
    const printed_counts& p = printed[i];
    SCOPED_TRACE(s.file_name);
    EXPECT_EQ(s.number, static_cast<int>(i) + 1);
    EXPECT_EQ(s.file_name, "CRVNTA." + std::to_string(i + 1));
    EXPECT_EQ(s.date, i == 0 ? "03-14-2026" : test_date);
    EXPECT_EQ(s.yard_loads, p.statuses.count("YL") ? p.statuses.at("YL") : 0);
    EXPECT_EQ(s.yard_empties, p.statuses.count("YE") ? p.statuses.at("YE") : 0);
    EXPECT_EQ(s.off_line, (p.statuses.count("XS") ? p.statuses.at("XS") : 0) +
                              (p.statuses.count("XR") ? p.statuses.at("XR") : 0));
    int customers = 0;
    ASSERT_EQ(s.cars_at.size(), history.locations.size());
    ASSERT_EQ(p.at.size(), history.locations.size());
    for (size_t l = 0; l < history.locations.size(); ++l) {
      const history_location& location = history.locations[l];
      EXPECT_EQ(s.cars_at[l], p.at.at(location.code)) << location.code;
      if (location.place == history_place::customer) customers += s.cars_at[l];
    }
    EXPECT_EQ(s.customer_cars, customers);
    EXPECT_EQ(s.rip_track, p.at.at("RIP"));
    if (i > 0 && s.customer_cars != history.sessions[i - 1].customer_cars) ++sessions_that_moved;
    if (i > 0) {
      EXPECT_GT(s.local_setouts, 0);
    }
  }
  EXPECT_GT(sessions_that_moved, 6) << "the biases move the customer tracks";
}

// A car status file with `customer_cars` loads standing at TLB (a customer of the town
// switcher, a local), ten empties the session set out for customer calls and ten loads it
// picked up.
std::string file_with(int customer_cars) {
  std::string text =
      crlf_lines({";TAMARACK VALLEY & NORTHERN RR", ";CAR STATUS RECORD #1  06-15-2026"});
  auto car = [](int number, const char* shipper, const char* consignee, const char* interim,
                const char* status, const char* train) {
    car_record c;
    c.car_type = "BOXCAR";
    c.reporting_marks = "TVN";
    c.car_number = std::to_string(number);
    c.waybill_number = "  1";
    c.shipper = shipper;
    c.consignee = consignee;
    c.interim_status = interim;
    c.status = status;
    c.train_number = train;
    return car_line(c) + "\r\n";
  };
  for (int n = 0; n < customer_cars; ++n) text += car(1000 + n, "MBM", "TLB", "  ", "DR", " ");
  for (int n = 0; n < 10; ++n) text += car(2000 + n, "TLB", "MBM", "SE", "YE", "9");
  for (int n = 0; n < 10; ++n) text += car(3000 + n, "TLB", "MBM", "PL", "YL", "9");
  return text;
}

// Which files a history takes: back from LASTRUN.FIL's file while the numbers run on, wrapping
// from 1 to 999, never more than asked; and the bias the files read give (the tracks hold 85
// cars, so the target of 70 % is 60 cars; ten local set-outs a session).
TEST_F(history_test, TheFilesBackFromTheCurrentOne) {
  struct file_case {
    const char* name;
    std::vector<int> files;
    std::vector<int> cars;  // on the customer tracks, per file
    const char* last_run;
    int most;
    std::vector<int> expected;  // oldest first
    const char* ended_by;
    int bias;
  };
  const file_case cases[] = {
      {"fewer files than asked",
       {1, 2, 3},
       {30, 40, 50},
       "CRVNTA.3",
       20,
       {1, 2, 3},
       "CRVNTA.999 is missing",
       20},
      {"at most N", {1, 2, 3, 4}, {0, 0, 60, 60}, "CRVNTA.4", 2, {3, 4}, "2 sessions asked for", 0},
      {"a wrap from 999 to 1",
       {998, 999, 1, 2},
       {66, 64, 62, 60},
       "CRVNTA.2",
       20,
       {998, 999, 1, 2},
       "CRVNTA.997 is missing",
       -20},
      {"a gap in the numbers",
       {3, 4, 6, 7},
       {10, 10, 58, 60},
       "CRVNTA.7",
       20,
       {6, 7},
       "CRVNTA.5 is missing",
       20},
      {"a file after the current one",
       {5, 6, 7},
       {60, 60, 10},
       "CRVNTA.6",
       20,
       {5, 6},
       "CRVNTA.4 is missing",
       0},
      {"the name as typed",
       {82, 83},
       {60, 60},
       "CRVNTA.083",
       20,
       {82, 83},
       "CRVNTA.81 is missing",
       0},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 999; ++n) std::remove(("CRVNTA." + std::to_string(n)).c_str());
    for (size_t i = 0; i < c.files.size(); ++i)
      test_write_file("CRVNTA." + std::to_string(c.files[i]), file_with(c.cars[i]));
    if (std::string(c.last_run) == "CRVNTA.083") test_write_file("CRVNTA.083", file_with(60));
    test_write_file("LASTRUN.FIL", std::string(c.last_run) + "\r\n");
    railroad_history history;
    std::string error;
    ASSERT_TRUE(history_read(".", c.most, history, error)) << error;
    std::vector<int> numbers;
    for (const history_session& s : history.sessions) {
      numbers.push_back(s.number);
      EXPECT_EQ(s.local_setouts, 10);
    }
    EXPECT_EQ(numbers, c.expected);
    EXPECT_EQ(history.ended_by, c.ended_by);
    EXPECT_EQ(history_advice(history, 70, 3).bias, c.bias);
  }
}

// A train's work from the session's kept wheeler lists: every car it sets out, hands to the
// interchange or picks up, as the stored file's moves for that train count them.
TEST_F(history_test, EachTrainsWorkFromTheKeptWheelerLists) {
  run_session(0, true);
  run_session(-10);  // lists declined: nothing kept
  run_session(10, true);
  run_session(0, true);
  run_on_keys("\r\r\r", [] { run_menu_choice(2); });  // printed again: WHEELERS-5-2.json
  const railroad_history history = read_history();
  ASSERT_EQ(history.sessions.size(), 5u);
  EXPECT_FALSE(history.sessions[0].paperwork);
  EXPECT_TRUE(history.sessions[1].paperwork);
  EXPECT_FALSE(history.sessions[2].paperwork);
  EXPECT_TRUE(history.sessions[3].paperwork);
  ASSERT_TRUE(test_file_exists("PAPERWORK/WHEELERS-5-2.json"));
  for (const history_session& s : history.sessions) {
    if (!s.paperwork) continue;
    SCOPED_TRACE(s.file_name);
    // The trains that ran: all but the one out of service, all ten on option 2's print.
    ASSERT_EQ(s.trains.size(), s.number == 5 ? 10u : 9u);
    EXPECT_EQ(s.trains[0].code, "EAST");
    EXPECT_EQ(s.trains[4].name, "C&W INTERCHANGE OUTBOUND");
    // The moves the stored file keeps for each train, by its train# digit.
    std::map<char, std::pair<int, int>> moves;
    for (const std::string& line : file_lines(test_read_file(s.file_name))) {
      if (line.size() < 40 || line[0] == ';') continue;
      const std::string move = line.substr(33, 2);
      if (move == "SE" || move == "SL" || move == "XE" || move == "XL") ++moves[line[39]].first;
      if (move == "PE" || move == "PL") ++moves[line[39]].second;
    }
    int work = 0;
    for (const history_train_work& train : s.trains) {
      const char digit = train.number == 10 ? '0' : static_cast<char>('0' + train.number);
      EXPECT_EQ(train.setouts, moves[digit].first) << train.code;
      EXPECT_EQ(train.pickups, moves[digit].second) << train.code;
      work += train.setouts + train.pickups;
    }
    EXPECT_GT(work, 10);
  }
}

TEST_F(history_test, AFileCrvntaCannotReadEndsTheHistoryWithItsWords) {
  std::string text = test_read_file("CRVNTA.1");
  for (int car = 0; car < 30; ++car) text += "BOXCAR  CWR   9" + std::to_string(100 + car) + "\r\n";
  test_write_file("CRVNTA.2", text);
  test_write_file("LASTRUN.FIL", "CRVNTA.2\r\n");
  railroad_history history;
  std::string error;
  test_keys_type("x");  // the key the reader waits for before it ends the program
  EXPECT_FALSE(history_read(".", 20, history, error));
  EXPECT_EQ(error,
            "CRVNTA.2 cannot be read as crvnta reads it:\nBOXCAR  CWR   9126\n"
            "error in CRVNTA.2 file. more than 120 cars\nTerminating program");
  EXPECT_TRUE(history.sessions.empty());

  // A car status file that is no file is said so, not taken for a missing one.
  std::remove("CRVNTA.2");
  ASSERT_EQ(mkdir("CRVNTA.2", 0700), 0);
  EXPECT_FALSE(history_read(".", 20, history, error));
  EXPECT_EQ(error, "CRVNTA.2: a directory, not a file");

  std::remove("LASTRUN.FIL");
  EXPECT_FALSE(history_read(".", 20, history, error));
  EXPECT_EQ(error, "there is no LASTRUN.FIL here: no session has been stored yet");
  std::remove("LCTNCODE.DAT");
  EXPECT_FALSE(history_read(".", 20, history, error));
  EXPECT_EQ(error, "there is no LCTNCODE.DAT here: run it in a railroad's folder");
}

}  // namespace
