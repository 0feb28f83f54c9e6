// A chapter file for the viewer's tests: generated or given lines, opened in INFILE with the
// reader's start-up values, and checks of the text area against the chapter's lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_platform.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/program/reader.h"
#include "velloma/viewer/viewer.h"

/// Chapter line n of a generated chapter: distinct, and never wider than a row.
inline std::string generated_line(int64_t n) {
  return "Line " + std::to_string(n) + " of the chapter";
}

class chapter_test : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    velloma_reset();
    DC = LIMIT = 0;
    FILECOUNT = 0;
    MORE = LESS = false;
  }

  /// A new test inside a test: the platform and the start-up values again.
  void fresh() {
    TearDown();
    SetUp();
  }

  /// Writes the chapter with CR LF line ends and opens it as the viewer finds it.
  void open_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    open_bytes(bytes);
    lines_ = lines;
  }
  void open_generated(int64_t count) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(count) * 28);
    for (int64_t n = 1; n <= count; ++n) bytes += generated_line(n) + "\r\n";
    open_bytes(bytes);
    lines_.clear();
    generated_ = count;
  }
  void open_bytes(const std::string& bytes) {
    test_write_file("CHAPTER.TXT", bytes);
    device_fault fault;
    ASSERT_TRUE(file_open(INFILE, "CHAPTER.TXT", file_mode::read, fault)) << fault.reason;
    FIRSTTIME = true;
    U = '~';
  }

  /// Line n (from 1) of the chapter written last.
  std::string chapter_line(int64_t n) const {
    if (lines_.empty()) return generated_line(n);
    return lines_[static_cast<size_t>(n - 1)].substr(0, 80);
  }

  /// Runs the viewer on the keys typed so far and a final Q.
  void view(bool add_q = true) {
    if (add_q) test_keys_type("Q");
    FIRSTINFO();
    EXPECT_EQ(test_keys_left(), 0u);
  }

  /// Chapter lines that lie before buffer line 1.
  static int64_t lines_before() { return FILECOUNT > buffer_lines ? FILECOUNT - buffer_lines : 0; }

  /// Rows 1-24 show chapter lines first, first + 1, ... (blank past `last`), as text.
  void expect_text_area(int64_t first, int64_t last) const {
    for (int row = 1; row <= 24; ++row) {
      int64_t n = first + row - 1;
      std::string want = n <= last ? chapter_line(n) : "";
      while (!want.empty() && want.back() == ' ') want.pop_back();
      EXPECT_EQ(test_screen_row_trimmed(row), want) << "row " << row;
    }
  }

  /// Every buffer line up to the chapter's end holds the chapter line its index says.
  void expect_buffer_consistent() const {
    int last = LIMIT < buffer_lines ? LIMIT : buffer_lines;
    for (int k = 1; k <= last; ++k)
      ASSERT_EQ(THING[k].str(), chapter_line(k + lines_before())) << "buffer line " << k;
  }

  std::vector<std::string> lines_;
  int64_t generated_ = 0;
};
