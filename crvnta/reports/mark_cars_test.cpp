#include <gtest/gtest.h>

#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"

namespace {

TEST(MarkCarsAtLocation, MarksTheCarsStandingAtTheCustomerOnly) {
  tables_reset();
  struct {
    const char* shipper;
    const char* consignee;
    const char* status;
    int at_abc;  // expected mark for customer ABC
    int at_rip;  // expected mark for the RIP track
  } cars[] = {
      {"ABC", "DEF", "DS", 1, 0},                              // empty at its shipper
      {"ABC", "DEF", "XS", 1, 0},                              // gone off-line to its shipper
      {"DEF", "ABC", "DR", 1, 0},                              // load at its consignee
      {"DEF", "ABC", "XR", 1, 0}, {"ABC", "DEF", "DR", 0, 0},  // at DEF, not ABC
      {"ABC", "ABC", "YL", 0, 0},                              // in the yard: nowhere
      {"   ", "RIP", "--", 0, 1},  // on the RIP track, whatever its status
      {"   ", "RIP", "YE", 0, 1}, {"   ", "rip", "--", 0, 0},  // codes compare exactly
  };
  car_count = 0;
  for (const auto& c : cars) {
    car_record& car = car_status_table[++car_count];
    car.shipper = c.shipper;
    car.consignee = c.consignee;
    car.status = c.status;
  }
  mark_cars_at_location("ABC");
  for (int i = 1; i <= car_count; ++i) EXPECT_EQ(car_mark[i], cars[i - 1].at_abc) << "car " << i;
  mark_cars_at_location("RIP");
  for (int i = 1; i <= car_count; ++i) EXPECT_EQ(car_mark[i], cars[i - 1].at_rip) << "car " << i;
}

}  // namespace
