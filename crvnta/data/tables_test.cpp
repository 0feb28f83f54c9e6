/*
 * Fills the global tables by hand and checks the car line, the fixed-width text and the lookups on
 * them. Tests that use the tables call tables_reset first, since the tables outlive a test. A
 * lookup overwrites its current record, so the checks on it stand before the next lookup of that
 * kind.
 */
#include "crvnta/data/tables.h"

#include <gtest/gtest.h>

namespace {

TEST(CarLine, JoinsTheNineFieldsAtTheirColumns) {
  tables_reset();
  car_record& car = car_status_table[1];
  car.car_type = "BOX40";
  car.reporting_marks = "ATSF";
  car.car_number = "12345";
  car.waybill_number = "  7";
  car.shipper = "ABC";
  car.consignee = "DEF";
  car.interim_status = "SE";
  car.status = "YE";
  // fixed_text takes text and not a single character, hence the string of one. Train 10 is stored
  // as '0'.
  car.train_number = std::string(1, train_digit(10));
  std::string line = car_line(1);
  ASSERT_EQ(line.size(), 41u);
  EXPECT_EQ(line, "BOX40   ATSF  12345    7 ABC DEF SE YE 0 ");
}

TEST(CarLine, ReadsBackIntoTheSameFields) {
  tables_reset();
  const struct {
    const char* line;
    const char* as_stored;
  } cases[] = {
      {"BOX40   ATSF  12345    7 ABC DEF SE YE 0 ", "BOX40   ATSF  12345    7 ABC DEF SE YE 0 "},
      {"TANK    UP    1004           RIP    --", "TANK    UP    1004           RIP    --   "},
      {"HOP     BN    10", "HOP     BN    10                         "},  // short: blanks
      {"", "                                         "},
  };
  // The line goes into a record and out again, so the expected text has 41 characters whatever the
  // length read.
  for (const auto& c : cases) {
    car_status_table[1] = car_from_line(c.line);
    EXPECT_EQ(car_line(1), c.as_stored) << c.line;
  }
}

TEST(FixedText, PadsAndCutsToItsWidth) {
  fixed_text<3> code = "AB";
  EXPECT_EQ(code, "AB ");
  code = "ABCD";
  EXPECT_EQ(code, "ABC");
  EXPECT_TRUE(fixed_text<2>().blank());
}

TEST(Lookups, FindTheFirstExactMatchAndGiveEmptyRecordsOtherwise) {
  tables_reset();
  // location_lookup searches just the first location_count entries, so the count is set along with
  // the table.
  location_count = 3;
  location_table[1] = {"RIP", "YARD", "RIP track", "8", "    "};
  location_table[2] = {"ABC", "EAST", "Acme", "4", " 10"};
  location_table[3] = {"ABC", "WEST", "Second Acme", "2", " 3"};
  location_lookup("ABC");
  EXPECT_EQ(current_location.index, 2);
  EXPECT_EQ(current_location.serving_train, 10);
  EXPECT_EQ(current_location.track_capacity, 4);
  // Case counts, so "rip" misses "RIP" and the index becomes 3 + 1 = 4.
  location_lookup("rip");
  EXPECT_EQ(current_location.index, 4);
  EXPECT_EQ(current_location.serving_train, 0);
  EXPECT_EQ(current_location.station, "");

  train_table[3] = {" 3", "Way freight", "WF01", "12", "1", run_will_run, 0};
  train_lookup(3);
  EXPECT_EQ(current_train.train_code, "WF01");
  EXPECT_EQ(current_train.train_capacity, 12);
  EXPECT_EQ(current_train.train_type, 1);
  EXPECT_EQ(current_train.run_state, run_will_run);
  train_lookup(0);
  EXPECT_EQ(current_train.train_code, "");
  EXPECT_EQ(current_train.train_capacity, 0);

  // Columns: number 1-3, shipper 6-8, shipper name 10-28, car type 30-36, commodity 38-53,
  // consignee 55-57, consignee name 59-77; the line ends at column 60.
  std::string line = "  1  ABC " + std::string("Acme Corp.").append(9, ' ') + " BOX40   " +
                     std::string("Paper towels").append(4, ' ') + " DEF Dr";
  // 9 + 19 + 9 + 16 + 7 = 60; one character off would shift the columns checked below.
  ASSERT_EQ(line.size(), 60u);
  waybill_table[1] = line + std::string(20, ' ');
  waybill_lookup(1);
  EXPECT_EQ(current_waybill.shipper, "ABC");
  EXPECT_EQ(current_waybill.car_type, "BOX40  ");
  EXPECT_EQ(current_waybill.consignee_name, std::string("Dr") + std::string(17, ' '));
  waybill_lookup(0);
  EXPECT_EQ(current_waybill.shipper, "");
  // Record 2 was not filled here and still has the zeros from tables_reset.
  waybill_lookup(2);
  EXPECT_EQ(current_waybill.shipper, std::string(3, '\0'));
}

}  // namespace
