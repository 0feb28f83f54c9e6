/*
 * Drives the screen through its public calls, then checks what the grid, the cursor and the scroll
 * record hold. The tests act on one shared screen state, so each counts on a blank screen at its
 * start and sets its own window. Colours and window stay in force between calls, and taking the
 * scroll record empties it, so the order of steps inside a test matters.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/testing/test_platform.h"

namespace {

class ScreenTest : public platform_test {};

struct write_case {
  const char* name;
  int left, top, right, bottom;  // window
  const char* text;
  bool line_end;
  int end_row, end_col;  // cursor afterwards (absolute)
  int row;               // a row to check ...
  const char* row_text;  // ... and what it holds (trimmed)
};

TEST_F(ScreenTest, WritingWrapsAndEndsLinesInsideTheWindow) {
  const write_case cases[] = {
      {"plain text", 1, 1, 80, 25, "hello", false, 1, 6, 1, "hello"},
      {"line end", 1, 1, 80, 25, "hello", true, 2, 1, 1, "hello"},
      {"code 13 is a line end", 1, 1, 80, 25, "ab\rcd", false, 2, 3, 2, "cd"},
      {"wrap at the window's edge", 11, 3, 15, 6, "abcdefgh", false, 4, 14, 4, "          fgh"},
      {"full row waits to wrap", 11, 3, 15, 6, "abcde", false, 3, 15, 3, "          abcde"},
      {"full row and line end take one row", 11, 3, 15, 6, "abcde", true, 4, 11, 4, ""},
      {"zero and control bytes are glyphs", 1, 1, 80, 25, "a\x01\x07z", false, 1, 5, 1,
       "a\x01\x07z"},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the text of the case before; the window call that follows homes the cursor, which is
    // where the expected end positions count from.
    screen_reset();
    screen_window(c.left, c.top, c.right, c.bottom);
    if (c.line_end) {
      screen_write_line(c.text);
    } else {
      screen_write(c.text);
    }
    EXPECT_EQ(screen_cursor_row(), c.end_row);
    EXPECT_EQ(screen_cursor_col(), c.end_col);
    // The whole screen row is read, so text in a window starting at column 11 has ten leading
    // blanks.
    EXPECT_EQ(test_screen_row_trimmed(c.row), c.row_text);
  }
}

TEST_F(ScreenTest, LineEndOnTheLastRowScrollsOnlyTheWindow) {
  screen_locate(1, 1);
  screen_write("above");
  screen_locate(25, 1);
  screen_write("status");
  screen_window_rows(2, 4);
  screen_write_line("one");
  screen_write_line("two");
  screen_write_line("three");
  // The line ends after "three" and "four" each scroll rows 2 to 4, so "one" and "two" are lost
  // and the record adds up to 2.
  screen_write_line("four");
  EXPECT_EQ(test_screen_row_trimmed(1), "above");
  EXPECT_EQ(test_screen_row_trimmed(2), "three");
  EXPECT_EQ(test_screen_row_trimmed(3), "four");
  EXPECT_EQ(test_screen_row_trimmed(4), "");
  EXPECT_EQ(test_screen_row_trimmed(25), "status");
  EXPECT_EQ(screen_cursor_row(), 4);
  screen_scroll_hint hint = screen_take_scroll_hint();
  EXPECT_EQ(hint.lines, 2);
  EXPECT_EQ(hint.top, 2);
  EXPECT_EQ(hint.bottom, 4);
  EXPECT_FALSE(hint.mixed);
  EXPECT_EQ(screen_take_scroll_hint().lines, 0);
}

TEST_F(ScreenTest, ScrollingDownMovesOnlyTheWindowsRowsAndBlanksItsTop) {
  screen_locate(1, 1);
  screen_write("above");
  screen_locate(6, 1);
  screen_write("below");
  screen_window(3, 2, 10, 5);  // columns 3-10 of rows 2-5
  for (const char* text : {"one", "two", "three", "four"}) {
    screen_write(text);
    screen_line_end();
  }
  // Row 5's line end scrolled the window up once: "two" to "four" stand on rows 2 to 4.
  screen_take_scroll_hint();
  screen_locate(2, 1);
  screen_write("x");  // outside the window, beside it
  // Setting the same window again brings the cursor back to row 2, column 3.
  screen_window(3, 2, 10, 5);
  screen_background(4);
  screen_text_colour(14, true);
  // Rows 2 and 3 land on rows 4 and 5; "four" on row 4 would land on row 6 and is lost.
  screen_scroll_down(2);
  EXPECT_EQ(test_screen_row_trimmed(1), "above");
  EXPECT_EQ(test_screen_row_trimmed(2), "x");
  EXPECT_EQ(test_screen_row_trimmed(3), "");
  EXPECT_EQ(test_screen_row_trimmed(4), "  two");
  EXPECT_EQ(test_screen_row_trimmed(5), "  three");
  EXPECT_EQ(test_screen_row_trimmed(6), "below");
  EXPECT_EQ(test_cell_back(2, 3), 4);   // the new rows in the current background ...
  EXPECT_FALSE(test_cell_blink(2, 3));  // ... never blinking
  EXPECT_EQ(test_cell_back(2, 11), 0);  // and only inside the window
  screen_scroll_hint hint = screen_take_scroll_hint();
  EXPECT_EQ(hint.lines, -2);
  EXPECT_EQ(hint.top, 2);
  EXPECT_EQ(hint.bottom, 5);
  EXPECT_FALSE(hint.mixed);

  // Up and down between two frames: the display redraws from the grid.
  screen_line_end();
  // Row 5 is the window's last, so the line end records 1; the scroll down by 1 has the other sign
  // and sets mixed.
  screen_locate(5, 3);
  screen_line_end();
  screen_scroll_down(1);
  EXPECT_TRUE(screen_take_scroll_hint().mixed);
}

TEST_F(ScreenTest, WrapOnTheLastRowScrollsAndTheNewRowTakesTheBackground) {
  screen_window(1, 1, 4, 2);
  screen_background(1);
  screen_write("abcdefghij");
  EXPECT_EQ(test_screen_row(1).substr(0, 4), "efgh");
  EXPECT_EQ(test_screen_row(2).substr(0, 4), "ij  ");
  // Nothing was written to this cell after the scroll, so its background comes from the blank row
  // the scroll put in.
  EXPECT_EQ(test_cell_back(2, 4), 1);
  EXPECT_EQ(test_screen_row(1).substr(4, 4), "    ");  // outside the window: untouched
}

TEST_F(ScreenTest, ClearBlanksTheWindowInTheCurrentColoursAndHomesTheCursor) {
  screen_write("xxxxxxxxxxxxxxxxxxxx");
  screen_window(3, 1, 6, 2);
  screen_text_colour(14, true);
  screen_background(9);  // only the low three bits show
  screen_clear_window();
  EXPECT_EQ(test_screen_row_trimmed(1), "xx    xxxxxxxxxxxxxx");
  EXPECT_EQ(test_cell_back(1, 3), 1);
  EXPECT_EQ(test_cell_text(2, 6), 14);
  EXPECT_FALSE(test_cell_blink(2, 6));
  EXPECT_EQ(screen_cursor_row(), 1);
  EXPECT_EQ(screen_cursor_col(), 3);
  screen_write("ab");
  // Clearing masks blink in its own blanks but leaves the setting on, so new text still blinks.
  EXPECT_TRUE(test_cell_blink(1, 3));
}

TEST_F(ScreenTest, WindowRelativeCursor) {
  screen_window(10, 5, 20, 8);
  screen_goto(3, 2);
  EXPECT_EQ(screen_cursor_row(), 6);
  EXPECT_EQ(screen_cursor_col(), 12);
  // The window is 11 columns wide: x 12 would be column 21, past its right edge at 20.
  screen_goto(12, 1);  // outside the window: ignored
  EXPECT_EQ(screen_cursor_col(), 12);
}

}  // namespace
