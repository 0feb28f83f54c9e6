/*
 * Adds single cars to a small railroad and compares the entries built from them, both as printed
 * text and as records, with tables of expected values. The car's waybill is first copied into the
 * shared current_waybill, then the check may overwrite parts of it with the car's own customers,
 * and the tail and the record are both read from what is left there. Because of that shared state,
 * the cases show which list runs the check and which prints the waybill as it stands. Padding
 * matters throughout: expected strings keep their trailing blanks, since the columns of the lists
 * depend on them.
 */
#include "crvnta/reports/car_entries.h"

#include <gtest/gtest.h>

#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::add_car;
using reports_test::load_small_railroad;
using reports_test::reports_test;

// The widths are 7, 5 and 6, each followed by a blank: 8 + 6 + 7 = 21. The tests add this to every
// expected tail and also cut at it.
const std::string head = "BOXCAR  SVR   1001   ";  // car type, marks, number: 21 characters

// An entry as the list line that prints it: its rows joined by carriage returns.
std::string printed(const paperwork_line& entry) {
  std::string text;
  // The separator goes in only once text holds something, so a one-row entry comes out without a
  // carriage return. An empty first row would lose its separator, but car entries always begin
  // with the head.
  for (const std::string& row : entry.printed) text += (text.empty() ? "" : "\r") + row;
  return text;
}

// Keeps two cases apart: no customer at all reads "yard", while a code that no location has still
// yields a record and reads "ZZZ//", with name and station empty.
std::string end_of(const std::optional<paperwork_customer>& customer) {
  return customer ? customer->code + "/" + customer->name + "/" + customer->station : "yard";
}

// The expected tails also show where a name came from. A name out of the waybill is 19 wide, as in
// "Acme Feed Mill" plus 5 blanks; one put in by the check comes from the location and is 22 wide,
// as in "Gulf Oil Terminal" plus 5.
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
    // The waybill number "  1" ties the car to waybill 1, whose consignee DEF matches the car's,
    // so only the shipper column of the cases can set off the check.
    int car = add_car("BOXCAR", "SVR", "1001", "  1", c.shipper, "DEF", c.interim, "YE", "1");
    paperwork_line entry;
    // Both entries are built for the same car, one after the other. This works because each starts
    // with its own waybill lookup, so nothing the first left in current_waybill shows in the
    // second.
    bool listed = switchlist_car_entry(car, entry);
    EXPECT_EQ(listed, c.switchlist_tail != nullptr) << c.interim;
    if (c.switchlist_tail) {
      EXPECT_EQ(printed(entry), head + c.switchlist_tail) << c.interim;
      // The full row is 21 for the head, 17 for the text or the commodity with its leading blank,
      // 3 for the code, 1 blank and 19 for the name, 61 in all. "XE" stops after the code, which
      // gives 21 + 17 + 3 = 41.
      EXPECT_EQ(printed(entry).size(), c.interim[1] == 'E' && c.interim[0] == 'X' ? 41u : 61u);
    }
    // For the blank status no tail matches, so the wheeler entry must still list the car, as the
    // head alone.
    EXPECT_EQ(printed(wheeler_car_entry(car)), head + c.wheeler_tail) << c.interim << c.shipper;
  }
}

TEST_F(reports_test, EachEntryRecordsTheCarItsMoveAndTheCustomersAtBothEnds) {
  // Waybill 1 names ABC (Acme Feed Mill) to DEF (Delta Paper Co.), both at MILLTON.
  struct {
    const char* interim;
    const char* shipper;  // the car's own
    // Follows from the first letter of the move: P is a pick-up, X an interchange and everything
    // else a set-out.
    car_role role;
    // Follows from the second letter, L. It also decides whether the record gets a commodity; an
    // empty car's stays "" although waybill 1 names feed sacks.
    bool load;
    const char* commodity;
    const char* to;
    const char* from;
  } cases[] = {
      {"SE", "ABC", car_role::set_out, false, "", "ABC/Acme Feed Mill/MILLTON", "yard"},
      {"SL", "ABC", car_role::set_out, true, "feed sacks", "DEF/Delta Paper Co./MILLTON",
       "ABC/Acme Feed Mill/MILLTON"},
      {"XE", "ABC", car_role::interchange, false, "", "ABC/Acme Feed Mill/MILLTON", "yard"},
      {"XL", "ABC", car_role::interchange, true, "feed sacks", "DEF/Delta Paper Co./MILLTON",
       "ABC/Acme Feed Mill/MILLTON"},
      {"PE", "ABC", car_role::pick_up, false, "", "yard", "DEF/Delta Paper Co./MILLTON"},
      {"PL", "ABC", car_role::pick_up, true, "feed sacks", "DEF/Delta Paper Co./MILLTON",
       "ABC/Acme Feed Mill/MILLTON"},
      // A car whose waybill disagrees is recorded as the wheeler list prints it.
      {"PL", "GHI", car_role::pick_up, true, "defective wbill", "DEF/Delta Paper Co./MILLTON",
       "GHI/Gulf Oil Terminal/RIVERS"},
      {"PL", "ZZZ", car_role::pick_up, true, "defective wbill", "DEF/Delta Paper Co./MILLTON",
       "ZZZ//"},
  };
  for (const auto& c : cases) {
    load_small_railroad();
    // The fields are passed at full width here, so the record's words below prove that the padding
    // is trimmed from each of them.
    int car = add_car("BOXCAR ", "SVR  ", "1001  ", "  1", c.shipper, "DEF", c.interim, "YE", "1");
    // The wheeler entry is used because it takes every move, pick-ups included, and always runs
    // the check. The switchlist would refuse "PE" and "PL".
    const paperwork_line entry = wheeler_car_entry(car);
    ASSERT_EQ(entry.role, paperwork_role::car);
    ASSERT_TRUE(entry.car) << c.interim;
    const paperwork_car& record = *entry.car;
    EXPECT_EQ(record.role, c.role) << c.interim;
    EXPECT_EQ(record.move, c.interim);
    EXPECT_EQ(paperwork_car_words(record), "BOXCAR SVR 1001");
    EXPECT_EQ(record.load, c.load) << c.interim;
    // The record is trimmed where the print is not: "defective wbill " loses its last blank here.
    EXPECT_EQ(record.commodity, c.commodity) << c.interim << c.shipper;
    EXPECT_EQ(end_of(record.to), c.to) << c.interim << c.shipper;
    EXPECT_EQ(end_of(record.from), c.from) << c.interim << c.shipper;
    // The index is read from the car's own waybill number, so it stays 1 even in the cases where
    // the check has replaced the shipper and the commodity.
    EXPECT_EQ(record.waybill, 1);
    // Only the loaded moves have a second part, which names the customer at the other end and the
    // waybill number.
    EXPECT_EQ(entry.printed.size(), c.load ? 2u : 1u);
  }
}

// One differing code is enough to replace the commodity, and each end is replaced on its own: with
// GHI to DEF the consignee keeps its 19-wide waybill name, while the shipper gets the 22-wide
// location name. An unknown code leaves the name empty, not blank-filled.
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
    // The lookup has to come first, as the check compares the car with whatever current_waybill
    // holds at that moment.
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
  // A blank, numbers beyond the loaded waybills, zero and a negative number: each falls outside 1
  // to waybill_count, so all of them must take the same path.
  for (const char* waybill : {"   ", " 77", "250", "  0", "-1 "}) {
    load_small_railroad();
    int empty = add_car("BOXCAR", "SVR", "1001", waybill, "   ", "   ", "SE", "YE", "1");
    int load = add_car("BOXCAR", "SVR", "1001", waybill, "ABC", "DEF", "SL", "YL", "1");
    paperwork_line entry;
    ASSERT_TRUE(switchlist_car_entry(empty, entry));
    // The 23 blanks are the shipper code (3), the blank between (1) and the shipper name (19).
    EXPECT_EQ(printed(entry), head + " empty for       " + std::string(23, ' ')) << waybill;
    EXPECT_EQ(entry.car->waybill, 0) << waybill;
    ASSERT_TRUE(switchlist_car_entry(load, entry));
    // The blanked waybill differs from the car at both ends, so the check fills in both customers
    // from the locations, and the name is 22 wide.
    EXPECT_EQ(printed(entry), head + " defective wbill DEF Delta Paper Co.       ") << waybill;
    std::string wheeler = printed(wheeler_car_entry(load));
    // A NUL left in a field would go out to screen and paper as it is; the lookup turns it into a
    // blank.
    EXPECT_EQ(wheeler.find('\0'), std::string::npos) << waybill;
    EXPECT_EQ(wheeler.substr(0, 21 + 16), head + "defective wbill ") << waybill;
    // The search stops at "WB#" because the number after it differs from case to case.
    EXPECT_NE(wheeler.find("\r    shipper:   Acme Feed Mill         WB#"), std::string::npos);
  }
}

}  // namespace
