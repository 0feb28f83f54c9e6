// Lines far longer than a row: the viewer shows their first 80 characters, the search looks at
// those 80, printing sends their first 70, and the buffer's memory stays that of 400 short lines
// whatever the chapter holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"
#include "velloma/chapter/search.h"
#include "velloma/testing/viewer_test_fixture.h"

namespace {

const char nothing_found[] =
    "     Nothing found.                               Press any key to continue.";

using long_lines_test = chapter_test;

// A line of `width` characters: a label, then the letters of `fill` over and over.
std::string wide_line(const std::string& label, size_t width, char fill = '.') {
  std::string line = label;
  line.resize(width, fill);
  return line;
}

std::vector<std::string> chapter_with_long_lines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 40; ++n) lines.push_back(generated_line(n));
  lines[2] = wide_line("exactly a row", 80);
  lines[3] = wide_line("one past a row", 81, 'x');
  lines[5] = wide_line("a long line", 5000) + "needle past the row";
  lines[6] = wide_line("matched at the row's end", 74) + "needle";  // columns 75-80
  lines[7] = wide_line("a line of a megabyte", 1 << 20, 'm');
  lines[8] = "the line after it";
  lines[9] = wide_line("printed as 70", 71, 'p') + "needle";  // shown, searched, not printed
  return lines;
}

TEST_F(long_lines_test, ShowTheirFirst80Characters) {
  const auto lines = chapter_with_long_lines();
  open_lines(lines);
  test_keys_function(scan_down);
  view();
  for (int row = 1; row <= 24; ++row) {
    const std::string& line = lines[static_cast<size_t>(row)];  // the view moved one line down
    EXPECT_EQ(test_screen_row(row),
              line.size() >= 80 ? line.substr(0, 80) : line + std::string(80 - line.size(), ' '))
        << "row " << row;
  }
  expect_buffer_consistent();
}

TEST_F(long_lines_test, SearchLooksAtTheFirst80CharactersAsBefore) {
  const auto lines = chapter_with_long_lines();
  std::vector<int> hit_rows;
  for (int enters = 0; enters < 5; ++enters) {
    fresh();
    open_lines(lines);
    test_keys_type("S");
    test_keys_type("needle");
    test_keys_push(key_enter);
    for (int i = 0; i < enters; ++i) test_keys_push(key_enter);
    EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
    if (test_screen_row_trimmed(25) == nothing_found) break;
    hit_rows.push_back(DC);  // the line of the hit shown
  }
  // Line 7 at its columns 75-80, then line 10 (past the 70 printed, inside the row); never the
  // needle at column 5001 of line 6.
  EXPECT_EQ(hit_rows, (std::vector<int>{7, 10}));
}

TEST_F(long_lines_test, PrintTheirFirst70Characters) {
  const auto lines = chapter_with_long_lines();
  open_lines(lines);
  test_keys_type("PY");
  view();
  std::string want;
  for (const std::string& line : lines) want += line.substr(0, 70) + "\r\n";
  ASSERT_EQ(test_printer_jobs().size(), 1u);
  EXPECT_EQ(test_printer_jobs()[0], want);
}

// 400 lines of half a megabyte each: 200 MB of chapter (a sparse file, so nothing is written),
// viewed, searched through and printed by a reader allowed 48 MB more than it had at the start.
TEST_F(long_lines_test, TheBufferStaysSmallWhateverTheLines) {
  if (!test_memory_limits_work()) GTEST_SKIP() << "the sanitizer's own mappings exceed the limit";
  constexpr off_t line_bytes = 512 * 1024;
  constexpr int line_count = 400;
  {
    int fd = ::open("CHAPTER.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, line_bytes * line_count), 0);
    for (int n = 1; n <= line_count; ++n) {
      const std::string head = "line " + std::to_string(n);
      ASSERT_EQ(::pwrite(fd, head.data(), head.size(), line_bytes * (n - 1)),
                static_cast<ssize_t>(head.size()));
      ASSERT_EQ(::pwrite(fd, "\r\n", 2, line_bytes * n - 2), 2);
    }
    ::close(fd);
  }
  test_child_end end = test_run_in_child(
      [] {
        device_fault fault;
        if (!file_open(INFILE, "CHAPTER.TXT", file_mode::read, fault)) return 10;
        FIRSTTIME = true;
        U = '~';
        test_keys_function(scan_end);
        test_keys_function(scan_home);
        test_keys_type("Sline 399");
        test_keys_push(key_enter);
        test_keys_type("x");  // ends the search at its hit
        test_keys_type("PY");
        test_keys_type("Q");
        FIRSTINFO();
        // The search ended at its hit: line 399 above the last line drawn, the chapter's last.
        if (test_screen_row(23).substr(0, 9) != std::string("line 399\0", 9)) return 11;
        if (test_screen_row(24).substr(0, 9) != std::string("line 400\0", 9)) return 14;
        if (test_printer_jobs().size() != 1) return 12;
        const std::string& job = test_printer_jobs()[0];
        if (job.size() != static_cast<size_t>(line_count) * 72) return 13;
        return 0;
      },
      48, 60);
  EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
  EXPECT_EQ(end.status, 0);
}

}  // namespace
