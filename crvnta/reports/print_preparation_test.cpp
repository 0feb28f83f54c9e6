/*
 * Drives the ready-to-print prompt with queued keys and checks the screen at each key wait, the
 * flag it leaves, the run log and the printer bytes. Keys are typed before the call because the
 * prompt waits for one and, on H, asks for another before it returns. Snapshot 0 is therefore the
 * screen before the first key acts, snapshot 1 the screen after it.
 */
#include "crvnta/reports/print_preparation.h"

#include <gtest/gtest.h>

#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::reports_test;

// Without the trailing blanks of the lines the prompt writes, because the rows are read back with
// row_trimmed; the leading blanks stay.
const char* const help_rows[] = {
    "      The commands that are sent to the printer for special features",
    "      like narrow print and, wide or bold print are not standardized.",
    "      If your printer misbehaves, you may have to correct the codes",
    "      according to your printer manual or use the Option <I>gnore.",
    "",
    "      The printer set-up codes are entered in the RLRDNAME.DAT file:",
};

TEST_F(reports_test, ThePromptShowsItsTitleAndLinesAndPrintsNothing) {
  test_keys_type(" ");
  EXPECT_TRUE(ready_to_print("READY TO PRINT SWITCHLIST, turn on printer", 16));
  const screen_snapshot& at_key = test_screen_at_keys().at(0);
  // Column 16 leaves 15 blanks in front of the text.
  EXPECT_EQ(at_key.row_trimmed(6),
            std::string(15, ' ') + "READY TO PRINT SWITCHLIST, turn on printer");
  EXPECT_EQ(at_key.text(6, 16), colour_yellow);
  EXPECT_EQ(at_key.row_trimmed(8), std::string(15, ' ') + "hit any key when ready");
  EXPECT_EQ(at_key.row_trimmed(10), std::string(15, ' ') + "  or");
  EXPECT_EQ(at_key.row_trimmed(12), std::string(15, ' ') + "<I>gnore printer setup codes");
  EXPECT_EQ(at_key.row_trimmed(14), std::string(15, ' ') + "<N>o print");
  EXPECT_EQ(at_key.row_trimmed(16), std::string(15, ' ') + "<H>elp");
  EXPECT_EQ(at_key.text(8, 16), colour_white);
  // Row 18 is where the help would start, so it has to be blank until H is pressed.
  for (int row : {7, 9, 11, 13, 15, 17, 18}) EXPECT_EQ(at_key.row_trimmed(row), "") << row;
  EXPECT_EQ(test_printer_bytes(), "");
}

TEST_F(reports_test, TheKeyDecidesWhetherAndHowTheListPrints) {
  struct {
    const char* keys;
    bool prints;
    bool send_codes;
  } cases[] = {
      // Each prompt sets the flag afresh: "N" after "i" leaves it true.
      {"\r", true, true},  {" ", true, true},   {"x", true, true},  {"5", true, true},
      {"I", true, false},  {"i", true, false},  {"N", false, true}, {"n", false, true},
      {"hI", true, false}, {"Hn", false, true},
  };
  for (const auto& c : cases) {
    test_keys_type(c.keys);
    EXPECT_EQ(ready_to_print("T", 16), c.prints) << c.keys;
    EXPECT_EQ(send_codes_flag, c.send_codes) << c.keys;
    // No key left over shows that H read its key and asked again: "hI" takes two waits, and the
    // flag follows the I.
    EXPECT_EQ(test_keys_left(), 0u) << c.keys;
  }
}

TEST_F(reports_test, HelpTwiceShowsTheHelpTwiceInTheSamePlaceAndAsksAgain) {
  test_keys_type("hH\r");
  EXPECT_TRUE(ready_to_print("T", 16));
  const auto& at_keys = test_screen_at_keys();
  ASSERT_EQ(at_keys.size(), 3u);
  EXPECT_EQ(at_keys[0].row_trimmed(18), "");
  for (int shown : {1, 2}) {
    // Six help lines from row 18 fill rows 18 to 23. A second help written below the first, not
    // over it, would show in row 24.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at_keys[shown].row_trimmed(18 + i), help_rows[i]);
    EXPECT_EQ(at_keys[shown].row_trimmed(24), "");
    EXPECT_EQ(at_keys[shown].text(18, 7), colour_bright_white);
    EXPECT_EQ(at_keys[shown].back(18, 7), colour_blue);
    // The prompt was written again above the help.
    EXPECT_EQ(at_keys[shown].row_trimmed(16), std::string(15, ' ') + "<H>elp");
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(at_keys[1].row(row), at_keys[2].row(row)) << row;
  // The help switches to the warning colours, so the normal text colour must be back once the
  // prompt returns.
  EXPECT_EQ(screen_text_colour_get(), colour_white);
}

TEST_F(reports_test, ThePromptLinesReachTheRunLogAndTheHelpDoesNot) {
  ASSERT_TRUE(open_run_log());
  test_keys_type("hn");
  EXPECT_FALSE(ready_to_print("T", 16));
  close_run_log();
  std::string prompt = "T";
  for (const char* line :
       {"hit any key when ready ", "  or", "<I>gnore printer setup codes", "<N>o print", "<H>elp"})
    prompt += std::string(line) + "\r\n";
  // The title is logged once and without a line end, so it runs straight into the first prompt
  // line. After H only the prompt lines are written again, hence the second copy without its
  // leading "T".
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), prompt + prompt.substr(1));
  EXPECT_EQ(test_printer_bytes(), "");
}

TEST_F(reports_test, SetUpCodesGoToThePrinterAloneZeroBytesIncluded) {
  // The length 8 is given because a string built from the literal alone would stop at the first
  // zero byte and keep two bytes.
  railroad_name_data.printer_setup_codes[1] = std::string("\x1b\x0f\0\0\0\0\0\0", 8);
  // Codes 2 to 4 are as a railroad name file without them builds them: eight zero bytes.
  send_codes_flag = true;
  send_setup_code(1, true);
  send_setup_code(2, false);
  send_setup_code(4, true);
  EXPECT_EQ(test_printer_bytes(), std::string("\x1b\x0f\0\0\0\0\0\0\r\n", 10) +
                                      std::string(8, '\0') + std::string(8, '\0') + "\r\n");
  EXPECT_EQ(test_screen_row_trimmed(1), "");
  send_codes_flag = false;
  send_setup_code(1, true);
  // 28 is 10 + 8 + 10: three codes of eight bytes, two of them with CR LF. The total stays there
  // because the call with the flag off sends nothing.
  EXPECT_EQ(test_printer_bytes().size(), 28u);
}

}  // namespace
