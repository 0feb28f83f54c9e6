#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_platform.h"

namespace {

class FilesTest : public platform_test {};

std::vector<std::string> read_all(const std::string& name) {
  text_file file;
  device_fault fault;
  EXPECT_TRUE(file_open(file, name, file_mode::read, fault)) << fault.reason;
  std::vector<std::string> lines;
  std::string line;
  while (file_read_line(file, line, fault) == read_result::line) lines.push_back(line);
  file_close(file, fault);
  return lines;
}

TEST_F(FilesTest, LinesEndAtCrLfLfOrCrAndCode26EndsTheFile) {
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"no last line end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"code 26 ends",
       "a\r\nb\x1a"
       "c\r\n",
       {"a", "b"}},
      {"code 26 alone", "a\r\n\x1a", {"a"}},
      {"NUL bytes are data", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_write_file("T.TXT", c.bytes);
    EXPECT_EQ(read_all("T.TXT"), c.lines);
  }
}

// The lines a reader of the rules above would find, one byte at a time.
std::vector<std::string> reference_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char ch = bytes[i];
    if (ch == '\x1a') break;
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      any = false;
      if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(ch);
    any = true;
  }
  if (any) lines.push_back(line);
  return lines;
}

TEST_F(FilesTest, EveryByteValueAtEveryPlaceSplitsAsByteByByte) {
  // Line ends and code 26 at every offset of an eight-byte word, among control codes, tabs
  // and bytes of 128 and more.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    size_t length = next() % 300;
    for (size_t i = 0; i < length; ++i) {
      unsigned pick = next() % 10;
      char ch = pick < 5   ? static_cast<char>('a' + next() % 26)
                : pick < 8 ? static_cast<char>(128 + next() % 128)
                           : static_cast<char>(next() % 32);
      if (ch == '\x1a' && next() % 4 != 0) ch = 'z';  // keep most files going past their first stop
      bytes.push_back(ch);
    }
    SCOPED_TRACE(round);
    test_write_file("R.TXT", bytes);
    ASSERT_EQ(read_all("R.TXT"), reference_lines(bytes));
  }
}

TEST_F(FilesTest, ALongFileReadsAcrossBufferEnds) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  test_write_file("LONG.TXT", bytes);
  std::vector<std::string> lines = read_all("LONG.TXT");
  ASSERT_EQ(lines.size(), 30000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 29999");
}

TEST_F(FilesTest, TellAndSeekReturnToALine) {
  test_write_file("T.TXT", "one\r\ntwo\r\nthree\r\n");
  text_file file;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "T.TXT", file_mode::read, fault));
  std::string line;
  file_read_line(file, line, fault);
  int64_t second = file_tell(file);
  file_read_line(file, line, fault);
  file_read_line(file, line, fault);
  ASSERT_TRUE(file_seek(file, second, fault));
  ASSERT_EQ(file_read_line(file, line, fault), read_result::line);
  EXPECT_EQ(line, "two");
  file_close(file, fault);
}

TEST_F(FilesTest, NamesMatchExactlyFirstThenWithoutCase) {
  test_write_file("lastrun.fil", "lower\r\n");
  EXPECT_EQ(read_all("LASTRUN.FIL"), std::vector<std::string>{"lower"});
  test_write_file("LASTRUN.FIL", "upper\r\n");
  EXPECT_EQ(read_all("LASTRUN.FIL"), std::vector<std::string>{"upper"});
}

TEST_F(FilesTest, AMissingFileIsAFaultNamingIt) {
  text_file file;
  device_fault fault;
  EXPECT_FALSE(file_open(file, "NOPE.DAT", file_mode::read, fault));
  EXPECT_EQ(fault.device, "NOPE.DAT");
  EXPECT_EQ(fault.code, ENOENT & 15);
  EXPECT_NE(fault.reason.find("NOPE.DAT"), std::string::npos);
  EXPECT_FALSE(file_is_open(file));
}

TEST_F(FilesTest, AReplacedFileAppearsOnlyWhenClosed) {
  test_write_file("CAR.1", "old\r\n");
  text_file file;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "CAR.1", file_mode::replace, fault));
  ASSERT_TRUE(file_write_line(file, "new", fault));
  EXPECT_EQ(test_read_file("CAR.1"), "old\r\n");
  ASSERT_TRUE(file_close(file, fault));
  EXPECT_EQ(test_read_file("CAR.1"), "new\r\n");
}

TEST_F(FilesTest, TheEndPathDropsAnUnfinishedReplacement) {
  test_write_file("CAR.1", "old\r\n");
  text_file file, log;
  device_fault fault;
  ASSERT_TRUE(file_open(file, "CAR.1", file_mode::replace, fault));
  ASSERT_TRUE(file_write_line(file, "half", fault));
  ASSERT_TRUE(file_open(log, "RUN.LOG", file_mode::create, fault));
  ASSERT_TRUE(file_write(log, "x", fault));
  files_close_all();
  EXPECT_EQ(test_read_file("CAR.1"), "old\r\n");
  EXPECT_EQ(test_read_file("RUN.LOG"), "x");
  EXPECT_FALSE(test_file_exists(".CAR.1.partial"));
  EXPECT_FALSE(file_is_open(file));
  EXPECT_FALSE(file_is_open(log));
}

TEST_F(FilesTest, AClosedHandleNeverReachesTheFileThatReusedItsSlot) {
  text_file first, second;
  device_fault fault;
  ASSERT_TRUE(file_open(first, "A.TXT", file_mode::create, fault));
  files_close_all();
  ASSERT_TRUE(file_open(second, "B.TXT", file_mode::create, fault));
  EXPECT_FALSE(file_write(first, "stray", fault));
  file_close(second, fault);
  EXPECT_EQ(test_read_file("B.TXT"), "");
}

}  // namespace
