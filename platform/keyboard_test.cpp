#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_platform.h"

namespace {

class KeyboardTest : public platform_test {};

struct line_case {
  const char* name;
  int row, col;          // where the echo starts (window rows 1 to 24)
  const char* typed;     // typed first
  int backspaces;        // then this many Backspace keys
  const char* retyped;   // then this, and Enter
  const char* result;    // the line read
  const char* row_text;  // the starting row afterwards (trimmed)
  const char* next_row;  // the row below it afterwards (trimmed)
};

// What the screen shows of an edited line must be what the line holds, also where the echo
// wrapped onto the next row or waits to wrap at the last column.
TEST_F(KeyboardTest, BackspaceErasesTheEchoAcrossAWrappedRow) {
  const line_case cases[] = {
      {"within a row", 3, 1, "abc", 1, "x", "abx", "abx", ""},
      {"back from the next row", 3, 71, "0123456789abc", 5, "", "01234567", "01234567", ""},
      {"the last column waiting to wrap", 3, 71, "0123456789", 1, "Z", "012345678Z", "012345678Z",
       ""},
      {"the last column, then on", 3, 71, "0123456789", 1, "YZ", "012345678YZ", "012345678Y", "Z"},
      {"more backspaces than characters", 3, 71, "ab", 5, "c", "c", "c", ""},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_reset();
    screen_window(1, 1, 80, 24);
    screen_locate(c.row, c.col);
    test_keys_type(c.typed);
    for (int i = 0; i < c.backspaces; ++i) test_keys_push(key_backspace);
    test_keys_type(c.retyped);
    test_keys_push(key_enter);
    std::string text;
    ASSERT_TRUE(key_read_line(text, 40));
    EXPECT_EQ(text, c.result);
    const std::string lead = std::string(c.col - 1, ' ');
    EXPECT_EQ(test_screen_row_trimmed(c.row), lead + c.row_text);
    EXPECT_EQ(test_screen_row_trimmed(c.row + 1), c.next_row);
  }
}

}  // namespace
