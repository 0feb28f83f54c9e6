#include "crvnta/reports/car_entries.h"

#include <gtest/gtest.h>

#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::add_car;
using reports_test::load_small_railroad;
using reports_test::reports_test;

const std::string head = "BOXCAR  SVR   1001   ";  // car type, marks, number: 21 characters

TEST_F(reports_test, EveryInterimStatusHasItsTailOnEachList) {
  struct {
    const char* interim;
    const char* shipper;          // the car's own; waybill 1 names ABC to DEF
    const char* switchlist_tail;  // nullptr: not on the switchlist
    const char* wheeler_tail;
  } cases[] = {
      {"SE", "ABC", " empty for       ABC Acme Feed Mill     ",
       "empty for       ABC Acme Feed Mill     "},
      {"SL", "ABC", " feed sacks      DEF Delta Paper Co.    ",
       "feed sacks      DEF Delta Paper Co.    \r    shipper:   Acme Feed Mill      WB# 1"},
      {"XL", "ABC", " feed sacks      DEF Delta Paper Co.    ",
       "feed sacks      DEF Delta Paper Co.    \r    shipper:   Acme Feed Mill      WB# 1"},
      {"XE", "ABC", " empty for       ABC", "empty for       ABC"},
      {"PE", "ABC", nullptr, "empty from      DEF Delta Paper Co.    "},
      {"PL", "ABC", nullptr,
       "feed sacks      ABC Acme Feed Mill     \r    consignee: Delta Paper Co.     WB# 1"},
      {"  ", "ABC", nullptr, ""},
      // The switchlist checks only loads, the wheeler lists every car.
      {"SE", "GHI", " empty for       ABC Acme Feed Mill     ",
       "empty for       GHI Gulf Oil Terminal     "},
      {"XE", "GHI", " empty for       ABC", "empty for       GHI"},
  };
  for (const auto& c : cases) {
    load_small_railroad();
    int car = add_car("BOXCAR", "SVR", "1001", "  1", c.shipper, "DEF", c.interim, "YE", "1");
    std::string entry;
    bool listed = switchlist_car_entry(car, entry);
    EXPECT_EQ(listed, c.switchlist_tail != nullptr) << c.interim;
    if (c.switchlist_tail) {
      EXPECT_EQ(entry, head + c.switchlist_tail) << c.interim;
      EXPECT_EQ(entry.size(), c.interim[1] == 'E' && c.interim[0] == 'X' ? 41u : 61u);
    }
    EXPECT_EQ(wheeler_car_entry(car), head + c.wheeler_tail) << c.interim << c.shipper;
  }
}

TEST_F(reports_test, TheDefectiveWaybillCheckPutsTheCarsOwnCustomersInTheWaybill) {
  struct {
    const char* shipper;
    const char* consignee;
    const char* shipper_name;
    const char* commodity;
    const char* consignee_name;
  } cases[] = {
      {"ABC", "DEF", "Acme Feed Mill     ", "feed sacks      ", "Delta Paper Co.    "},
      {"GHI", "DEF", "Gulf Oil Terminal     ", "defective wbill ", "Delta Paper Co.    "},
      {"ABC", "GHI", "Acme Feed Mill     ", "defective wbill ", "Gulf Oil Terminal     "},
      {"GHI", "ABC", "Gulf Oil Terminal     ", "defective wbill ", "Acme Feed Mill        "},
      {"ZZZ", "DEF", "", "defective wbill ", "Delta Paper Co.    "},  // no such customer
      {"abc", "DEF", "", "defective wbill ", "Delta Paper Co.    "},  // codes compare exactly
  };
  for (const auto& c : cases) {
    load_small_railroad();
    int car = add_car("BOXCAR", "SVR", "1001", "  1", c.shipper, c.consignee, "SL", "YL", "1");
    lookup_car_waybill(car);
    defective_waybill_check(car);
    EXPECT_EQ(current_waybill.shipper, c.shipper);
    EXPECT_EQ(current_waybill.consignee, c.consignee);
    EXPECT_EQ(current_waybill.shipper_name, c.shipper_name) << c.shipper << c.consignee;
    EXPECT_EQ(current_waybill.commodity, c.commodity) << c.shipper << c.consignee;
    EXPECT_EQ(current_waybill.consignee_name, c.consignee_name) << c.shipper << c.consignee;
    EXPECT_EQ(waybill_table[1].substr(0, 8), "  1  ABC");  // the table itself never changes
  }
}

TEST_F(reports_test, ACarWithoutALoadedWaybillShowsBlanksOfTheFieldWidths) {
  for (const char* waybill : {"   ", " 77", "250", "  0", "-1 "}) {
    load_small_railroad();
    int empty = add_car("BOXCAR", "SVR", "1001", waybill, "   ", "   ", "SE", "YE", "1");
    int load = add_car("BOXCAR", "SVR", "1001", waybill, "ABC", "DEF", "SL", "YL", "1");
    std::string entry;
    ASSERT_TRUE(switchlist_car_entry(empty, entry));
    EXPECT_EQ(entry, head + " empty for       " + std::string(23, ' ')) << waybill;
    ASSERT_TRUE(switchlist_car_entry(load, entry));
    EXPECT_EQ(entry, head + " defective wbill DEF Delta Paper Co.       ") << waybill;
    std::string wheeler = wheeler_car_entry(load);
    EXPECT_EQ(wheeler.find('\0'), std::string::npos) << waybill;
    EXPECT_EQ(wheeler.substr(0, 21 + 16), head + "defective wbill ") << waybill;
    EXPECT_NE(wheeler.find("\r    shipper:   Acme Feed Mill         WB#"), std::string::npos);
  }
}

}  // namespace
