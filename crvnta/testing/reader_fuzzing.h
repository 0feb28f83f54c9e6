// The fuzz targets of the data file readers: the sample railroad's files as the context a reader
// needs (the trains before the locations, the locations before the waybills), and the checks
// that every table stays inside its bounds and every field keeps its width, whatever the bytes.
#pragma once

#include <string>
#include <vector>

#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"
#include "crvnta/testing/reader_testing.h"
#include "platform/testing/fuzz_harness.h"

/// Puts the sample railroad's file `name` into the working directory.
inline void fuzz_sample_file(const std::string& name) {
  test_write_file(name, fuzz_source_file(std::string(RAILROAD_DIR) + "/" + name));
}

/// What no file content may break.
inline void fuzz_check_tables() {
  for (int code = 1; code <= 4; ++code)
    fuzz_check(railroad_name_data.printer_setup_codes[code].size() == 8, "set-up code width");
  fuzz_check(location_count >= 0 && location_count <= max_locations, "location count");
  fuzz_check(waybill_count >= 0 && waybill_count <= max_waybills, "waybill count");
  for (int w = 1; w <= max_waybills; ++w)
    fuzz_check(waybill_table[w].size() == 80, "waybill width");
  fuzz_check(car_count >= 0 && car_count <= max_cars, "car count");
  int on_track = 0;
  for (int i = 1; i <= location_count; ++i) on_track += location_table[i].cars_on_track;
  fuzz_check(on_track <= car_count, "cars on track beyond the cars loaded");
  for (int car = 1; car <= car_count; ++car)
    fuzz_check(car_line(car).size() == 41, "car line width");
}

/// The reader once more as crvnta-data check runs it, noting every problem: whatever the bytes,
/// it reads on to the end without ending the program, and every table stays within its bounds.
template <typename F>
void fuzz_collecting(F reader) {
  std::vector<data_problem> problems;
  data_problems = &problems;
  const bool ended = program_exit_code(reader).has_value();
  data_problems = nullptr;
  fuzz_check(!ended, "a reader noting its problems ended the program");
  fuzz_check_tables();
}
