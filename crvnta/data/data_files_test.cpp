// Every reader on files of random bytes: each either loads what the bytes fill or ends the
// program with its error text, never writes a table past its end and never breaks a field width.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "crvnta/testing/reader_testing.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"

namespace {

class RandomBytes : public platform_test {};

// Lines that look almost like records (digits first, then any byte), long lines, NUL bytes.
std::string random_file(std::mt19937& gen, int lines) {
  std::string text;
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 9), length(0, 120);
  for (int i = 1; i <= lines; ++i) {
    int k = kind(gen);
    if (k < 6) text += (k < 4 ? std::to_string(i) : std::to_string(byte(gen))) + "  ";
    int n = k == 9 ? 5000 : length(gen);
    for (int j = 0; j < n; ++j) {
      char ch = static_cast<char>(k < 3 ? 32 + byte(gen) % 95 : byte(gen));
      if (ch != 26) text += ch;
    }
    text += i % 3 ? "\r\n" : "\n";
  }
  return text;
}

TEST_F(RandomBytes, NoReaderCrashesOrOverrunsItsTable) {
  std::mt19937 gen(20261221);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    reader_test_start();
    const int lines = round % 4 == 0 ? 260 : 30;
    for (const char* name :
         {"RLRDNAME.DAT", "TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT", "CRVNTA.1"})
      test_write_file(name, random_file(gen, lines));
    test_write_file("LASTRUN.FIL", "CRVNTA.1\r\n");
    reader_ends_program(read_railroad_name_file);
    reader_ends_program(read_train_file);
    reader_ends_program(read_location_file);
    reader_ends_program(read_waybill_file);
    test_keys_type("\r");
    reader_ends_program(prompt_and_load_car_status);

    for (int code = 1; code <= 4; ++code)
      EXPECT_EQ(railroad_name_data.printer_setup_codes[code].size(), 8u);
    EXPECT_LE(location_count, max_locations);
    EXPECT_LE(waybill_count, max_waybills);
    for (int w = 1; w <= max_waybills; ++w) EXPECT_EQ(waybill_table[w].size(), 80u);
    EXPECT_LE(car_count, max_cars);
    for (int car = 1; car <= car_count; ++car) EXPECT_EQ(car_line(car).size(), 41u);
    for (int i = 1; i <= location_count; ++i) EXPECT_LE(location_table[i].cars_on_track, max_cars);
  }
}

// The whole loading sequence on the files in the working directory, Enter at the car status
// prompt: what it loaded, or -1 counts when it ended the program.
struct loaded_counts {
  int cars = -1, locations = -1, waybills = -1;
  std::string railroad, last_train;
  bool operator==(const loaded_counts&) const = default;
};

loaded_counts load_all() {
  reader_test_start();
  test_keys_type("\r");
  std::optional<int> ended = program_exit_code([] {
    read_railroad_name_file();
    read_train_file();
    read_location_file();
    read_waybill_file();
    prompt_and_load_car_status();
  });
  loaded_counts counts;
  if (ended) return counts;
  counts.cars = car_count;
  counts.locations = location_count;
  counts.waybills = waybill_count;
  counts.railroad = railroad_name_data.railroad_name;
  counts.last_train = train_table[10].train_name;
  return counts;
}

// Writes `name` as its sample text with `gap` NUL bytes (a hole of a sparse file, so the disk
// holds none of it) and a line end inserted after its first `after` bytes.
void insert_long_line(const std::string& name, size_t after, off_t gap) {
  const std::string text = test_read_file(name);
  const std::string head = text.substr(0, after), tail = "\r\n" + text.substr(after);
  int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(head.size()) + gap),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

class LongLines : public platform_test {};

// A line of 100 MB in each file of the sample railroad, read by a child that may map only 64 MB
// more than it has: no reader holds the line, and each loads what it would without it (the line
// of NUL bytes reads as a comment where lines are numbered, as one more car in the car status
// file, and LASTRUN.FIL keeps the name before its comma).
TEST_F(LongLines, AHundredMegabyteLineInAnyFileLoadsUnderAMemoryLimit) {
  if (!test_memory_limits_work()) GTEST_SKIP() << "the sanitizer's own mappings exceed the limit";
  constexpr off_t hundred_mb = 100 * 1024 * 1024;
  copy_sample_railroad();
  const loaded_counts sample = load_all();
  ASSERT_GT(sample.cars, 0);
  struct {
    const char* name;
    size_t after;  // where the long line goes
    int extra_cars;
  } cases[] = {
      {"RLRDNAME.DAT", 0, 0}, {"TRNNAMES.DAT", 0, 0}, {"LCTNCODE.DAT", 0, 0},
      {"WAYBILL.DAT", 0, 0},  {"CRVNTA.1", 0, 1},     {"LASTRUN.FIL", 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    copy_sample_railroad();
    if (std::string(c.name) == "LASTRUN.FIL") test_write_file("LASTRUN.FIL", "CRVNTA.1,\r\n");
    insert_long_line(c.name, c.after, hundred_mb);
    loaded_counts expected = sample;
    expected.cars += c.extra_cars;
    test_child_end end = test_run_in_child([&] { return load_all() == expected ? 0 : 1; }, 64, 60);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
    EXPECT_EQ(end.status, 0) << "loaded something else";
  }
}

}  // namespace
