/*
 * Builds TRNNAMES.DAT files from formatted train lines, runs read_train_file on them and checks
 * train_table, the lookup and the screen. ten_trains gives ten numbered lines, and a test then
 * changes types or single lines to reach one rule of the reader. Where a test must know whether
 * the program ended, it reads through reader_ends_program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crvnta/console/number_text.h"
#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

using TrainFile = reader_test;

// One train line in its columns: number 1-2, name 5-33, code 35-38, capacity 40-41, type 43.
std::string train_line(int n, const std::string& code, int capacity, int type) {
  // The format fills 2+2+29+1+4+1+2+1+1 = 43 characters, so the type lands in column 43. The
  // widths are minimums: a code longer than four characters would push the later fields to the
  // right.
  char line[64];
  std::snprintf(line, sizeof line, "%2d  %-29s %-4s %2d %d", n, ("TRAIN " + code).c_str(),
                code.c_str(), capacity, type);
  return line;
}

// Ten locals, with the types given for the first trains.
std::vector<std::string> ten_trains(std::vector<int> types = {}) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 10; ++n) {
    int type = n <= static_cast<int>(types.size()) ? types[n - 1] : 1;
    lines.push_back(train_line(n, "T" + std::to_string(n), 5, type));
  }
  return lines;
}

const std::string error_text = "error in TRNAME.DAT file.  Terminating program";

TEST_F(TrainFile, ReadsTheFieldsAtTheirColumns) {
  std::vector<std::string> lines = {";TRNNAMES.DAT", "1234567890123456789012345678901234567890123",
                                    ""};
  for (const std::string& line : ten_trains({1, 2, 3})) lines.push_back(line);
  // Three skipped lines come first, so index 3 is train 1 and index 12 is train 10. The name fills
  // all 29 columns, and text after column 43 is ignored.
  lines[3] = " 1  EASTBOUND WAY FREIGHT EXTRA-X EAST 12 1 never read";
  lines[12] = "10  SHORT";  // a short line gives short fields
  // Train 10 ends the reading, so this line gets no star: 3 + 10 = 13.
  lines.push_back("not a train line, never read");
  test_write_file("TRNNAMES.DAT", crlf_lines(lines));
  EXPECT_FALSE(reader_ends_program(read_train_file));
  EXPECT_EQ(train_table[1].number_text, " 1");
  EXPECT_EQ(train_table[1].train_name, "EASTBOUND WAY FREIGHT EXTRA-X");
  EXPECT_EQ(train_table[1].train_code, "EAST");
  EXPECT_EQ(train_table[1].train_capacity, "12");
  EXPECT_EQ(train_table[1].train_type, "1");
  EXPECT_EQ(train_table[3].train_type, "3");
  EXPECT_EQ(train_table[10].train_name, "SHORT");
  EXPECT_EQ(train_table[10].train_code, "");
  EXPECT_EQ(train_table[10].train_capacity, "");
  train_lookup(2);
  // Blanks inside the columns are kept, so the code is four characters long.
  EXPECT_EQ(current_train.train_code, "T2  ");
  EXPECT_EQ(current_train.train_capacity, 5);
  EXPECT_EQ(current_train.train_type, 2);
  EXPECT_EQ(screen_lines(), (std::vector<std::string>{"reading in the TRAIN NAME DATA FILE",
                                                      std::string(13, '*')}));
}

TEST_F(TrainFile, TrainTenMayBeAnOutboundInterchange) {
  // The type rule looks back from a train to the one before it, and no train 11 is read that could
  // reject the 2.
  test_write_file("TRNNAMES.DAT", crlf_lines(ten_trains({1, 1, 1, 1, 1, 1, 1, 1, 1, 2})));
  EXPECT_FALSE(reader_ends_program(read_train_file));
  EXPECT_EQ(train_table[10].train_type, "2");
}

TEST_F(TrainFile, BadFilesShowTheLastLineReadAndTheErrorText) {
  std::vector<std::string> nine = ten_trains();
  nine.pop_back();
  std::vector<std::string> nine_and_comment = nine;
  nine_and_comment.push_back("; the tenth is missing");
  std::vector<std::string> gap = ten_trains();
  gap[4] = train_line(6, "T6", 5, 1);
  std::vector<std::string> eleven = ten_trains();
  eleven[0] = train_line(11, "T11", 5, 1);
  std::vector<std::string> ruler_late = ten_trains();
  // Becomes the third line. 1235 is taken as a train number, out of range, and not skipped as a
  // ruler.
  ruler_late.insert(ruler_late.begin() + 2, "1235 not a ruler");
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::string shown;  // the line above the error text
    // One per line read, skipped lines and the bad one included. The comment after nine trains
    // makes ten, and it is also the line shown, as train_file_line sets message_line before it
    // tests for skipping.
    size_t stars;
  } cases[] = {
      {"nine trains", nine, nine.back(), 9},
      {"nine trains and a comment", nine_and_comment, "; the tenth is missing", 10},
      {"types 1, 3", ten_trains({1, 3}), train_line(2, "T2", 5, 3), 2},
      {"types 2, 1", ten_trains({2, 1}), train_line(2, "T2", 5, 1), 2},
      {"type 3 first", ten_trains({3}), train_line(1, "T1", 5, 3), 1},
      {"a gap", gap, gap[4], 5},
      {"above 10", eleven, eleven[0], 1},
      {"a number that is not a ruler", ruler_late, "1235 not a ruler", 3},
      {"an empty file", {}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reader_test_start();
    test_write_file("TRNNAMES.DAT", crlf_lines(c.lines));
    EXPECT_TRUE(reader_ends_program(read_train_file));
    std::vector<std::string> expected = {"reading in the TRAIN NAME DATA FILE"};
    if (c.stars) expected.push_back(std::string(c.stars, '*'));
    if (!c.shown.empty()) expected.push_back(c.shown);
    expected.push_back(error_text);
    EXPECT_EQ(screen_lines(), expected);
  }
}

TEST_F(TrainFile, TheErrorLinesAreBrightWhite) {
  // The second 2 is rejected at train 2, because a 3 must follow the first.
  test_write_file("TRNNAMES.DAT", crlf_lines(ten_trains({2, 2})));
  EXPECT_TRUE(reader_ends_program(read_train_file));
  EXPECT_EQ(test_screen_row_trimmed(5), error_text);
  EXPECT_EQ(test_cell_text(3, 1), colour_white) << "the stars";
  EXPECT_EQ(test_cell_text(4, 1), colour_bright_white);
  EXPECT_EQ(test_cell_text(5, 1), colour_bright_white);
  EXPECT_EQ(test_cell_back(5, 1), colour_blue);
}

TEST_F(TrainFile, LookupOfTrainZeroGivesEmptyTextsAndZeros) {
  test_write_file("TRNNAMES.DAT", crlf_lines(ten_trains()));
  read_train_file();
  // Gives current_train a run state other than the default, so the lookup of train 0 has something
  // to clear.
  train_table[1].run_state = run_will_run;
  train_lookup(1);
  EXPECT_EQ(current_train.run_state, run_will_run);
  train_lookup(0);
  EXPECT_EQ(current_train.train_name, "");
  EXPECT_EQ(current_train.train_code, "");
  EXPECT_EQ(current_train.train_capacity, 0);
  EXPECT_EQ(current_train.train_type, 0);
  EXPECT_EQ(current_train.run_state, run_no_action);
}

}  // namespace
