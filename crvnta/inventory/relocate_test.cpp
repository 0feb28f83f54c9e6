#include "crvnta/inventory/relocate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/screen.h"

namespace {

// The yard and four customers, as car lines; the RIP track takes three entries, DEF none.
const std::vector<std::string> cars = {
    "BOX40   ATSF  1001    12 ABC DEF    DS 3 ",  // 1: empty at its shipper ABC
    "BOX40   SP    1002    13 XYZ ABC    DR   ",  // 2: load at its consignee ABC
    "HOP     BN    1003    14 GHI DEF    DR   ",  // 3: at DEF
    "TANK    UP    1004           RIP    --   ",  // 4: on the RIP track
    "FLAT    CN    1005               SE YE 1 ",  // 5: in the yard, already given a move
    "BOX40   ATSF  1006    15 ABC GHI PL DS 2 ",  // 6: at ABC, being picked up
    "BOX40   MILW  1002    16 XYZ GHI    DR   ",  // 7: a second car numbered 1002, at GHI
    "GON     PRR     1234         ABC    DR   ",  // 8: number stored right-aligned, at ABC
};

class RelocateTest : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    reset_railroad();
  }

  // The sample cars and locations on a clear screen, for each case of a table.
  static void reset_railroad() {
    program_test_start();
    location_count = 4;
    location_table[1] = {"RIP", "YARD", "RIP track", "3", "    "};
    location_table[2] = {"ABC", "EAST", "Acme Feed & Seed", "5", " 1"};
    location_table[3] = {"DEF", "EAST", "Delta Lumber", "", " 1"};
    location_table[4] = {"GHI", "WEST", "Gamma Oil", " 2", " 3"};
    car_count = static_cast<int>(cars.size());
    for (int car = 1; car <= car_count; ++car) car_status_table[car] = car_from_line(cars[car - 1]);
  }

  // Runs the whole dialogue on the keys; every key must be used.
  void relocate(const std::string& keys) { run_on_keys(keys, relocate_cars_by_car_number); }

  // Runs the dialogue until it wants a key the script does not have, to see the screen there.
  void relocate_until_keys_run_out(const std::string& keys) {
    test_keys_type(keys);
    EXPECT_THROW(relocate_cars_by_car_number(), test_keys_exhausted);
  }

  // The rows of the text window below the customer code, trailing blanks cut.
  static std::vector<std::string> rows(int first, int last) {
    std::vector<std::string> out;
    for (int row = first; row <= last; ++row) out.push_back(test_screen_row_trimmed(row));
    return out;
  }
};

TEST_F(RelocateTest, MovesTheCarsAsTheInventoryFoundThem) {
  struct change {
    int car;
    const char* line;  // the car line afterwards
  };
  struct {
    const char* what;
    const char* keys;
    std::vector<change> changed;  // every other car stays as it was
  } cases[] = {
      {"ordinary customer: cars that were there, from elsewhere and from the yard",
       "ABC\r1001\r1003\r1005\rQ\rN",
       {
           {2, "BOX40   SP    1002           ABC    YE   "},  // there, not entered: to the yard
           {3, "HOP     BN    1003       --- ABC    DR   "},
           {5, "FLAT    CN    1005       --- ABC SE DR 1 "},  // its move and train# stay
           {6, "BOX40   ATSF  1006           GHI PL YE 2 "},
           {8, "GON     PRR     1234         ABC    YE   "},
       }},
      {"a car entered twice is moved the second time",
       "ABC\r1001\r1001\r1006\r1002\r  1234\rN",
       {
           {1, "BOX40   ATSF  1001       --- ABC    DR 3 "},
       }},
      {"track capacity blank: no entry, every car there goes to the yard",
       "DEF\rN",
       {
           {3, "HOP     BN    1003           DEF    YE   "},
       }},
      {"at most K entries: GHI takes two",
       "GHI\r1005\r1003\rN",
       {
           {3, "HOP     BN    1003       --- GHI    DR   "},
           {5, "FLAT    CN    1005       --- GHI SE DR 1 "},
           {7, "BOX40   MILW  1002           GHI    YE   "},  // could not be entered any more
       }},
      {"an unknown number uses up no entry; numbers are padded on the right",
       "GHI\r999\r1234\r1002\r1003\r\r",
       {
           {2, "BOX40   SP    1002       --- GHI    DR   "},  // the first car numbered 1002
           {3, "HOP     BN    1003       --- GHI    DR   "},
           {7, "BOX40   MILW  1002           GHI    YE   "},
       }},
      {"a code in lower case is invalid, then the dialogue ends on Enter Enter", "abc\rx\r\r", {}},
      {"RIP track, R: cars go out of service, the others stay",
       "RIP\rxR1001\r1004\rq\rn",
       {
           {1, "BOX40   ATSF  1001       --- RIP    DR 3 "},
       }},
      {"RIP track, Y: back to the yard pool, from the RIP track or not",
       "RIP\rY1004\r1003\rQuit\r\x1b",
       {
           {3, "HOP     BN    1003           ---    YE   "},
           {4, "TANK    UP    1004           ---    YE   "},
       }},
      {"two customers in one dialogue",
       "DEF\rYGHI\r1003\rQ\rN",
       {
           {3, "HOP     BN    1003       --- GHI    DR   "},
           {7, "BOX40   MILW  1002           GHI    YE   "},
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_railroad();
    relocate(c.keys);
    std::vector<std::string> expected = cars;
    for (const change& ch : c.changed) expected[ch.car - 1] = ch.line;
    for (int car = 1; car <= car_count; ++car) {
      EXPECT_EQ(car_line(car), expected[car - 1]) << "car " << car;
      EXPECT_EQ(car_mark[car], 0) << "car " << car;
    }
  }
}

TEST_F(RelocateTest, ShowsTheDialogueAsSpecified) {
  relocate("ABC\r999\r1001\r1005\rQ\rN");
  const std::vector<std::string> top = {
      "",
      "                     RELOCATE CARS using car numbers",
      "         This option requires each car to have a unique number,",
      "         up to six digits long. If your car numbering system does",
      "         not meet this requirement ABORT now with [ENT] [ENT]",
      "",
      "         You should have a current CUSTOMER STATUS REPORT with",
      "         your correct car numbers annotated on it.",
      "",
      "       Enter the 3 letter customer code in CAPS:ABC  Acme Feed & Seed",
      "",
      "       Enter ALL car numbers, (up to 5 ) <Q>uit when done",
      "          Entry # 1 : 999",
      "     car is NOT recognized! RE-DO",
      "          Entry # 1 : 1001",
      "     was already at this location",
      "          Entry # 2 : 1005",
      "     moved to this location",
      "          Entry # 3 : Q",
      "     CORRECT MORE CUSTOMERS, <Yes> or <No>",
      "",
  };
  EXPECT_EQ(rows(1, 21), top);
  // The title highlighted, the code field and the typed texts reversed, the rest normal.
  EXPECT_EQ(test_cell_text(2, 22), colour_yellow);
  EXPECT_EQ(test_cell_back(10, 48), colour_blue);
  for (int col : {49, 50, 51, 54}) {
    EXPECT_EQ(test_cell_text(10, col), colour_blue) << col;
    EXPECT_EQ(test_cell_back(10, col), colour_white) << col;
  }
  EXPECT_EQ(test_cell_back(12, 8), colour_white);
  EXPECT_EQ(test_cell_back(13, 11), colour_blue);
  EXPECT_EQ(test_cell_back(13, 23), colour_white);
  EXPECT_EQ(test_cell_back(14, 6), colour_blue);
  EXPECT_EQ(screen_text_colour_get(), colour_white);
  EXPECT_EQ(screen_background_get(), colour_blue);
  int left, top_row, right, bottom;
  screen_window_get(left, top_row, right, bottom);
  EXPECT_EQ(top_row, 1);
  EXPECT_EQ(bottom, 24);
}

TEST_F(RelocateTest, InvalidCodeWaitsForAKeyAndAsksAgain) {
  struct {
    const char* keys;
  } cases[] = {{"abc\r"}, {"AB\r"}, {"ABCD\r"}, {"XYZ\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_railroad();
    relocate_until_keys_run_out(c.keys);
    std::string row = test_screen_row(10);
    EXPECT_EQ(row.substr(53, 25), "invalid code, hit any key");
  }
  // After the key the code is asked again on a cleared window.
  reset_railroad();
  relocate_until_keys_run_out("XYZ\r ");
  EXPECT_EQ(test_screen_row_trimmed(10), "       Enter the 3 letter customer code in CAPS:");
  EXPECT_EQ(test_cell_back(10, 49), colour_white);
  EXPECT_EQ(test_cell_back(10, 52), colour_blue);
}

TEST_F(RelocateTest, RipTrackAsksWhichWayUntilROrY) {
  relocate_until_keys_run_out("RIP\rx");
  EXPECT_EQ(test_screen_row_trimmed(12),
            "       Move cars to <R>IP or from RIP to <Y>ard?  Enter <R> or <Y>");

  struct {
    const char* key;
    const char* mode_line;
  } cases[] = {
      {"r", "               Enter ONLY the cars to take OUT of service"},
      {"y", "                  Enter ONLY the cars to put IN service"},
  };
  for (const auto& c : cases) {
    reset_railroad();
    relocate_until_keys_run_out(std::string("RIP\r") + c.key);
    EXPECT_EQ(test_screen_row_trimmed(12), c.mode_line);
    EXPECT_EQ(test_screen_row_trimmed(13), "          Entry # 1 :");
  }
}

TEST_F(RelocateTest, CorrectMoreCustomersKeys) {
  struct {
    const char* keys;  // after an empty customer code
    bool another;      // true when a second customer code is asked
  } cases[] = {
      {"N", false}, {"n", false}, {"\r", false}, {"\x1b", false},
      {"Y", true},  {"y", true},  {"xN", false}, {"7Y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_railroad();
    test_keys_type("\r");
    test_keys_type(c.keys);
    if (c.another) {
      // The second customer code is asked for: typing it runs out of keys.
      EXPECT_THROW(relocate_cars_by_car_number(), test_keys_exhausted);
      EXPECT_EQ(test_screen_row_trimmed(10), "       Enter the 3 letter customer code in CAPS:");
    } else {
      relocate_cars_by_car_number();
      EXPECT_EQ(test_keys_left(), 0u);
    }
  }
}

TEST_F(RelocateTest, AnotherKeyAsksTheQuestionAgain) {
  relocate("\rab\x1b");
  EXPECT_EQ(test_screen_row_trimmed(11), "     CORRECT MORE CUSTOMERS, <Yes> or <No>");
  EXPECT_EQ(test_screen_row_trimmed(12), "     CORRECT MORE CUSTOMERS, <Yes> or <No>");
  EXPECT_EQ(test_screen_row_trimmed(13), "     CORRECT MORE CUSTOMERS, <Yes> or <No>");
  EXPECT_EQ(test_screen_row_trimmed(14), "");
}

TEST_F(RelocateTest, ACarNumberTakesAtMostSixCharacters) {
  // The seventh digit is not taken, so 1002 is not found as 100234 and no other car moves.
  relocate("GHI\r1003\r1002345\r1002\rN");
  EXPECT_EQ(car_line(3), "HOP     BN    1003       --- GHI    DR   ");
  EXPECT_EQ(car_line(2), "BOX40   SP    1002       --- GHI    DR   ");
  EXPECT_EQ(test_screen_row_trimmed(15), "          Entry # 2 : 100234");
  EXPECT_EQ(test_screen_row_trimmed(16), "     car is NOT recognized! RE-DO");
}

}  // namespace
