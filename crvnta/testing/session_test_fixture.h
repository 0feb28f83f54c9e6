// A small railroad built straight into the tables for the session's tests: trains, locations,
// waybills and cars are added one by one, each with only the fields that matter.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session.h"
#include "crvnta/session/session_internal.h"
#include "crvnta/testing/program_fixture.h"

class session_test : public program_test {
 protected:
  /// Copies files of the scenario railroad under testdata/ into the working directory.
  static void copy_scenario_files(std::initializer_list<const char*> names) {
    copy_railroad_files(std::string(CRVNTA_SOURCE_DIR) + "/session/testdata/scenario", names);
  }

  /// Train n, named after its code; every train not added has no code and capacity 0.
  static void add_train(int n, const std::string& code, int capacity, int type,
                        int run_state = run_will_run) {
    set_train(n, code, "TRAIN " + code, std::to_string(capacity), std::to_string(type), run_state)
        .number_text = number_text(n).substr(1);
  }

  /// The next location, served by train `train` (0 keeps the field blank, as the RIP track).
  static int add_location(const std::string& code, int capacity, int train) {
    return ::add_location(code, "TOWN", "CUSTOMER " + code, std::to_string(capacity),
                          train == 0 ? "    " : number_text(train));
  }

  /// The next waybill, as its 80-character record.
  static int add_waybill(const std::string& shipper, const std::string& car_type,
                         const std::string& consignee, const std::string& commodity = "FREIGHT") {
    const int n = ++waybill_count;
    waybill_table[n] = waybill_record(number_text(n).substr(1), shipper, "SHIPPER " + shipper,
                                      car_type, commodity, consignee, "CONSIGNEE " + consignee);
    return n;
  }

  /// The next car; the other fields are blank.
  static int add_car(const std::string& car_type, const std::string& status,
                     const std::string& shipper = "   ", const std::string& consignee = "   ",
                     const std::string& waybill = "   ", const std::string& interim = "  ",
                     const std::string& train = " ") {
    return ::add_car(car_type, "HVN", std::to_string(1000 + car_count + 1), waybill, shipper,
                     consignee, interim, status, train);
  }

  /// The car line that car n (as add_car made it) should have with these fields.
  static std::string car_text(int n, const std::string& waybill, const std::string& shipper,
                              const std::string& consignee, const std::string& interim,
                              const std::string& status, const std::string& train) {
    car_record c = car_status_table[n];
    c.waybill_number = waybill;
    c.shipper = shipper;
    c.consignee = consignee;
    c.interim_status = interim;
    c.status = status;
    c.train_number = train;
    return car_line(c);
  }

  /// Rows first..last of the screen, trailing blanks removed, one per line.
  static std::string rows(int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) text += test_screen_row_trimmed(r) + "\n";
    return text;
  }
};
