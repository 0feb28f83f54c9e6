// Every reader on files of random bytes: each either loads what the bytes fill or ends the
// program with its error text, never writes a table past its end and never breaks a field width.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crvnta/data/loading.h"
#include "crvnta/testing/reader_testing.h"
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

}  // namespace
