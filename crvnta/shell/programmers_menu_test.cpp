/*
 * Drives the programmer's menu through key 9 of the main menu and checks its screen, the access
 * check and its two switches. Each visit types an option, the access text where it is asked for,
 * and a last key that leaves the menu or the refusal notice. Access lasts until main_menu_reset,
 * so tests that need the question again reset first. The screen snapshots of all visits in a test
 * pile up in one list, and the fixture remembers where the last visit began.
 */
#include "crvnta/shell/programmers_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/session/session.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/keyboard.h"

namespace {

// Its character codes add up to 517, the default access total; so does every reordering.
const std::string password = "passN";

// The setting is removed before each test, so that a value from the caller's environment cannot
// replace the default total, and again afterwards, so that one set by a test does not reach the
// next.
class ProgrammersMenuTest : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    unsetenv("CRVNTA_ACCESS_TOTAL");
  }
  void TearDown() override {
    unsetenv("CRVNTA_ACCESS_TOTAL");
    program_test::TearDown();
  }

  // Key 9 at the main menu, then the scripted keys; every key must be used.
  void programmers_menu_on(const std::string& keys) {
    // Has to be noted before the keys run, since the visit appends its own snapshots.
    first_shot_ = test_screen_at_keys().size();
    run_on_keys(keys, [] { run_menu_choice(9); });
  }

  // True when the access check was asked at some key of the last visit.
  bool password_asked() const {
    const auto& shots = test_screen_at_keys();
    for (size_t i = first_shot_; i < shots.size(); ++i) {
      // Row 18 is where access_check writes its question.
      if (shots[i].row(18).find("enter password?") != std::string::npos) return true;
    }
    return false;
  }

  // An index and not a pointer, so it stays valid while the list grows.
  size_t first_shot_ = 0;  // the first snapshot of the last visit

  // The password never stands on the screen in the clear, at any key.
  static void expect_password_never_shown(const std::string& text) {
    // Goes through the snapshots of the whole test, not just the last visit; the dump below adds
    // the screen as it stands after the last key.
    for (const screen_snapshot& shot : test_screen_at_keys()) {
      for (int r = 1; r <= 25; ++r) EXPECT_EQ(shot.row(r).find(text), std::string::npos);
    }
    EXPECT_EQ(test_screen_dump().find(text), std::string::npos);
  }
};

TEST_F(ProgrammersMenuTest, ShowsItsScreen) {
  programmers_menu_on("5");
  const screen_snapshot& shot = test_screen_at_keys().at(0);
  for (int r = 1; r <= 24; ++r) {
    std::string expected;
    switch (r) {
      case 6:
        expected = "HVN secret programmers menu";
        break;
      case 8:
        expected = "<1>  reserved";
        break;
      case 10:
        expected = "<2> Make a disk log of the run NO";
        break;
      case 12:
        expected = "<3> Single Step analysis NO";
        break;
      case 14:
        expected = "<4> Simulate global thermo-nuclear war";
        break;
      case 16:
        expected = "<5> Return to main menu";
        break;
    }
    // The menu's lines start at column 20; rows without a text stay empty.
    if (!expected.empty()) expected = std::string(19, ' ') + expected;
    EXPECT_EQ(shot.row_trimmed(r), expected) << "row " << r;
  }
  EXPECT_EQ(shot.text(6, 20), colour_yellow);
  EXPECT_EQ(shot.text(8, 20), colour_white);
  EXPECT_EQ(shot.back(8, 20), colour_blue);
}

TEST_F(ProgrammersMenuTest, KeysOtherThanOneToFourReturnAtOnce) {
  for (const char* keys : {"5", "0", "9", "a", "\r", "\x1b"}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    programmers_menu_on(keys);
  }
  EXPECT_FALSE(password_asked());
  // A function key is no typed character, so it is pushed separately and run without the helper.
  test_keys_function(scan_f1);
  run_menu_choice(9);
  EXPECT_EQ(test_keys_left(), 0u);
}

TEST_F(ProgrammersMenuTest, OptionFourRefusesWithoutAnAccessCheck) {
  programmers_menu_on("4 ");
  // Snapshot 0 is the menu waiting for the 4; snapshot 1 is the refusal waiting for the blank. The
  // cursor stood on row 17 after the last option, and the empty line moves the text to row 18.
  const screen_snapshot& at_key = test_screen_at_keys().at(1);
  EXPECT_EQ(at_key.row_trimmed(17), "");
  EXPECT_EQ(at_key.row_trimmed(18), "  SORRY!, wrong program");
  EXPECT_FALSE(password_asked());
}

TEST_F(ProgrammersMenuTest, AWrongPasswordReturnsToTheMainMenu) {
  for (const char option : {'1', '2', '3'}) {
    SCOPED_TRACE(option);
    // "passM" sums to 516, one short of the total. The blank answers the notice, after which the
    // menu returns without acting on the option.
    programmers_menu_on(std::string(1, option) + "passM\r ");
    const screen_snapshot& at_key = test_screen_at_keys().back();
    EXPECT_EQ(at_key.row_trimmed(18).substr(0, 46),
              std::string(19, ' ') + "      Sorry, wrong password");
    expect_password_never_shown("passM");
  }
  EXPECT_FALSE(run_log_flag);
  EXPECT_FALSE(single_step_flag);
  EXPECT_FALSE(test_file_exists("RUNTIME.LOG"));
  // Nothing was granted: the next visit asks again.
  programmers_menu_on("3passN\r5");
  EXPECT_TRUE(single_step_flag);
}

TEST_F(ProgrammersMenuTest, TheTypedTextShowsAsAsterisks) {
  // No Enter follows, so the read runs out of keys and throws, leaving the half-finished prompt on
  // the screen to look at.
  test_keys_type("2" + password);
  EXPECT_THROW(run_menu_choice(9), test_keys_exhausted);
  EXPECT_EQ(test_screen_row_trimmed(18), std::string(19, ' ') + "     enter password? *****");
  expect_password_never_shown(password);
}

TEST_F(ProgrammersMenuTest, ARightPasswordInAnyOrderGrantsTheRestOfTheRun) {
  struct {
    const char* typed;
    // Differs from the typed text in the last case, where the outer blanks are dropped before
    // summing: "sNaps" alone gives 517.
    const char* clear_text;  // what must never be seen
  } cases[] = {{"passN", "passN"}, {"Nssap", "Nssap"}, {"  sNaps ", "sNaps"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Takes back the access granted by the case before, or the question would not come up again.
    main_menu_reset();
    programmers_menu_on(std::string("3") + c.typed + "\r5");
    EXPECT_TRUE(password_asked());
    EXPECT_TRUE(single_step_flag);
    expect_password_never_shown(c.clear_text);
  }
  // Granted: options 1 to 3 ask no more, in this visit or later ones.
  programmers_menu_on("135");
  EXPECT_FALSE(password_asked());
  EXPECT_FALSE(single_step_flag);
  const screen_snapshot& last = test_screen_at_keys().back();
  EXPECT_EQ(last.row_trimmed(12), std::string(19, ' ') + "<3> Single Step analysis NO");
  programmers_menu_on("3x");
  EXPECT_TRUE(single_step_flag);
  EXPECT_EQ(test_screen_at_keys().back().row_trimmed(12),
            std::string(19, ' ') + "<3> Single Step analysis YES");
  // A new run starts without access.
  main_menu_reset();
  EXPECT_FALSE(single_step_flag);
  // "wrong" sums to 557, so access is refused and the final blank answers the notice.
  programmers_menu_on("1wrong\r ");
  EXPECT_TRUE(password_asked());
}

// "ddd" is 3 times 100, so it passes for 300, with or without blanks around the number. Text,
// trailing letters, zero, a negative number and one too large for an int all fall back to 517,
// which "passN" meets.
TEST_F(ProgrammersMenuTest, TheAccessTotalIsASetting) {
  struct {
    const char* setting;
    const char* typed;
    bool passes;
  } cases[] = {
      {"300", "ddd", true},   {"300", "passN", false}, {" 300 ", "ddd", true},
      {"abc", "passN", true}, {"300x", "passN", true}, {"0", "passN", true},
      {"0", "", false},       {"-517", "passN", true}, {"99999999999", "passN", true},
      {"", "passN", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + c.typed);
    setenv("CRVNTA_ACCESS_TOTAL", c.setting, 1);
    main_menu_reset();
    // After a pass the menu is waiting and 5 leaves it; after a refusal the notice is waiting and
    // takes the blank.
    programmers_menu_on(std::string("3") + c.typed + "\r" + (c.passes ? "5" : " "));
    EXPECT_EQ(single_step_flag, c.passes);
  }
}

TEST_F(ProgrammersMenuTest, RunLogReceivesEmittedLinesUntilTurnedOff) {
  // An older log is put there to show that turning logging on empties it.
  test_write_file("RUNTIME.LOG", "an older log\r\n");
  programmers_menu_on("2" + password + "\r5");
  EXPECT_TRUE(run_log_flag);
  EXPECT_EQ(test_screen_at_keys().back().row_trimmed(10),
            std::string(19, ' ') + "<2> Make a disk log of the run YES, RUNTIME.LOG IS OPEN");
  // Still empty although the menu was redrawn with logging on: the menu goes to the screen only.
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), "");

  // The main menu closes every other file but keeps the log open.
  draw_main_menu();
  // The inline part and the line after it make up one log line, and only emit_line ends it with CR
  // LF.
  message_line = "first";
  emit_inline();
  message_line = " line";
  emit_line();
  draw_main_menu();
  message_line = "second line";
  emit_line();

  programmers_menu_on("25");
  EXPECT_FALSE(run_log_flag);
  EXPECT_EQ(test_screen_at_keys().back().row(10).substr(19, 61),
            "<2> Make a disk log of the run NO" + std::string(28, ' '));
  message_line = "not logged";
  emit_line();
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), "first line\r\nsecond line\r\n");

  // Turned on again: a new, empty log.
  programmers_menu_on("25");
  EXPECT_TRUE(run_log_flag);
  EXPECT_EQ(test_read_file("RUNTIME.LOG"), "");
}

}  // namespace
