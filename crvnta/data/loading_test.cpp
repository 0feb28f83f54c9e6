// The whole loading sequence of the first data command on the sample railroad, and the car status
// prompt alone at the next one.
#include "crvnta/data/loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/screen.h"

namespace {

class SampleRailroad : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }
};

// LASTRUN.FIL is put in place only at the first key, so the device error notice holds the
// loaders' lines on the screen for the test to read.
TEST_F(SampleRailroad, TheFirstDataCommandReadsEveryFileThenAsksForTheCarStatusFile) {
  std::filesystem::rename("LASTRUN.FIL", "lastrun.keep");
  test_keys_type("x\r");
  test_keys_on_take([](size_t taken) {
    if (taken == 1) std::filesystem::rename("lastrun.keep", "LASTRUN.FIL");
  });
  load_data_for_command();
  EXPECT_TRUE(support_files_loaded);

  const screen_snapshot& loaders = test_screen_at_keys()[0];
  const char* rows[] = {
      "",
      "",
      "",
      "",
      "",
      "                   LOADING SUPPORT FILES, Standby",
      "",
      "reading in the RAILROAD NAME DATA FILE",
      "******************",
      "reading in the TRAIN NAME DATA FILE",
      "****************",
      "reading in the LOCATION FILE",
      "**********************************************",
      "reading in the WAYBILL FILE",
      "********************************************************************************",
      "**********Error in device LASTRUN.FIL code is 2  <^C> to abort or <ENTER> to try",
      " again",
  };
  for (int r = 1; r <= 17; ++r) EXPECT_EQ(loaders.row_trimmed(r), rows[r - 1]) << "row " << r;
  EXPECT_EQ(loaders.text(6, 20), colour_white);

  const screen_snapshot& prompt = test_screen_at_keys()[1];
  EXPECT_EQ(prompt.row_trimmed(20), "              Load the CRVNTA.1 file <RET>, or name another:");
  for (int r = 1; r <= 19; ++r) EXPECT_EQ(prompt.row_trimmed(r), "") << "row " << r;
  EXPECT_EQ(test_screen_row_trimmed(22), "reading in the Car Status File");
  EXPECT_EQ(test_screen_row_trimmed(25), "                   Loaded CAR STATUS file: CRVNTA.1");
}

TEST_F(SampleRailroad, LoadsARailroadWorthRunning) {
  test_keys_type("\r");
  load_data_for_command();
  EXPECT_EQ(railroad_name_data.railroad_name, "TAMARACK VALLEY & NORTHERN RR");
  EXPECT_EQ(railroad_name_data.customer_calls_per_session, 12);
  EXPECT_EQ(railroad_name_data.printer_setup_codes[1], std::string("\x0f") + std::string(7, '\0'));
  EXPECT_EQ(railroad_name_data.printer_setup_codes[2], std::string("\x12") + std::string(7, '\0'));
  EXPECT_EQ(railroad_name_data.printer_setup_codes[3], std::string("\x1b"
                                                                   "E\x1b"
                                                                   "W\x01") +
                                                           std::string(3, '\0'));
  EXPECT_EQ(railroad_name_data.printer_setup_codes[4], std::string("\x1b"
                                                                   "F\x1b"
                                                                   "W") +
                                                           std::string(4, '\0'));

  // The interchange pair, and a train that can not run.
  int outbound = 0;
  for (int t = 1; t <= train_count; ++t) {
    train_lookup(t);
    if (current_train.train_type == train_outbound_interchange) outbound = t;
  }
  ASSERT_GT(outbound, 0);
  train_lookup(outbound + 1);
  EXPECT_EQ(current_train.train_type, train_inbound_interchange);
  train_lookup(10);
  EXPECT_EQ(current_train.train_capacity, 0);

  EXPECT_GE(location_count, 26);
  EXPECT_GE(waybill_count, 60);
  EXPECT_GE(car_count, 80);
  EXPECT_LE(car_count, 110);
  int statuses[7] = {};
  const char* codes[7] = {"YE", "YL", "DS", "DR", "XS", "XR", "--"};
  for (int car = 1; car <= car_count; ++car)
    for (int s = 0; s < 7; ++s)
      if (car_status_table[car].status == codes[s]) ++statuses[s];
  for (int s = 0; s < 7; ++s) EXPECT_GT(statuses[s], 0) << codes[s];

  // Car numbers are the inventory's keys: unique, and left-aligned as they are typed.
  for (int car = 1; car <= car_count; ++car) {
    EXPECT_NE(car_status_table[car].car_number.text[0], ' ') << "car " << car;
    for (int other = 1; other < car; ++other)
      EXPECT_NE(car_status_table[car].car_number, car_status_table[other].car_number);
  }

  // No track holds more cars than it has room for, and every waybill finds an empty.
  for (int i = 1; i <= location_count; ++i)
    EXPECT_LE(location_table[i].cars_on_track, number_value(location_table[i].track_capacity))
        << location_table[i].customer_code;
  for (int w = 1; w <= waybill_count; ++w) {
    waybill_lookup(w);
    // The printed lists set the consignee right after the commodity: a full field runs into it.
    EXPECT_EQ(current_waybill.commodity.back(), ' ')
        << "waybill " << w << ": " << current_waybill.commodity;
    int empties = 0;
    for (int car = 1; car <= car_count; ++car)
      if (car_status_table[car].status == "YE" &&
          car_status_table[car].car_type == current_waybill.car_type)
        ++empties;
    EXPECT_GE(empties, 2) << "waybill " << w;
  }
}

TEST_F(SampleRailroad, TheSecondDataCommandAsksOnlyForTheCarStatusFile) {
  test_keys_type("\r");
  load_data_for_command();
  int on_track[max_locations + 1];
  for (int i = 1; i <= location_count; ++i) on_track[i] = location_table[i].cars_on_track;
  for (const char* name : {"RLRDNAME.DAT", "TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT"})
    std::filesystem::remove(name);
  set_text_window(1, 24);
  clear_text_window();
  test_keys_type("\r");
  load_data_for_command();  // a support file read would wait at the device error screen
  EXPECT_EQ(test_keys_left(), 0u);
  EXPECT_EQ(test_screen_at_keys().size(), 2u);
  EXPECT_EQ(test_screen_at_keys()[1].row_trimmed(6), "");
  EXPECT_EQ(car_count, 94);
  for (int i = 1; i <= location_count; ++i) EXPECT_EQ(location_table[i].cars_on_track, on_track[i]);
}

}  // namespace
