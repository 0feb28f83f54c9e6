// Two hundred operating sessions in a row on the sample railroad, each from main menu option 1
// with its own seed and its own choice of trains, the lists declined. After every store the
// history must hold: the same cars, every car line in its columns with known codes, the files
// numbered on from the last and wrapping after 999, LASTRUN.FIL naming the newest, and the
// cars standing at each location as a recount of the car lines gives.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"

namespace {

constexpr int sessions = 200;
constexpr int first_number = 900;  // so the run wraps from 999 to 1 on the way

const std::set<std::string> status_codes = {"YE", "YL", "DS", "DR", "XS", "XR", "--"};
const std::set<std::string> interim_codes = {"SE", "XE", "SL", "XL", "PE", "PL", "  "};
// The blank column after each field of a car line: type, marks, number, waybill, shipper,
// consignee, interim status, status, train.
const size_t field_ends[] = {8, 14, 21, 25, 29, 33, 36, 39, 41};

// The car lines of a stored file: every line after the fourteen header lines.
std::vector<std::string> car_lines_of(const std::string& text) {
  std::vector<std::string> lines = file_lines(text);
  EXPECT_GE(lines.size(), 14u);
  for (size_t i = 0; i < 14 && i < lines.size(); ++i) EXPECT_EQ(lines[i][0], ';') << i;
  return std::vector<std::string>(lines.begin() + (lines.size() < 14 ? 0 : 14), lines.end());
}

// Where the car of a stored line stands, by the loading rules: the shipper's code for "DS", the
// consignee's for "DR", the RIP track for a car consigned there; none otherwise.
std::string standing_at(const std::string& line) {
  const std::string shipper = line.substr(25, 3), consignee = line.substr(29, 3);
  const std::string status = line.substr(36, 2);
  if (consignee == "   ") return "";
  if (status == "DS") return shipper;
  if (status == "DR") return consignee;
  if (consignee == "RIP") return consignee;
  return "";
}

class LongRun : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_data_files();
    test_copy_file(std::string(RAILROAD_DIR) + "/CRVNTA.1",
                   "CRVNTA." + std::to_string(first_number));
    test_write_file("LASTRUN.FIL", "CRVNTA." + std::to_string(first_number) + "\r\n");
  }
};

TEST_F(LongRun, TwoHundredSessionsKeepTheHistorySound) {
  std::mt19937 gen(1225);
  std::uniform_int_distribution<int> idle(0, 400), toggles(0, 3), train(0, 9);
  int cars = -1;
  int number = first_number;
  int sessions_that_moved_cars = 0;
  std::vector<std::string> previous;
  for (int session = 1; session <= sessions; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    // The key-wait counter seeds the session: idle polls before the load's prompt vary it.
    test_keys_idle(idle(gen));
    test_keys_type("\r");  // load the file LASTRUN.FIL names
    test_keys_type("k");   // the yard scan's pause
    for (int t = toggles(gen); t > 0; --t) test_keys_type(std::string(1, "ABCDEFGHIJ"[train(gen)]));
    test_keys_type("\r");       // the trains as selected
    test_keys_type("k");        // the loads' pause
    test_keys_type("x");        // the calls without single stepping
    test_keys_type("kkkkkkk");  // the pauses of calls, return size, pickups, inbounds, run, store
    test_keys_type("nn");       // no switchlist, no wheeler lists
    run_menu_choice(1);
    ASSERT_EQ(test_keys_left(), 0u) << "the session asked for other keys than a session asks";
    if (cars < 0) cars = car_count;

    number = number == 999 ? 1 : number + 1;
    const std::string name = "CRVNTA." + std::to_string(number);
    ASSERT_EQ(test_read_file("LASTRUN.FIL"), name + "\r\n");
    const std::vector<std::string> lines = car_lines_of(test_read_file(name));
    ASSERT_EQ(static_cast<int>(lines.size()), cars);
    if (lines != previous) ++sessions_that_moved_cars;
    previous = lines;

    std::map<std::string, int> recount;
    for (const std::string& line : lines) {
      ASSERT_EQ(line.size(), 41u) << line;
      for (size_t end : field_ends) EXPECT_EQ(line[end - 1], ' ') << line << " column " << end;
      EXPECT_NE(line[0], ' ') << line;
      EXPECT_EQ(status_codes.count(line.substr(36, 2)), 1u) << line;
      EXPECT_EQ(interim_codes.count(line.substr(33, 2)), 1u) << line;
      const std::string at = standing_at(line);
      if (!at.empty()) ++recount[at];
    }

    // The file loads back with every car, counted where the car lines put them.
    test_keys_type("\r");
    prompt_and_load_car_status();
    ASSERT_EQ(car_status_file_name, name);
    ASSERT_EQ(car_count, cars);
    for (int i = 1; i <= location_count; ++i) {
      const std::string& code = location_table[i].customer_code;
      EXPECT_EQ(location_table[i].cars_on_track, recount[code]) << code;
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(number, first_number + sessions - 999);
  EXPECT_GT(sessions_that_moved_cars, sessions * 3 / 4) << "the sessions ran trains";
}

}  // namespace
