#include "crvnta/console/console.h"

#include <gtest/gtest.h>

#include "crvnta/data/tables.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

class ConsoleTest : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    console_reset();
    tables_reset();
    colour_normal();
    set_text_window(1, 25);
    clear_text_window();
    set_text_window(1, 24);
  }
};

TEST_F(ConsoleTest, EmitsGoToTheScreenAloneWhileTheCopiesAreOff) {
  message_line = "hello";
  emit_line();
  EXPECT_EQ(test_screen_row_trimmed(1), "hello");
  EXPECT_EQ(test_printer_bytes(), "");
  EXPECT_EQ(message_line, "");
}

TEST_F(ConsoleTest, CopiesReachPrinterAndRunLogInTheirOrderAndForm) {
  ASSERT_TRUE(open_run_log());
  printer_copy_flag = true;
  message_line = carriage_return_text + "first";
  emit_line();
  message_line = "part ";
  emit_inline();
  message_line = "two";
  emit_line();
  close_run_log();
  EXPECT_EQ(test_printer_bytes(), "\rfirst\r\npart two\r\n");
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), "\rfirst\r\npart two\r\n");
  // The carriage return started a new row; the inline part and its end share one row.
  EXPECT_EQ(test_screen_row_trimmed(1), "");
  EXPECT_EQ(test_screen_row_trimmed(2), "first");
  EXPECT_EQ(test_screen_row_trimmed(3), "part two");
}

TEST_F(ConsoleTest, TheSuffixSurvivesAnInlineEmitAndGoesWithTheCarLine) {
  car_count = 1;
  car_status_table[1].car_type = "TANK";
  car_status_table[1].status = "YE";
  message_suffix = " rejected";
  message_line = "x";
  emit_inline();
  EXPECT_EQ(message_suffix, " rejected");
  locate(2, 1);
  emit_car_line(1);
  EXPECT_EQ(test_screen_row_trimmed(2), "TANK" + std::string(32, ' ') + "YE    rejected");
  EXPECT_EQ(message_suffix, "");
}

TEST_F(ConsoleTest, HighlightedAndReversedEmitsUseTheirColoursAndRestoreNormal) {
  message_line = "hi";
  emit_highlighted();
  message_line = "rev";
  emit_reversed();
  EXPECT_EQ(test_cell_text(1, 1), 14);
  EXPECT_EQ(test_cell_back(1, 1), 1);
  EXPECT_EQ(test_cell_text(1, 3), 1);
  EXPECT_EQ(test_cell_back(1, 3), 7);
  EXPECT_EQ(screen_text_colour_get(), 7);
  EXPECT_EQ(screen_background_get(), 1);
}

TEST_F(ConsoleTest, TheStatusLineKeepsItsTextWhileTheWindowScrollsAndClears) {
  message_line = "Loaded CAR STATUS file: CRVNTA.1";
  show_status();
  EXPECT_EQ(test_screen_row(25).substr(19, 32), "Loaded CAR STATUS file: CRVNTA.1");
  EXPECT_EQ(test_cell_back(25, 3), 7);
  EXPECT_EQ(test_cell_back(25, 78), 7);
  EXPECT_EQ(test_cell_back(25, 79), 1);
  EXPECT_EQ(test_cell_back(25, 2), 1);
  EXPECT_EQ(message_line, "Loaded CAR STATUS file: CRVNTA.1");
  for (int i = 0; i < 30; ++i) screen_text("scroll", true);
  clear_text_window();
  EXPECT_EQ(test_screen_row(25).substr(19, 6), "Loaded");
  EXPECT_EQ(screen_text_colour_get(), 7);
}

// The wait sleeps until the key comes; the counter moves as a wait polling once a millisecond
// would have moved it, so a railroad seeded after the same wait draws the same session.
TEST_F(ConsoleTest, WaitKeyCountsAPollForEachMillisecondWaitedAndWraps) {
  struct {
    int counter_before, waited_ms, counter_after;
  } cases[] = {
      {0, 0, 1},             // a key already waiting: one poll
      {0, 4, 5},             // four empty polls, then the key
      {100, 1986, 2087},     //
      {32673, 1, 0},         // the 32675th poll wraps to 0 ...
      {32674, 0, 0},         //
      {0, 32675, 1},         // ... and the count goes on from there
      {5, 100000, 1981},     // a long wait wraps more than once: (5 + 100001) mod 32675
      {32674, 65349, 32674}  // two whole turns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter_before << " + " << c.waited_ms << " ms");
    key_wait_counter = c.counter_before;
    test_keys_idle(c.waited_ms);
    test_keys_type("5");
    wait_key();
    EXPECT_EQ(key_wait_counter, c.counter_after);
    EXPECT_EQ(last_key, "5");
    EXPECT_EQ(menu_choice, 5);
  }
}

TEST_F(ConsoleTest, AFunctionKeyAtTheWaitIsItsTwoCodesAndMenuChoiceZero) {
  test_keys_idle(2);
  test_keys_function(scan_f1);
  wait_key();
  EXPECT_EQ(last_key, std::string("\0;", 2));
  EXPECT_EQ(menu_choice, 0);
  EXPECT_EQ(key_wait_counter, 3);  // the scan code that follows is not a poll of its own
}

TEST_F(ConsoleTest, CtrlCAtAKeyWaitEndsTheProgram) {
  test_keys_push(key_ctrl_c);
  EXPECT_THROW(wait_key(), program_exit);
}

TEST_F(ConsoleTest, EmittingDropsKeysTypedAheadButNotTheOnesTypedLater) {
  test_keys_type_ahead("zz");
  test_keys_type("7");
  message_line = "line";
  emit_line();
  wait_key();
  EXPECT_EQ(last_key, "7");
}

TEST_F(ConsoleTest, PauseShowsItsTwoTextsWaitsForOneKeyThenClearsTheWindow) {
  screen_text("before", true);
  message_line = "preliminary yard scan done";
  test_keys_type(" 9");
  pause_screen();
  ASSERT_EQ(test_screen_at_keys().size(), 1u);
  const screen_snapshot& at_key = test_screen_at_keys()[0];
  EXPECT_EQ(at_key.row_trimmed(1), "before");
  EXPECT_EQ(at_key.row(20).substr(49), "preliminary yard scan done     ");
  EXPECT_EQ(at_key.text(20, 50), 14);
  EXPECT_EQ(at_key.back(20, 50), 1);
  EXPECT_EQ(at_key.row(21).substr(49, 25), "hit any key to continue  ");
  EXPECT_EQ(at_key.text(21, 50), 1);
  EXPECT_EQ(at_key.back(21, 50), 7);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(test_screen_row_trimmed(r), "") << "row " << r;
  EXPECT_EQ(test_keys_left(), 1u);
}

TEST_F(ConsoleTest, APrinterFaultShowsTheDeviceErrorScreenAndRetriesTheSameLine) {
  printer_copy_flag = true;
  message_line = "one";
  emit_line();
  test_printer_fail(2, EIO);
  test_keys_type("ab");  // a letter retries as Enter does
  message_line = "two";
  emit_line();
  EXPECT_EQ(test_printer_bytes(), "one\r\ntwo\r\n");
  // The screen had the line before the printer failed; a notice per failed attempt follows it.
  EXPECT_EQ(test_screen_row_trimmed(2), "two");
  EXPECT_EQ(test_screen_row_trimmed(3),
            "Error in device LPT1 code is 5  <^C> to abort or <ENTER> to try again");
  EXPECT_EQ(test_cell_text(3, 1), 15);
  EXPECT_EQ(test_screen_row_trimmed(4), test_screen_row_trimmed(3));
  EXPECT_EQ(test_cell_text(5, 1), 7);
  EXPECT_EQ(test_keys_left(), 0u);
}

}  // namespace
