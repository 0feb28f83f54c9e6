/*
 * Runs the main menu on scripted keys and checks what a user or a calling script would notice: the
 * screen at each key wait, the state left behind and the exit status. The screen tests compare
 * snapshots with a table of expected rows kept apart from the program's own. The reset test
 * changes one global per layer and expects main_menu_reset to restore it. The last test builds a
 * fresh platform and railroad for each way of ending, because one run leaves state and files that
 * the next must not see.
 */
#include "crvnta/shell/main_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/device_error.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/session/session.h"
#include "crvnta/session/session_internal.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

using MainMenuTest = platform_test;

struct menu_row {
  int row;
  std::string text;  // from column 18 (column 20 for the title), trimmed
};

// Written out again instead of taken from menu_items, so an accidental change to the menu text
// fails here.
const menu_row expected_menu[] = {
    {6, "HALVORN CARVANTA   Rev 03/09/92"},
    {8, "<1> Make switchlist & wheelers.  Then, run trains"},
    {10, "<2> Re-make switchlist & wheelers. DON'T run."},
    {12, "<3> Print car status list"},
    {14, "<4> Print location status (needed for next option)"},
    {16, "<5> Enter corrections from a physical inventory"},
    {18, "<6> Change return train bias: 0 %"},
    {22, "<7> EXIT PROGRAM"},
};

// Checks all 25 rows, so a row without an entry in expected_menu has to be blank.
void expect_main_menu(const screen_snapshot& shot) {
  for (int r = 1; r <= 25; ++r) {
    std::string expected;
    for (const menu_row& m : expected_menu) {
      // The title starts at column 20 and the options at column 18, hence 19 or 17 blanks in
      // front.
      if (m.row == r) expected = std::string(m.row == 6 ? 19 : 17, ' ') + m.text;
    }
    EXPECT_EQ(shot.row_trimmed(r), expected) << "row " << r;
    for (int c = 1; c <= 80; ++c) {
      // Yellow title, everything else white; blue everywhere; nothing blinks.
      int text = (r == 6 && c >= 20 && c < 36) ? 14 : 7;
      // The text colour is compared only where a character stands; the background has to be blue
      // on blanks as well.
      bool drawn = shot.cells[r - 1][c - 1].ch != ' ';
      if (drawn) {
        EXPECT_EQ(shot.text(r, c), text) << "row " << r << " col " << c;
      }
      EXPECT_EQ(shot.back(r, c), 1) << "row " << r << " col " << c;
      EXPECT_FALSE(shot.blink(r, c));
    }
  }
}

TEST_F(MainMenuTest, ShowsTheMenuInItsColoursAndSevenEndsTheProgram) {
  test_keys_type("7");
  EXPECT_EQ(run_program(), 0);
  // The program waits for one key only, so there is exactly one snapshot.
  ASSERT_EQ(test_screen_at_keys().size(), 1u);
  expect_main_menu(test_screen_at_keys()[0]);
  // The return bias after the colon: a blank, the value, a blank and the per-cent sign.
  EXPECT_EQ(test_screen_at_keys()[0].row(18).substr(17, 34) + "|",
            "<6> Change return train bias: 0 % |");
}

TEST_F(MainMenuTest, KeysThatAreNoCommandDrawTheMenuAgainAndChangeNothing) {
  test_keys_type("08aZ\r ");
  test_keys_function(scan_f1);
  test_keys_function(scan_down);
  test_keys_type("7");
  EXPECT_EQ(run_program(), 0);
  const auto& shots = test_screen_at_keys();
  ASSERT_EQ(shots.size(), 11u);
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    expect_main_menu(shots[i]);
  }
  // Still false, so none of these keys got as far as the loading.
  EXPECT_FALSE(support_files_loaded);
}

// A run leaves state in every layer; the program's reset sets all of it back, so the next run
// (or test) starts as the program does.
TEST_F(MainMenuTest, TheResetSetsBackWhatARunChangedInEveryLayer) {
  // Plain function pointers are enough, since the lambdas capture nothing and work on globals.
  struct state_case {
    const char* name;
    void (*change)();
    bool (*at_start)();
  };
  const state_case cases[] = {
      {"message line", [] { message_line = "left over"; }, [] { return message_line.empty(); }},
      {"printer copy", [] { printer_copy_flag = true; }, [] { return !printer_copy_flag; }},
      {"key wait counter", [] { key_wait_counter = 99; }, [] { return key_wait_counter == 0; }},
      {"car table", [] { car_count = 3; }, [] { return car_count == 0; }},
      {"car status file", [] { car_status_file_name = "CRVNTA.4"; },
       [] { return car_status_file_name.empty(); }},
      {"return bias", [] { return_bias = -20; }, [] { return return_bias == 0; }},
      {"single step", [] { single_step_flag = true; }, [] { return !single_step_flag; }},
      {"session counters", [] { call_number = 5; }, [] { return call_number == 0; }},
      {"train selection", [] { selection_cycle = 2; }, [] { return selection_cycle == 0; }},
      {"set-up codes", [] { send_codes_flag = false; }, [] { return send_codes_flag; }},
      {"support files", [] { support_files_loaded = true; }, [] { return !support_files_loaded; }},
  };
  for (const state_case& c : cases) {
    main_menu_reset();
    c.change();
    // Proves that the change can be seen; without this, a check that is true in any state would
    // pass after the reset too.
    EXPECT_FALSE(c.at_start()) << c.name;
    main_menu_reset();
    EXPECT_TRUE(c.at_start()) << c.name;
  }

  // The random draw starts over: the same draws as after the first reset.
  main_menu_reset();
  // Eight equal draws out of 1000 values each show that the generator itself starts over.
  int first[8];
  for (int& d : first) d = random_draw(1000);
  main_menu_reset();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(random_draw(1000), first[i]) << "draw " << i;
}

TEST_F(MainMenuTest, CtrlCEndsTheProgramAtTheMenu) {
  test_keys_push(key_ctrl_c);
  EXPECT_EQ(run_program(), exit_ctrl_c);
}

// The status tells a script how the program ended: its own exit, an abort, or a failure.
TEST_F(MainMenuTest, EachWayOutEndsWithItsStatus) {
  // One ending: the keys that lead to it, the files spoiled beforehand and the status expected.
  struct way_out {
    const char* name;
    const char* keys;  // typed before the Ctrl-C, if `ctrl_c`
    bool ctrl_c;
    bool without_last_run;  // LASTRUN.FIL missing: the device error notice waits
    bool bad_train_file;
    int status;
  };
  const way_out ways[] = {
      {"option 7", "7", false, false, false, 0},
      {"Ctrl-C at the menu", "", true, false, false, exit_ctrl_c},
      {"Ctrl-C at the car status file question", "3", true, false, false, exit_ctrl_c},
      {"Ctrl-C at a pause of the session", "1\r", true, false, false, exit_ctrl_c},
      {"Ctrl-C at the device error notice", "2", true, true, false, exit_ctrl_c},
      {"Enter at the notice, then Ctrl-C there", "2\r", true, true, false, exit_ctrl_c},
      {"a bad data file", "1x", false, false, true, 1},
  };
  for (const way_out& way : ways) {
    SCOPED_TRACE(way.name);
    // The fixture prepares the platform once per test, so each case has to set up its own.
    test_platform_remove();
    test_platform_install();
    program_test_start();
    copy_sample_railroad();
    // The files are spoiled after the copy, which would otherwise put the good ones back.
    if (way.without_last_run) std::remove("LASTRUN.FIL");
    if (way.bad_train_file) test_write_file("TRNNAMES.DAT", "  1  ONLY ONE TRAIN  EAST 12 1\r\n");
    test_keys_type(way.keys);
    if (way.ctrl_c) test_keys_push(key_ctrl_c);
    EXPECT_EQ(run_program(), way.status);
    // With every key taken, the program cannot have ended earlier than the case intends.
    EXPECT_EQ(test_keys_left(), 0u);
  }
}

}  // namespace
