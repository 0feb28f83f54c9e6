// A small railroad put straight into the tables for the tests of the printed lists: ten trains
// of every type and run state, a few customers at three stations, waybills, and cars in every
// interim status.
#pragma once

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/testing/program_fixture.h"

namespace reports_test {

inline void add_train(int t, const char* code, const char* name, const char* type, int state) {
  set_train(t, code, name, "10", type, state);
}

inline void add_location(const char* code, const char* station, const char* name,
                         const char* capacity) {
  // Fields at full width, as a file line that goes on to the serving train gives them.
  ::add_location(code, fixed_text<7>(station).str(), fixed_text<22>(name).str(), capacity, "");
}

// Cars are added with the shared add_car(), fields as given.
using ::add_car;

/// Railroad, codes, trains, locations and waybills; no cars.
inline void load_small_railroad() {
  tables_reset();
  railroad_name_data.railroad_name = "SMALL VALLEY RAILWAY";
  railroad_name_data.printer_setup_codes[1] = std::string("\x1b\x0f\0\0\0\0\0\0", 8);
  railroad_name_data.printer_setup_codes[2] = std::string("\x12\0\0\0\0\0\0\0", 8);
  railroad_name_data.printer_setup_codes[3] = std::string("\x1b\x45\x1b\x0e\0\0\0\0", 8);
  railroad_name_data.printer_setup_codes[4] = std::string("\x1b\x46\x14\0\0\0\0\0", 8);
  car_status_file_name = "CRVNTA.84";
  car_status_file_number = "84";

  add_train(1, "LOC1", "Valley Local", "1", run_will_run);
  add_train(2, "OUT", "Eastbound Interchange", "2", run_will_run);
  add_train(3, "IN", "Westbound Interchange", "3", run_will_run);
  add_train(4, "LOC4", "Mountain Turn", "1", run_no_action);
  add_train(5, "LOC5", "Harbor Job", "1", run_cancel);
  for (int t = 6; t <= 9; ++t) add_train(t, "", "", "1", run_cannot);
  add_train(10, "LT10", "Night Local", "1", run_will_run);

  add_location("ABC", "MILLTON", "Acme Feed Mill", "4");
  add_location("DEF", "MILLTON", "Delta Paper Co.", "6");
  add_location("GHI", "RIVERS", "Gulf Oil Terminal", "2");
  add_location("XOF", "EAST", "Off-line East", "0");
  add_location("RIP", "YARD", "Repair track", "2");

  waybill_table[1] = waybill_record("  1", "ABC", "Acme Feed Mill", "BOXCAR", "feed sacks", "DEF",
                                    "Delta Paper Co.");
  waybill_table[2] =
      waybill_record("  2", "GHI", "Gulf Oil Terminal", "TANK", "fuel oil", "XOF", "Off-line East");
  waybill_table[3] =
      waybill_record("  3", "XOF", "Off-line East", "HOPPER", "coal", "ABC", "Acme Feed Mill");
  waybill_count = 3;
}

/// The fixture railroad with cars in every interim status on the running trains, and cars on
/// trains that do not run.
inline void load_small_railroad_with_cars() {
  load_small_railroad();
  add_car("BOXCAR ", "SVR", "1001", "  1", "ABC", "DEF", "SE", "YE", "1");
  add_car("BOXCAR ", "SVR", "1002", "  1", "ABC", "DEF", "SL", "YL", "1");
  add_car("BOXCAR ", "ATSF", "22", "  1", "ABC", "GHI", "SL", "YL", "1");  // consignee differs
  add_car("BOXCAR ", "SVR", "1003", "  1", "ABC", "DEF", "PE", "DR", "1");
  add_car("BOXCAR ", "SVR", "1004", "  1", "ABC", "DEF", "PL", "DS", "1");
  add_car("BOXCAR ", "SVR", "1005", "  1", "ABC", "DEF", "  ", "DR", "1");  // no move today
  add_car("TANK   ", "GATX", "501", "  2", "GHI", "XOF", "XE", "YE", "2");
  add_car("TANK   ", "GATX", "502", "  2", "GHI", "XOF", "XL", "YL", "2");
  add_car("HOPPER ", "CSX", "7001", "  3", "XOF", "ABC", "PL", "XS", "3");
  add_car("TANK   ", "GATX", "503", "  2", "GHI", "XOF", "PE", "XR", "3");
  add_car("BOXCAR ", "SVR", "1006", "  1", "ABC", "DEF", "SL", "YL", "4");  // train does not run
  add_car("BOXCAR ", "SVR", "1007", "  1", "ABC", "DEF", "SL", "YL", "5");  // cancelled
  add_car("HOPPER ", "CSX", "7002", "  3", "XOF", "ABC", "SL", "YL", "0");  // train 10
  add_car("BOXCAR ", "SVR", "1008", "   ", "   ", "RIP", "  ", "--", " ");
}

/// The test backends plus the program's start values, white on blue, rows 1 to 24 as the window.
using reports_test = program_test;

}  // namespace reports_test
