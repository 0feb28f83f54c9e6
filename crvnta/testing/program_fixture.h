// What the crvnta tests share: the program's start values on a clear text window, the sample
// railroad copied into the test's working directory, the program or a dialogue run on scripted
// keys, the run log, and trains, locations, waybills and cars built from short texts. Builds on
// the GoogleTest-free helpers of reader_testing.h.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/reader_testing.h"
#include "platform/testing/test_platform.h"

/// The test backends plus reader_test_start(), for the readers' tests.
class reader_test : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    reader_test_start();
  }
};

/// The start values of the whole program, white on blue, rows 1 to 24 cleared as the window.
inline void program_test_start() {
  main_menu_reset();
  set_text_window(1, 24);
  colour_normal();
  clear_text_window();
}

/// The test backends plus program_test_start().
class program_test : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    program_test_start();
  }
};

/// The four data files of a railroad.
inline constexpr std::initializer_list<const char*> railroad_data_files = {
    "RLRDNAME.DAT", "TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT"};

/// Copies the files `names` of the folder `dir` into the working directory.
inline void copy_railroad_files(const std::string& dir, std::initializer_list<const char*> names) {
  for (const char* name : names) test_copy_file(dir + "/" + name, name);
}

/// The sample railroad's four data files.
inline void copy_sample_data_files() {
  copy_railroad_files(RAILROAD_DIR, railroad_data_files);
}

/// The whole sample railroad: the data files, CRVNTA.1 and LASTRUN.FIL naming it.
inline void copy_sample_railroad() {
  copy_sample_data_files();
  copy_railroad_files(RAILROAD_DIR, {"CRVNTA.1", "LASTRUN.FIL"});
}

/// Runs the main program until it ends; its exit code (-1, and a failure, when it returned).
inline int run_program() {
  const std::optional<int> code = program_exit_code(run_main_menu);
  if (!code) {
    ADD_FAILURE() << "the main menu returned";
  }
  return code.value_or(-1);
}

/// Opens RUNTIME.LOG as the run log and turns logging on; false when the file cannot be opened.
inline bool open_run_log() {
  device_fault fault;
  if (!file_open(run_log, "RUNTIME.LOG", file_mode::create, fault)) return false;
  run_log_flag = true;
  return true;
}

/// Closes the run log, so that the test reads all that was written to it.
inline void close_run_log() {
  device_fault fault;
  file_close(run_log, fault);
}

/// Runs `action` on the scripted `keys`; the action must take every key and ask for no more.
template <typename F>
void run_on_keys(const std::string& keys, F action) {
  test_keys_type(keys);
  try {
    action();
  } catch (const test_keys_exhausted&) {
    ADD_FAILURE() << "it wanted more keys than " << testing::PrintToString(keys) << "\n"
                  << test_screen_dump();
  }
  EXPECT_EQ(test_keys_left(), 0u);
}

/// The lines of a file's text, their line ends (LF or CR LF) removed.
inline std::vector<std::string> file_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ---- tables built from short texts -------------------------------------------------------------

/// Train n with its texts as a train file line gives them, and its run state.
inline train_record& set_train(int n, const std::string& code, const std::string& name,
                               const std::string& capacity, const std::string& type,
                               int run_state) {
  train_record& train = train_table[n];
  train.train_code = code;
  train.train_name = name;
  train.train_type = type;
  train.train_capacity = capacity;
  train.run_state = run_state;
  return train;
}

/// The next location, its texts as given; returns its index.
inline int add_location(const std::string& code, const std::string& station,
                        const std::string& name, const std::string& capacity,
                        const std::string& serving_train) {
  location_record& location = location_table[++location_count];
  location.customer_code = code;
  location.station = station;
  location.customer_name = name;
  location.track_capacity = capacity;
  location.serving_train = serving_train;
  return location_count;
}

/// A waybill record with its fields at their columns, 80 characters.
inline std::string waybill_record(const std::string& number, const std::string& shipper,
                                  const std::string& shipper_name, const std::string& car_type,
                                  const std::string& commodity, const std::string& consignee,
                                  const std::string& consignee_name) {
  std::string record(80, ' ');
  auto put = [&record](size_t column, size_t width, std::string text) {
    text.resize(width, ' ');
    record.replace(column - 1, width, text);
  };
  put(1, 3, number);
  put(6, 3, shipper);
  put(10, 19, shipper_name);
  put(30, 7, car_type);
  put(38, 16, commodity);
  put(55, 3, consignee);
  put(59, 19, consignee_name);
  return record;
}

/// The twelve fixed header lines of a stored car status file, as a user reads them: the expected
/// text of the tests, written out independently of the writer.
inline const std::vector<std::string> expected_car_status_header = {
    ";car type (7 chrs)",
    ";       reporting marks (4 initials)",
    ";       |     car number (6 digits)",
    ";       |     |      waybill number",
    ";       |     |      |   shipper",
    ";       |     |      |   |   consignee",
    ";       |     |      |   |   |   interim status",
    ";       |     |      |   |   |   |  status ",
    ";       |     |      |   |   |   |  |  train#",
    ";       0     1      2   2   3   3  3  4   ",
    ";234567890123456789012345678901234567890",
    ";",
};

/// The next car, its nine fields as short texts (each padded to its width); returns its index.
inline int add_car(const std::string& type, const std::string& marks, const std::string& number,
                   const std::string& waybill, const std::string& shipper,
                   const std::string& consignee, const std::string& interim,
                   const std::string& status, const std::string& train) {
  car_record& car = car_status_table[++car_count];
  car.car_type = type;
  car.reporting_marks = marks;
  car.car_number = number;
  car.waybill_number = waybill;
  car.shipper = shipper;
  car.consignee = consignee;
  car.interim_status = interim;
  car.status = status;
  car.train_number = train;
  return car_count;
}
