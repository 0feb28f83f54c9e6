#include "platform/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/testing/test_platform.h"

namespace {

class line_scan_test : public platform_test {
 protected:
  void TearDown() override {
    line_scan_force_width(0);
    platform_test::TearDown();
  }

  struct read_line {
    int64_t start;
    std::string text;  // whole
  };

  // The file's lines as the line reader reads them, with the offset each starts at.
  static std::vector<read_line> reader_lines(const std::string& bytes) {
    test_write_file("F.TXT", bytes);
    text_file file;
    device_fault fault;
    EXPECT_TRUE(file_open(file, "F.TXT", file_mode::read, fault));
    std::vector<read_line> lines;
    for (;;) {
      read_line line{file_tell(file), {}};
      if (file_read_line(file, line.text, std::string::npos, fault) != read_result::line) break;
      lines.push_back(line);
    }
    file_close(file, fault);
    return lines;
  }

  static text_file open_f() {
    text_file file;
    device_fault fault;
    EXPECT_TRUE(file_open(file, "F.TXT", file_mode::read, fault));
    return file;
  }

  static std::string raised(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
  }

  // Files of line feeds, carriage returns, letters and now and then a code 26, long enough to
  // cross the walk's blocks; lines of any length from empty to longer than a block.
  static std::vector<std::string> tricky_files() {
    std::vector<std::string> files = {"",
                                      "\r\n",
                                      "a",
                                      "a\r",
                                      "a\r\n",
                                      "a\n\r",
                                      "\r\r\n\n",
                                      "ab\x1a"
                                      "cd",
                                      "ab\r\n\x1a\r\n",
                                      "\x1a",
                                      "ab\r\x1a",
                                      "\n\n",
                                      "x\r\ny\rz\n"};
    std::mt19937 random(7);
    const char alphabet[] = "abcdexyzABCXYZ ..\r\n\r\n\n\r";
    for (size_t size : {300u, 3968u, 70000u, 200000u}) {
      for (int kind = 0; kind < 3; ++kind) {
        std::string bytes;
        while (bytes.size() < size) {
          if (kind == 1 && random() % 20000 == 0) {
            bytes += std::string(70000, 'q');  // a line longer than a block
          } else {
            bytes += alphabet[random() % (sizeof alphabet - 1)];
          }
        }
        if (kind == 2) bytes[bytes.size() * 3 / 4] = '\x1a';
        files.push_back(bytes);
      }
    }
    // A line end on each side of the first blocks' edges (4 KB and 8 KB, less what each keeps
    // for the next).
    for (size_t at : {3966u, 3967u, 3968u, 12031u}) {
      std::string bytes(20000, 'a');
      bytes[at] = '\r';
      bytes[at + 1] = '\n';
      files.push_back(bytes);
      bytes[at + 1] = 'a';
      files.push_back(bytes);
    }
    return files;
  }
};

// Each way of looking at the bytes, the widest last.
constexpr int widths[] = {1, 16, 0};

TEST_F(line_scan_test, CountsAndMarksTheLinesTheReaderReads) {
  for (const std::string& bytes : tricky_files()) {
    const std::vector<read_line> lines = reader_lines(bytes);
    for (int width : widths) {
      SCOPED_TRACE(testing::Message() << "file of " << bytes.size() << " bytes, width " << width);
      line_scan_force_width(width);
      text_file file = open_f();
      std::vector<int64_t> marks;
      line_walk walk;
      walk.mark_every = 3;
      walk.marks = &marks;
      device_fault fault;
      ASSERT_EQ(line_walk_on(file, walk, std::numeric_limits<int64_t>::max(), fault),
                walk_stop::ended);
      EXPECT_EQ(walk.lines, static_cast<int64_t>(lines.size()));
      EXPECT_TRUE(walk.ended);
      for (size_t k = 0; k * 3 < lines.size(); ++k) {
        ASSERT_LT(k, marks.size());
        EXPECT_EQ(marks[k], lines[k * 3].start) << "mark " << k;
      }

      // Walked in steps of a few lines, each step stands at the start of the next line.
      line_walk steps;
      int64_t passed = 0;
      for (int64_t step : {1, 2, 7, 100, 1000, 5000}) {
        if (passed + step >= static_cast<int64_t>(lines.size())) break;
        ASSERT_EQ(line_walk_on(file, steps, step, fault), walk_stop::counted);
        passed += step;
        EXPECT_EQ(steps.lines, passed);
        EXPECT_EQ(steps.offset, lines[static_cast<size_t>(passed)].start);
      }
      file_close(file, fault);
    }
  }
}

TEST_F(line_scan_test, FindsTheLinesTheReaderWouldMatch) {
  struct find_case {
    std::string text;
    size_t within, rare_at;
  };
  const find_case cases[] = {{"XY", 80, 1},  {"AB", 80, 0}, {"Z", 80, 0}, {"A.C", 4, 2},
                             {"XYZ", 80, 2}, {"E", 1, 0},   {"ZZ", 80, 0}};
  for (const std::string& bytes : tricky_files()) {
    const std::vector<read_line> lines = reader_lines(bytes);
    for (int width : widths) {
      line_scan_force_width(width);
      text_file file = open_f();
      for (const find_case& c : cases) {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes, " << c.text << " within "
                                        << c.within << ", width " << width);
        std::vector<int64_t> want;
        for (size_t i = 0; i < lines.size(); ++i)
          if (raised(lines[i].text.substr(0, c.within)).find(c.text) != std::string::npos)
            want.push_back(static_cast<int64_t>(i));
        std::vector<int64_t> got;
        line_walk walk;
        walk.text = c.text;
        walk.within = c.within;
        walk.rare_at = c.rare_at;
        device_fault fault;
        for (;;) {
          walk_stop stop = line_walk_on(file, walk, std::numeric_limits<int64_t>::max(), fault);
          ASSERT_NE(stop, walk_stop::error);
          if (stop == walk_stop::ended) break;
          ASSERT_EQ(stop, walk_stop::found);
          got.push_back(walk.lines - 1);
          ASSERT_EQ(walk.found_at, lines[static_cast<size_t>(walk.lines - 1)].start);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(walk.lines, static_cast<int64_t>(lines.size()));
      }
      device_fault fault;
      file_close(file, fault);
    }
  }
}

TEST_F(line_scan_test, StepsBackFromTheEndToTheStartsOfTheLastLines) {
  for (const std::string& bytes : tricky_files()) {
    SCOPED_TRACE(testing::Message() << "file of " << bytes.size() << " bytes");
    const std::vector<read_line> lines = reader_lines(bytes);
    text_file file = open_f();
    const bool has_code = bytes.find('\x1a') != std::string::npos;
    for (int back : {1, 2, 24, 400}) {
      int count = back;
      int64_t start = -1;
      device_fault fault;
      const bool ok = line_starts_back(file, count, start, fault);
      if (has_code) {
        // Whether the code stands among the last lines or before them, the end of the file
        // is not the end of its lines everywhere: only a code it met is told.
        if (!ok) {
          EXPECT_TRUE(fault.reason.empty());
        }
        continue;
      }
      ASSERT_TRUE(ok) << fault.reason;
      const int have = static_cast<int>(lines.size());
      EXPECT_EQ(count, back < have ? back : have);
      if (count > 0) {
        EXPECT_EQ(start, lines[static_cast<size_t>(have - count)].start);
      }
    }
    device_fault fault;
    file_close(file, fault);
  }
}

}  // namespace
