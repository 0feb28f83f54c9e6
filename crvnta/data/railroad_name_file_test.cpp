/*
 * Writes small RLRDNAME.DAT files, runs the railroad name reader on them and compares
 * railroad_name_data and the screen with what the case expects. The reader runs inside
 * reader_ends_program, whose result tells a read that finished from one that ended the program.
 * The cases of a table share one test body and the same global tables, so each calls
 * reader_test_start before its file is written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crvnta/console/number_text.h"
#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

using RailroadNameFile = reader_test;

const std::string zeros8(8, '\0');

// Texts start at column 5; record 3 fills code 1 and record 5 fills code 3. A code is read as
// two-digit numbers three columns apart: "27 15" gives \x1b\x0f, then zeros up to eight
// characters. Text ends at column 39, which leaves 35 characters.
TEST_F(RailroadNameFile, ReadsRecordsAndBuildsTheSetupCodes) {
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::string railroad_name;
    int calls;
    std::string code1, code3;
  } cases[] = {
      {"records 1 and 2 only",
       {"  1 NORTH FORK LINE", "  2 12"},
       "NORTH FORK LINE",
       12,
       zeros8,
       zeros8},
      {"comments, ruler and empty lines skipped",
       {"; railroad name", "123456789012345678901234567890123456789", "", "  1 NORTH FORK LINE",
        "  2  9", ";codes", "   ", "  3 27 15"},
       "NORTH FORK LINE",
       9,
       std::string("\x1b\x0f") + std::string(6, '\0'),
       zeros8},
      {"all eight codes, separators not read",
       {"  1 A", "  2 1", "  3 01x02x03x04x05x06x07x99", "  4", "  5 27 69 27 87 1"},
       "A",
       1,
       "\x01\x02\x03\x04\x05\x06\x07\x63",
       std::string("\x1b\x45\x1b\x57\x01") + std::string(3, '\0')},
      {"a negative code gives a zero character",
       {"  1 A", "  2 1", "  3 -1 27"},
       "A",
       1,
       std::string("\0\x1b", 2) + std::string(6, '\0'),
       zeros8},
      {"text cut at column 39",
       {"  1 12345678901234567890123456789012345TOO LONG", "  2 12"},
       "12345678901234567890123456789012345",
       12,
       zeros8,
       zeros8},
      {"the eleventh numbered line is never read",
       {"  1 A", "  2 3", "  3", "  4", "  5", "  6", "  7", "  8", "  9", " 10 last", " 99 bad",
        " 11 bad"},
       "A",
       3,
       zeros8,
       zeros8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reader_test_start();
    test_write_file("RLRDNAME.DAT", crlf_lines(c.lines));
    EXPECT_FALSE(reader_ends_program(read_railroad_name_file));
    EXPECT_EQ(railroad_name_data.railroad_name, c.railroad_name);
    EXPECT_EQ(railroad_name_data.customer_calls_per_session, c.calls);
    EXPECT_EQ(railroad_name_data.printer_setup_codes[1], c.code1);
    EXPECT_EQ(railroad_name_data.printer_setup_codes[3], c.code3);
    // Codes 2 and 4 are not compared above, so this holds all four to eight characters, also when
    // their records are missing or empty.
    for (int code = 1; code <= 4; ++code)
      EXPECT_EQ(railroad_name_data.printer_setup_codes[code].size(), 8u);
  }
}

// Skipped lines get a star too, and with two of ten records present the reader goes on past record
// 2 to the end: four lines, four stars.
TEST_F(RailroadNameFile, StarsOnePerLineRead) {
  test_write_file("RLRDNAME.DAT", crlf_lines({";x", "  1 A", "  2 1", ";after"}));
  EXPECT_FALSE(reader_ends_program(read_railroad_name_file));
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"reading in the RAILROAD NAME DATA FILE", "****"}));
}

// Numbers must run 1, 2, 3 without a gap. The bad line gets its star before it is rejected, so 1,
// 2, 4 shows three stars.
TEST_F(RailroadNameFile, BadRecordNumbersEndTheProgramWithoutShowingTheLine) {
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::string stars;
  } cases[] = {
      {"record 3 missing", {"  1 A", "  2 1", "  4 X"}, "***"},
      {"record before record 1", {"  2 1"}, "*"},
      {"a repeat", {"  1 A", "  1 A"}, "**"},
      {"above 10", {"  1 A", " 11 A"}, "**"},
      {"negative", {"  1 A", " -2 A"}, "**"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reader_test_start();
    test_write_file("RLRDNAME.DAT", crlf_lines(c.lines));
    EXPECT_TRUE(reader_ends_program(read_railroad_name_file));
    EXPECT_EQ(test_keys_left(), 0u) << "the error waits for a key";
    EXPECT_EQ(screen_lines(),
              (std::vector<std::string>{"reading in the RAILROAD NAME DATA FILE", c.stars,
                                        "error in RLRDNAME.DAT file.  Terminating program"}));
  }
}

TEST_F(RailroadNameFile, NulBytesLongLinesAndGarbageReadAsTheFieldsTheyFill) {
  // The length 6 is passed because the literal holds a zero character. The text from column 5 is
  // then that zero, \xff and 33 of the Zs, 35 in all.
  std::string garbage = std::string("  1 \0\xff", 6) + std::string(5000, 'Z') + "\r\n";
  // The 2 after the three zeros stands at column 6, past the number columns, so record 2 must come
  // from the line after it. The nines are no record number and end the program, with both records
  // already stored.
  garbage += std::string("\0\0\0  2 x", 8) + "\n\r" + "  2 7\xb0\r\n" + std::string(300, '9');
  test_write_file("RLRDNAME.DAT", garbage);
  EXPECT_TRUE(reader_ends_program(read_railroad_name_file)) << "299 lines: no such record";
  EXPECT_EQ(railroad_name_data.records[1], std::string("\0\xff", 2) + std::string(33, 'Z'));
  EXPECT_EQ(railroad_name_data.records[2], "7\xb0");
}

// A folder without the railroad's first file is most likely no railroad at all: the status line
// says so after the cause, and how to make one. Another fault shows only its cause.
TEST_F(RailroadNameFile, AMissingFileNamesTheCommandThatMakesARailroad) {
  struct {
    const char* name;
    bool directory;
    int code;
    int column;  // of the reason on row 25
    std::string reason;
  } cases[] = {
      {"missing", false, 2, 3,
       "RLRDNAME.DAT missing: no railroad here; crvnta-new-railroad FOLDER makes one"},
      {"a directory", true, 5, 20, "RLRDNAME.DAT: a directory, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reader_test_start();
    // The first case leaves a good file behind, which would keep create_directory from making the
    // second case's directory.
    std::filesystem::remove_all("RLRDNAME.DAT");
    if (c.directory) std::filesystem::create_directory("RLRDNAME.DAT");
    const size_t shots_before = test_screen_at_keys().size();
    test_keys_type("\r");
    // The fault is mended when the key is taken, not earlier: the first open must fail and the
    // retry must find a file.
    test_keys_on_take([](size_t) {
      std::filesystem::remove_all("RLRDNAME.DAT");
      test_write_file("RLRDNAME.DAT", crlf_lines({"  1 A", "  2 1"}));
    });
    EXPECT_FALSE(reader_ends_program(read_railroad_name_file));
    ASSERT_EQ(test_screen_at_keys().size(), shots_before + 1) << "one retry";
    const screen_snapshot& shot = test_screen_at_keys().back();
    EXPECT_EQ(shot.row_trimmed(3), "Error in device RLRDNAME.DAT code is" + number_text(c.code) +
                                       "  <^C> to abort or <ENTER> to try again");
    std::string row25 = std::string(c.column - 1, ' ') + c.reason;
    row25.resize(80, ' ');
    EXPECT_EQ(shot.row(25), row25);
    // Column 3 is the first letter in one case and a blank left of the reason in the other, so the
    // colour must reach beyond the text.
    EXPECT_EQ(shot.text(25, 3), colour_blue) << "blue on white, as the status line";
    EXPECT_EQ(shot.back(25, 3), colour_white);
    EXPECT_EQ(test_screen_row(25), std::string(80, ' ')) << "the status line as it was";
    EXPECT_EQ(railroad_name_data.railroad_name, "A");
  }
}

}  // namespace
