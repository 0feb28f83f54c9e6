// End and the search find their lines by walking over the chapter's bytes; these check that they
// leave the buffer exactly where the walk line by line leaves it (Down after Down, which moves
// the buffer at the same lines), whatever the chapter's length and line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/testing/test_platform.h"
#include "velloma/chapter/search.h"
#include "velloma/testing/viewer_test_fixture.h"
#include "velloma/viewer/viewer.h"

namespace {

class viewer_places_test : public chapter_test {
 protected:
  struct buffer_state {
    int dc, limit;
    int64_t filecount;
    bool more, less;
    std::vector<std::string> rows;
  };

  static buffer_state state() {
    buffer_state s{DC, LIMIT, FILECOUNT, MORE, LESS, {}};
    for (int row = 1; row <= 24; ++row) s.rows.push_back(test_screen_row_trimmed(row));
    return s;
  }

  static void expect_same(const buffer_state& got, const buffer_state& want) {
    EXPECT_EQ(got.dc, want.dc);
    EXPECT_EQ(got.limit, want.limit);
    EXPECT_EQ(got.filecount, want.filecount);
    EXPECT_EQ(got.more, want.more);
    EXPECT_EQ(got.less, want.less);
    EXPECT_EQ(got.rows, want.rows);
  }

  // `count` lines ended by `line_end`, then `after` (bytes that follow the last line end).
  void open_chapter(int count, const std::string& line_end, const std::string& after = "") {
    std::string bytes;
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
      lines.push_back(generated_line(n));
      bytes += lines.back() + line_end;
    }
    open_bytes(bytes + after);
    lines_ = lines;
  }
};

TEST_F(viewer_places_test, EndLeavesTheBufferWhereTheWalkLineByLineLeavesIt) {
  struct chapter {
    int lines;
    std::string line_end, after;
  };
  const chapter chapters[] = {
      {400, "\r\n", ""},
      {401, "\r\n", ""},
      {475, "\r\n", ""},
      {476, "\r\n", ""},
      {499, "\r\n", ""},
      {500, "\r\n", ""},
      {675, "\n", ""},
      {676, "\r", ""},
      {699, "\r\n", ""},
      {700, "\r\n", ""},
      {701, "\n", ""},
      {1000, "\r\n", ""},
      {1099, "\r\n", ""},
      {1100, "\r\n", ""},
      {777, "\r\n", "x"},  // a last line unended
      {700, "\r\n",
       "\x1a"
       "after the end of the text\r\n"},
      {700, "\r\n", std::string(30, 'a') + "\r\n\x1a" + std::string(40, '\n')},
  };
  for (const chapter& c : chapters) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, after them " << c.after.size());
    fresh();
    open_chapter(c.lines, c.line_end, c.after);
    const int total = c.lines + (c.after.empty() || c.after[0] == '\x1a' ? 0 : 1);
    for (int i = 24; i < total; ++i) test_keys_function(scan_down);
    view();
    const buffer_state walked = state();
    EXPECT_EQ(DC + lines_before(), total);

    fresh();
    open_chapter(c.lines, c.line_end, c.after);
    test_keys_function(scan_end);
    view();
    expect_same(state(), walked);
  }
}

TEST_F(viewer_places_test, PagingBackAfterEndStopsWhereItStopsAfterTheWalk) {
  for (int pages : {3, 4, 5, 14, 15, 40}) {
    SCOPED_TRACE(pages);
    fresh();
    open_chapter(1000, "\r\n");
    for (int i = 24; i < 1000; ++i) test_keys_function(scan_down);
    for (int i = 0; i < pages; ++i) test_keys_function(scan_pgup);
    view();
    const buffer_state walked = state();

    fresh();
    open_chapter(1000, "\r\n");
    test_keys_function(scan_end);
    for (int i = 0; i < pages; ++i) test_keys_function(scan_pgup);
    view();
    expect_same(state(), walked);
  }
}

// A hit at line h leaves the buffer moved once for each of lines 376, 676, 976, ... up to h,
// unless the chapter's end is already in the buffer; ending the search there leaves DC on the
// last line the hit screen drew.
TEST_F(viewer_places_test, SearchHitsLeaveTheBufferWhereTheWalkLeftIt) {
  struct hit_case {
    int lines, at;
    int64_t filecount;
    int dc;
  };
  const hit_case cases[] = {
      {1000, 375, 400, 375}, {1000, 376, 700, 76},    {1000, 675, 700, 375}, {1000, 676, 1000, 76},
      {1000, 990, 1300, 90}, {1000, 1000, 1300, 100}, {390, 380, 390, 380},  {690, 680, 700, 380},
  };
  for (const hit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, the text in line " << c.at);
    fresh();
    std::vector<std::string> lines;
    for (int n = 1; n <= c.lines; ++n) lines.push_back(n == c.at ? "a NEEDLE" : generated_line(n));
    open_lines(lines);
    test_keys_type("S");
    test_keys_type("needle");
    test_keys_push(key_enter);
    EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
    EXPECT_EQ(FILECOUNT, c.filecount);
    EXPECT_EQ(DC, c.dc);
    expect_buffer_consistent();
  }
}

}  // namespace
