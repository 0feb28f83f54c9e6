/*
 * Checks boxes, centred text, colour pairs and the menu by calling the toolkit directly and
 * reading back the screen cells, the window, the colours and the speaker events. The routines work
 * on shared globals such as MC, MENUSTR and the colours, so the fixture resets them before each
 * test. Keys must be queued before MENU is called, because it returns only after Enter or Esc.
 */
#include "velloma/menumake/menumake.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/testing/test_platform.h"
#include "velloma/music/music.h"
#include "velloma/program/reader.h"
#include "velloma/testing/screen_pictures.h"
#include "velloma/toolkit/crt.h"

namespace {

class menumake : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    velloma_reset();
  }
};

TEST_F(menumake, wholebox_draws_frame_and_shadow_cell_for_cell) {
  WHOLEBOX(10, 5, 60, 4);

  std::string top = rep(9, ' ') + 'r' + rep(62, '=') + '7';
  std::string side = rep(8, ' ') + "#|" + rep(62, ' ') + '|';
  std::string bottom = rep(8, ' ') + "#L" + rep(62, '=') + 'J';
  std::string under = rep(8, ' ') + rep(64, '#');
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    std::string want;
    if (row == 5) want = top;
    if (row >= 6 && row <= 9) want = side;
    if (row == 10) want = bottom;
    if (row == 11) want = under;
    EXPECT_EQ(readable(screen_row_text(row)), want);
    for (int col = 1; col <= 80; ++col) {
      // The right edge is column 10 + 60 + 3 = 73. Blank cells inside also have text colour 10,
      // because the box is cleared while BORDER is the text colour.
      bool frame = row >= 5 && row <= 10 && col >= 10 && col <= 73;
      // The shadow starts one row below the top and ends one column short of the right edge, so it
      // seems to fall to the lower left.
      bool shade = (col == 9 && row >= 6 && row <= 11) || (row == 11 && col >= 9 && col <= 72);
      int text = frame ? 10 : shade ? 0 : 7;
      int back = frame || shade ? 1 : 0;
      ASSERT_EQ(test_cell_text(row, col), text) << "column " << col;
      ASSERT_EQ(test_cell_back(row, col), back) << "column " << col;
    }
  }

  // The box leaves its inside and the right edge's column as the window, in the box colours.
  int left, top_row, right, bottom_row;
  screen_window_get(left, top_row, right, bottom_row);
  // The window runs from x + 1 = 11 to x + w + 3 = 73, so its last column lies on the frame;
  // TEXTWINDOW narrows it to 12 to 71.
  EXPECT_EQ((std::vector<int>{left, top_row, right, bottom_row}), (std::vector<int>{11, 6, 73, 9}));
  EXPECT_EQ(screen_text_colour_get(), 15);
  EXPECT_EQ(screen_background_get(), 1);

  TEXTWINDOW(10, 5, 60, 4);
  screen_window_get(left, top_row, right, bottom_row);
  EXPECT_EQ((std::vector<int>{left, top_row, right, bottom_row}), (std::vector<int>{12, 6, 71, 9}));
}

TEST_F(menumake, centertext_widens_to_one_less_than_the_window) {
  struct centre_case {
    std::string text;
    std::string want;  // the window's 60 columns afterwards; '.' is untouched
  };
  const std::string prompt = "What are you looking for? ";
  const std::string long_text = rep(59, 'x');
  const centre_case cases[] = {
      {prompt, rep(16, ' ') + prompt + rep(17, ' ') + '.'},
      {"", rep(59, ' ') + '.'},
      {long_text, long_text + '.'},
      {rep(60, 'y'), rep(60, 'y')},
  };
  for (const centre_case& c : cases) {
    SCOPED_TRACE(c.text);
    // Columns 11 to 70 make a window of 60, and CENTERTEXT widens to 70 - 11 = 59. The last column
    // therefore keeps its dot unless the text itself is longer, as the 60 y's are.
    WINDOW(11, 3, 70, 10);
    for (int row = 1; row <= 8; ++row) {
      GOTOXY(1, row);
      WRITE(rep(59, '.'));
      GOTOXY(60, row);
      WRITE(".");
    }
    CENTERTEXT(2, c.text);
    // Window row 2 is screen row 4; the row above must keep all its dots.
    EXPECT_EQ(screen_row_text(4).substr(10, 60), c.want);
    EXPECT_EQ(screen_row_text(3).substr(10, 60), rep(60, '.'));
  }
}

TEST_F(menumake, colour_pairs) {
  WINTEXT = 14;
  WINBACK = 4;
  REVERSE();
  EXPECT_EQ(screen_text_colour_get(), 4);
  // A background keeps only three bits, so the bright text colour 14 turns into 6 when swapped.
  EXPECT_EQ(screen_background_get(), 14 & 7);
  FIX();
  EXPECT_EQ(screen_text_colour_get(), 14);
  EXPECT_EQ(screen_background_get(), 4);
  // The added 128 must come out as the blink flag, with 2 left as the colour.
  MAINTEXT = 2 + 128;
  MAINBACK = 3;
  WINDOW(5, 5, 10, 10);
  WHOLEWINDOW();
  EXPECT_EQ(screen_text_colour_get(), 2);
  EXPECT_TRUE(screen_blink_get());
  EXPECT_EQ(screen_background_get(), 3);
  int left, top, right, bottom;
  screen_window_get(left, top, right, bottom);
  EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{1, 1, 80, 25}));
}

void three_entries() {
  // Seven characters fill the inside of a box with w = 5, which is w + 2 columns. The leading
  // blank matters, because the menu overwrites the first cell of the highlighted entry.
  MENUSTR[1] = " One   ";
  MENUSTR[2] = " Two   ";
  MENUSTR[3] = " QUIT  ";
}

// The menu box at column 30, row 4, five wide: entry i on row 4 + i from column 31.
void expect_highlight(int entry) {
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    std::string shown = screen_row_text(4 + i).substr(30, 7);
    if (i == entry) {
      // The menu writes a zero character over the entry's first cell and rests the cursor there,
      // so only the text from the second character on is compared.
      EXPECT_EQ(shown, std::string(1, '\0') + MENUSTR[i].str().substr(1));
      EXPECT_EQ(test_cell_text(4 + i, 31), 15);  // the cursor cell: WINTEXT on WINTEXT
      EXPECT_EQ(test_cell_back(4 + i, 31), 7);
      for (int col = 32; col <= 37; ++col) {
        EXPECT_EQ(test_cell_text(4 + i, col), 1);
        EXPECT_EQ(test_cell_back(4 + i, col), 7);
      }
    } else {
      EXPECT_EQ(shown, MENUSTR[i].str());
      for (int col = 31; col <= 37; ++col) {
        EXPECT_EQ(test_cell_text(4 + i, col), 15);
        EXPECT_EQ(test_cell_back(4 + i, col), 1);
      }
    }
  }
}

TEST_F(menumake, menu_moves_wraps_and_chooses) {
  struct menu_case {
    const char* name;
    int start;
    void (*keys)();
    int chosen;
    // One click is expected for each key pressed, the choosing key included. An arrow sends two
    // codes but counts once.
    int clicks;
  };
  const menu_case cases[] = {
      {"enter at once", 2, [] { test_keys_push(key_enter); }, 2, 1},
      {"down", 1, [] { test_keys_function(scan_down), test_keys_push(key_enter); }, 2, 2},
      {"down wraps to the first", 3,
       [] { test_keys_function(scan_down), test_keys_push(key_enter); }, 1, 2},
      {"up wraps to the last", 1, [] { test_keys_function(scan_up), test_keys_push(key_enter); }, 3,
       2},
      {"lower-case and other keys change nothing", 2,
       [] {
         // Raised, h and p have the same codes as the second codes of Up and Down, 72 and 80.
         // Without the leading zero code they must not move the highlight.
         test_keys_type("xh p");
         test_keys_function(scan_f1);
         test_keys_function(scan_left);
         test_keys_push(key_enter);
       },
       2, 7},
      {"esc chooses the last entry", 1,
       [] { test_keys_function(scan_down), test_keys_push(key_esc); }, 3, 2},
      {"esc from the last entry", 3, [] { test_keys_push(key_esc); }, 3, 1},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so the screen and the recorded sounds of the case before must go
    // first.
    screen_reset();
    test_speaker_clear();
    three_entries();
    MC = static_cast<int16_t>(c.start);
    c.keys();
    MENU(30, 4, 5, 3);
    EXPECT_EQ(MC, c.chosen);
    // Esc also leaves 13 in U, so a caller sees the last entry chosen as if by Enter.
    EXPECT_EQ(U, 13);
    EXPECT_EQ(clicks(), c.clicks);
    EXPECT_EQ(test_keys_left(), 0u);
    expect_highlight(c.chosen);
    // Back in the whole screen with the reading colours.
    EXPECT_EQ(screen_text_colour_get(), 0);
    EXPECT_EQ(screen_background_get(), 7);
    int left, top, right, bottom;
    screen_window_get(left, top, right, bottom);
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{1, 1, 80, 25}));
  }
}

TEST_F(menumake, menu_reopens_on_the_entry_chosen_last) {
  three_entries();
  test_keys_function(scan_down);
  test_keys_push(key_enter);
  MENU(30, 4, 5, 3);
  ASSERT_EQ(MC, 2);

  // Clears the first menu's picture, so the checks below see only what the second call draws.
  screen_reset();
  test_keys_push(key_enter);
  MENU(30, 4, 5, 3);
  EXPECT_EQ(MC, 2);
  expect_highlight(2);
  EXPECT_EQ(readable(screen_row_text(4)), rep(29, ' ') + 'r' + rep(7, '=') + '7');
  EXPECT_EQ(readable(screen_row_text(8)), rep(28, ' ') + "#L" + rep(7, '=') + 'J');
}

TEST_F(menumake, menu_is_silent_with_the_sound_off) {
  MUSICON = false;
  three_entries();
  test_keys_function(scan_up);
  test_keys_push(key_enter);
  MENU(30, 4, 5, 3);
  // Up from the first entry, where the reset leaves MC, wraps to the third, which shows that the
  // keys still work without sound.
  EXPECT_EQ(MC, 3);
  EXPECT_TRUE(test_speaker_events().empty());
}

}  // namespace
