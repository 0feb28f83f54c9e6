/*
 * Writes a small LCTNCODE.DAT, runs read_location_file on it and compares the location table, the
 * screen text or a lookup result with what the columns hold. The reader resolves train codes
 * against train_table, so the fixture fills that table first, and the test that reads several
 * files in turn fills it again before each. Where bad input is expected, reader_ends_program tells
 * whether the reader ended the program, and the tables keep what was stored up to then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crvnta/data/loading.h"
#include "crvnta/testing/reader_testing.h"
#include "platform/testing/test_platform.h"

namespace {

class LocationFile : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    start();
  }
  // Trains 1 to 10 with the codes T1 .. T10 padded to four, train 4 sharing train 3's code.
  static void start() {
    reader_test_start();
    for (int t = 1; t <= train_count; ++t) train_table[t].train_code = "T" + std::to_string(t);
    // The reader pads columns 43-46 to four characters and compares whole strings, so an unpadded
    // T1 here would match no line.
    for (int t = 1; t <= train_count; ++t) train_table[t].train_code.resize(4, ' ');
    train_table[4].train_code = "T3  ";
    train_table[9].train_code = "    ";
  }
};

// A location line in its columns: 1-3 number, 5-7 code, 9-15 station, 17-38 name, 40-41
// capacity, 43-46 train code.
std::string location_line(int n, const std::string& code, const std::string& train) {
  char line[64];
  // The widths and the single blanks add up to 42 characters, so the train code starts at column
  // 43. A customer code longer than three characters would push the later fields out of their
  // columns.
  std::snprintf(line, sizeof line, "%3d %-3s %-7s %-22s %2d %s", n, code.c_str(), "STATION",
                ("CUSTOMER " + code).c_str(), 3, train.c_str());
  return line;
}

TEST_F(LocationFile, ReadsTheFieldsAndReplacesTheTrainCodeByTheTrainNumber) {
  // The comment, the ruler (read as number 123) and the empty line take no place in the table, so
  // the records around them still run from 1 to 5 without a gap.
  std::vector<std::string> lines = {
      ";LCTNCODE.DAT",
      "1234567890123456789012345678901234567890123456",
      "  1 ABC HOLLIS  HOLLIS CANNING CO. 123  8 T1  and more",
      location_line(2, "TEN", "T10"),
      location_line(3, "SHR", "T3"),  // shared by trains 3 and 4: the lowest wins
      "",
      location_line(4, "RIP", "junk"),
      "  5 SHT STATION SHORT",  // ends before column 43: four blanks, train 9's code
  };
  test_write_file("LCTNCODE.DAT", crlf_lines(lines));
  EXPECT_FALSE(reader_ends_program(read_location_file));
  ASSERT_EQ(location_count, 5);
  const location_record& first = location_table[1];
  EXPECT_EQ(first.customer_code, "ABC");
  EXPECT_EQ(first.station, "HOLLIS ");
  EXPECT_EQ(first.customer_name, "HOLLIS CANNING CO. 123");
  EXPECT_EQ(first.track_capacity, " 8");
  EXPECT_EQ(first.serving_train, " 1");
  // The number text starts with a blank, so train 10 takes three characters; the lookup below
  // gives it as the number 10.
  EXPECT_EQ(location_table[2].serving_train, " 10");
  EXPECT_EQ(location_table[3].serving_train, " 3");
  // RIP returns before the train search, so a code that matches no train stays as read and does
  // not end the program.
  EXPECT_EQ(location_table[4].serving_train, "junk");
  EXPECT_EQ(location_table[5].customer_name, "SHORT");
  EXPECT_EQ(location_table[5].track_capacity, "");
  EXPECT_EQ(location_table[5].serving_train, " 9");
  // One star for each line read, skipped ones included: eight lines, five records.
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"reading in the LOCATION FILE", std::string(8, '*')}));

  location_lookup("TEN");
  EXPECT_EQ(current_location.index, 2);
  EXPECT_EQ(current_location.serving_train, 10);
  EXPECT_EQ(current_location.track_capacity, 3);
  location_lookup("RIP");
  EXPECT_EQ(current_location.index, 4);
  EXPECT_EQ(current_location.serving_train, 0);
  location_lookup("rip");
  EXPECT_EQ(current_location.index, 6) << "not found: the count plus one";
  EXPECT_EQ(current_location.station, "");
}

TEST_F(LocationFile, ALookupOfASharedCodeFindsTheFirst) {
  test_write_file("LCTNCODE.DAT",
                  crlf_lines({location_line(1, "DUP", "T1"), location_line(2, "DUP", "T2")}));
  read_location_file();
  location_lookup("DUP");
  // The reader accepts a repeated code and fills both places; the differing trains show which one
  // the lookup found.
  EXPECT_EQ(current_location.index, 1);
  EXPECT_EQ(current_location.serving_train, 1);
}

TEST_F(LocationFile, BadLinesEndTheProgramWithTheLineAndTheReason) {
  std::vector<std::string> forty_one;
  for (int n = 1; n <= 41; ++n)
    forty_one.push_back(location_line(n, "C" + std::to_string(n), "T1"));
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::string shown;
    std::string reason;
  } cases[] = {
      {"out of sequence",
       {location_line(1, "A", "T1"), location_line(3, "B", "T1")},
       location_line(3, "B", "T1"),
       "bad line number"},
      {"a negative number",
       {location_line(-1, "A", "T1")},
       location_line(-1, "A", "T1"),
       "bad line number"},
      {"lower-case train code",
       {location_line(1, "A", "t1")},
       location_line(1, "A", "t1"),
       "train code is no good"},
      {"no such train",
       {location_line(1, "A", "XX")},
       location_line(1, "A", "XX"),
       "train code is no good"},
      {"a 41st location", forty_one, forty_one.back(), "more than 40 locations"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    test_write_file("LCTNCODE.DAT", crlf_lines(c.lines));
    EXPECT_TRUE(reader_ends_program(read_location_file));
    std::vector<std::string> shown = screen_lines();
    // With fewer than three lines, shown.end() - 3 below would point before the vector, so the
    // test stops here.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
              (std::vector<std::string>{c.shown, "error in LCTNCODE.DAT file. " + c.reason,
                                        "Terminating program"}));
    EXPECT_LE(location_count, max_locations);
  }
}

TEST_F(LocationFile, GarbageNeverCrashes) {
  // The explicit length keeps the NUL inside columns 5-7. Columns 43-46 fall in the long run of
  // \xdb bytes, which matches no train, so the first line already ends the program.
  std::string garbage = std::string("  1 A\0B", 7) + std::string(100000, '\xdb') + "\r\n";
  garbage += std::string(" 2 \0\0\0\0\0\0", 10) + "\n";
  test_write_file("LCTNCODE.DAT", garbage);
  EXPECT_TRUE(reader_ends_program(read_location_file));
  // The fields are stored before the train code is checked, so the failing line's record is in the
  // table.
  EXPECT_EQ(location_table[1].customer_code, std::string("A\0B", 3));
}

}  // namespace
