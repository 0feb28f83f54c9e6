/*
 * Runs the loading and storing of car status files against real files in the working directory,
 * with scripted keys and a screen that can be read back. The fixture sets up three locations and
 * LASTRUN.FIL; a test then writes car files, loads one through the prompt and checks the tables,
 * the screen and the files on disk. Stores follow a load, because the next file number and the
 * cars come from the global state the load filled. Failures come from a printer that refuses lines
 * or from missing and blocked file names, and Ctrl-C surfaces as program_exit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/backend.h"
#include "platform/testing/test_platform.h"

namespace {

// Tests that loop over cases call start() again themselves, since a store moves LASTRUN.FIL on to
// the next file and a load leaves its cars in the global tables.
class CarStatusFile : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    start();
  }
  // Customers ABC and DEF and the RIP track, a railroad name, LASTRUN.FIL naming CRVNTA.1.
  static void start() {
    reader_test_start();
    // The order fixes the table indexes the tests rely on: ABC is location 1, DEF is 2 and RIP is
    // 3.
    for (const char* code : {"ABC", "DEF", "RIP"}) add_location(code, "", "", "", " 1");
    railroad_name_data.railroad_name = "NORTH FORK LINE";
    test_write_file("LASTRUN.FIL", "CRVNTA.1\r\n");
  }
  // Loads with `typed` typed at the prompt.
  static void load(const std::string& typed = "") {
    // The keys must be queued before the call, because the prompt reads them while it runs. With
    // nothing typed, the lone Enter accepts the file LASTRUN.FIL names.
    test_keys_type(typed + "\r");
    prompt_and_load_car_status();
  }
};

// The twelve fixed comment lines that follow the two variable ones, the railroad name and the
// record number with its date.
const std::vector<std::string>& header_lines = expected_car_status_header;

// A car line as stored, its fields at columns 1, 9, 15, 22, 26, 30, 34, 37 and 40.
std::string car_text(const char* type, const char* marks, const char* number, const char* waybill,
                     const char* shipper, const char* consignee, const char* interim,
                     const char* status, const char* train) {
  // The widths and the blanks between them add up to 41 characters, the width the loader pads a
  // line to, so a loaded car can be compared with its text directly. A value longer than its field
  // would push the later columns to the right.
  char line[64];
  std::snprintf(line, sizeof line, "%-7s %-5s %-6s %-3s %-3s %-3s %-2s %-2s %-1s ", type, marks,
                number, waybill, shipper, consignee, interim, status, train);
  return line;
}

// Together these cars reach each branch of the loader's status handling, and just three are
// counted: the first at ABC, the second at DEF and the fourth at RIP. The sixth is DS, but its
// shipper abc matches no location; the seventh is YL, a status that counts a car only when its
// consignee is RIP.
const std::vector<std::string> sample_cars = {
    car_text("BOXCAR", "TVN", "10011", "  7", "ABC", "DEF", "", "DS", ""),  // at shipper ABC
    car_text("BOXCAR", "TVN", "10012", "  8", "ABC", "DEF", "", "DR", ""),  // at consignee DEF
    car_text("HOPPER", "CWR", "3101", "", "", "", "", "YL", ""),            // blank consignee: "YE"
    car_text("TANK", "PRLX", "7301", "", "", "RIP", "", "YE", ""),          // on the RIP track
    car_text("FLAT", "CWR", "530", "  9", "ABC", "XYZ", "", "DR", ""),      // unknown: not counted
    car_text("GONDOLA", "OVR", "6101", "  9", "abc", "DEF", "SL", "DS", "0"),  // exact codes
    car_text("REEFER", "FGEX", "3001", "  4", "DEF", "ABC", "PL", "YL", "5"),
};

// The loader skips the fourteen header lines as comments, so their record number and date have no
// effect on what is loaded.
std::string car_status_text(const std::vector<std::string>& cars) {
  std::vector<std::string> lines = {";NORTH FORK LINE", ";CAR STATUS RECORD #1  01-02-2026"};
  lines.insert(lines.end(), header_lines.begin(), header_lines.end());
  lines.insert(lines.end(), cars.begin(), cars.end());
  return crlf_lines(lines);
}

// Three lines that are not cars go in between the second and third cars, and the numbering must
// close over them: HOPPER stays car 3, and SHORT, the last line, becomes car 8 rather than 11.
TEST_F(CarStatusFile, LoadsTheCarsAndCountsThemWhereTheyStand) {
  std::vector<std::string> cars = sample_cars;
  cars.insert(cars.begin() + 2, " BLANK  first column blank: not a car");
  cars.insert(cars.begin() + 3, "; a comment");
  cars.insert(cars.begin() + 4, "");
  cars.push_back("SHORT");  // padded: every field blank but the car type
  test_write_file("CRVNTA.1", car_status_text(cars));
  load();
  ASSERT_EQ(car_count, 8);
  EXPECT_EQ(car_line(1), sample_cars[0]);
  EXPECT_EQ(car_status_table[2].car_number, "10012 ");
  EXPECT_EQ(car_status_table[2].waybill_number, "  8");
  // The file says YL here; a blank consignee makes the loader set YE. Car 4 likewise changes from
  // YE to "--" because its consignee is RIP.
  EXPECT_EQ(car_status_table[3].status, "YE");
  EXPECT_EQ(car_status_table[4].status, "--");
  EXPECT_EQ(car_status_table[6].interim_status, "SL");
  EXPECT_EQ(car_status_table[6].train_number, "0");
  EXPECT_EQ(car_status_table[7].reporting_marks, "FGEX ");
  EXPECT_EQ(car_status_table[8].car_type, "SHORT  ");
  EXPECT_EQ(car_status_table[8].status, "YE");
  EXPECT_EQ(location_table[1].cars_on_track, 1);  // ABC
  EXPECT_EQ(location_table[2].cars_on_track, 1);  // DEF
  EXPECT_EQ(location_table[3].cars_on_track, 1);  // RIP
  EXPECT_EQ(car_status_file_name, "CRVNTA.1");
  EXPECT_EQ(car_status_file_number, "1");
}

TEST_F(CarStatusFile, ThePromptAndTheStatusLine) {
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  load();
  // A snapshot is taken at each key, so the front one shows the prompt before the later output
  // scrolls or overwrites it.
  const screen_snapshot& at_prompt = test_screen_at_keys().front();
  EXPECT_EQ(at_prompt.row_trimmed(20),
            std::string(14, ' ') + "Load the CRVNTA.1 file <RET>, or name another:");
  EXPECT_EQ(at_prompt.text(20, 15), colour_yellow);
  EXPECT_EQ(at_prompt.back(20, 15), colour_blue);
  EXPECT_EQ(test_screen_row_trimmed(21), "");
  EXPECT_EQ(test_screen_row_trimmed(22), "reading in the Car Status File");
  // The 21 asterisks match the lines of the file: 14 of header and 7 cars.
  EXPECT_EQ(test_screen_row_trimmed(23), std::string(21, '*'));
  EXPECT_EQ(test_screen_row(25).substr(19, 32), "Loaded CAR STATUS file: CRVNTA.1");
  EXPECT_EQ(test_cell_back(25, 3), colour_white);
}

// The number comes from fixed columns, not from the text after the dot. In OTHER.83 the eighth
// character is the 3, so the number is 3 and the next store writes CRVNTA.4. Leading zeros survive
// in the loaded number, 083, but not in the next name, CRVNTA.84, and 999 + 1 passes the limit and
// wraps to 1.
TEST_F(CarStatusFile, ATypedNameCountsWhenItsCharactersEightToTenReadAboveZero) {
  struct {
    const char* typed;
    const char* loaded;
    const char* number;
    const char* next;
  } cases[] = {
      {"", "CRVNTA.1", "1", "CRVNTA.2"},
      {"CRVNTA.083", "CRVNTA.083", "083", "CRVNTA.84"},
      {"crvnta.7", "crvnta.7", "7", "CRVNTA.8"},  // used as typed; found without regard to case
      {"OTHER.83", "OTHER.83", "3", "CRVNTA.4"},  // characters 8 to 10 read 3
      {"CRVNTA.0", "CRVNTA.1", "1", "CRVNTA.2"},  // 0 is not above 0: ignored
      {"junk", "CRVNTA.1", "1", "CRVNTA.2"},
      {"CRVNTA.999", "CRVNTA.999", "999", "CRVNTA.1"},
      {"CRVNTA.99", "CRVNTA.99", "99", "CRVNTA.100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    start();
    // The lower-case case needs its file on disk in capitals, otherwise the lookup without regard
    // to case would not be exercised.
    test_write_file(c.loaded[0] == 'c' ? "CRVNTA.7" : c.loaded, car_status_text(sample_cars));
    load(c.typed);
    EXPECT_EQ(car_status_file_name, c.loaded);
    EXPECT_EQ(car_status_file_number, c.number);
    EXPECT_EQ(car_count, 7);
    store_new_car_status();
    EXPECT_EQ(car_status_file_name, c.next);
    EXPECT_TRUE(test_file_exists(c.next));
    EXPECT_EQ(test_read_file("LASTRUN.FIL"), std::string(c.next) + "\r\n");
  }
}

TEST_F(CarStatusFile, TheStoredFileIsTheHeaderAndOneCarLinePerCar) {
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  load();
  store_new_car_status();
  std::vector<std::string> expected = {";NORTH FORK LINE",
                                       std::string(";CAR STATUS RECORD #2  ") + test_date};
  expected.insert(expected.end(), header_lines.begin(), header_lines.end());
  // The expected lines are taken from the table and not from the sample, because loading has
  // already changed the status of cars 3 and 4.
  for (int car = 1; car <= car_count; ++car) expected.push_back(car_line(car));
  EXPECT_EQ(test_read_file("CRVNTA.2"), crlf_lines(expected));
  EXPECT_EQ(test_read_file("CRVNTA.1"), car_status_text(sample_cars)) << "never changed";

  EXPECT_EQ(test_screen_row(25).substr(19, 43), "Trains have ran, new CAR STATUS is CRVNTA.2");
  std::string dump = test_screen_dump();
  EXPECT_NE(dump.find(car_line(car_count).substr(0, 40)), std::string::npos) << "shown too";

  // Read back, the table is the same.
  std::vector<std::string> before;
  for (int car = 1; car <= car_count; ++car) before.push_back(car_line(car));
  // Enter alone now loads CRVNTA.2, which also shows that the store moved LASTRUN.FIL. The cars
  // compare equal because the loader's status changes give the same result when applied again: a
  // blank consignee yields YE and RIP yields "--" once more.
  load();
  std::vector<std::string> after;
  for (int car = 1; car <= car_count; ++car) after.push_back(car_line(car));
  EXPECT_EQ(car_status_file_name, "CRVNTA.2");
  EXPECT_EQ(after, before);
}

// A printer that takes `ok` writes, then fails every write until `ok` is raised again.
struct failing_printer : printer_sink {
  int ok;
  explicit failing_printer(int ok_writes) : ok(ok_writes) {}
  bool add(const print_job&, const print_piece&, device_fault& fault) override {
    // The count goes on falling below zero with each refused write, so retries keep failing until
    // a test assigns a new value.
    if (ok-- > 0) return true;
    device_fault_set(fault, "LPT1", EIO);
    return false;
  }
  bool end_job(const print_job&, device_fault&) override { return true; }
};

// With printer copy on, the two messages use up the two good writes and the first header line is
// the one refused. That line is already in the file by then: writing and showing are separate
// steps, and only the failed one is retried.
TEST_F(CarStatusFile, TheStoresMessagesStandAtRowsNineAndEleven) {
  test_write_file("CRVNTA.1", car_status_text({}));
  load();
  clear_text_window();
  // The printer copy of the first stored line fails: the notice waits for a key below it.
  auto* printer = new failing_printer(2);
  backend_set_printer(printer);
  printer_copy_flag = true;
  test_keys_type("x");
  // Raised when the key is taken, so the retry after the notice succeeds; 1000 is far more than
  // the lines still to be printed.
  test_keys_on_take([printer](size_t) { printer->ok = 1000; });
  store_new_car_status();
  const screen_snapshot& at_notice = test_screen_at_keys().back();
  EXPECT_EQ(at_notice.row_trimmed(9), "    The CAR STATUS file was CRVNTA.1");
  EXPECT_EQ(at_notice.row_trimmed(11), "    Saving new CAR STATUS as CRVNTA.2");
  // The status line sets the text window again, which homes the cursor.
  EXPECT_EQ(at_notice.row_trimmed(1), ";NORTH FORK LINE");
  EXPECT_EQ(at_notice.row_trimmed(2).substr(0, 29), "Error in device LPT1 code is ");
  EXPECT_EQ(test_read_file("CRVNTA.2").substr(0, 18), ";NORTH FORK LINE\r\n") << "once";
}

// With car_count 0 the store's loop over cars 1 to car_count does not run, so the file ends after
// the header.
TEST_F(CarStatusFile, NoCarsStoresTheFourteenHeaderLinesOnly) {
  test_write_file("CRVNTA.1", car_status_text({}));
  load();
  EXPECT_EQ(car_count, 0);
  store_new_car_status();
  std::vector<std::string> expected = {";NORTH FORK LINE",
                                       std::string(";CAR STATUS RECORD #2  ") + test_date};
  expected.insert(expected.end(), header_lines.begin(), header_lines.end());
  EXPECT_EQ(test_read_file("CRVNTA.2"), crlf_lines(expected));
}

// Counts are added up while reading, so without the clearing before each load the second round
// would show 2 cars at each location.
TEST_F(CarStatusFile, LoadingReplacesTheWholeTableAndGivesTheSameCountsEachTime) {
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  test_write_file("CRVNTA.5", car_status_text({sample_cars[1]}));
  for (int round = 0; round < 2; ++round) {
    load();
    EXPECT_EQ(car_count, 7);
    EXPECT_EQ(location_table[1].cars_on_track, 1);
    EXPECT_EQ(location_table[2].cars_on_track, 1);
    EXPECT_EQ(location_table[3].cars_on_track, 1);
  }
  // A stale mark and a one-car file check that clearing reaches beyond the new car_count: record 2
  // is blank again, mark 3 is 0, and ABC loses the car it had.
  car_mark[3] = 1;
  load("CRVNTA.5");
  EXPECT_EQ(car_count, 1);
  EXPECT_EQ(car_status_table[2].car_type, "       ");
  EXPECT_EQ(car_mark[3], 0);
  EXPECT_EQ(location_table[1].cars_on_track, 0);
  EXPECT_EQ(location_table[2].cars_on_track, 1);
}

// Leading and trailing blanks are dropped and a comma ends the name. A lone carriage return ends
// the line as well, so the second name in the last case is not seen, and a missing line end is
// accepted.
TEST_F(CarStatusFile, LastRunIsReadAsOneItem) {
  struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"CRVNTA.12\r\n", "CRVNTA.12"},   {"   CRVNTA.12\r\n", "CRVNTA.12"},
      {"CRVNTA.12,x\r\n", "CRVNTA.12"}, {"CRVNTA.12  \n", "CRVNTA.12"},
      {"CRVNTA.12", "CRVNTA.12"},       {"CRVNTA.12\rCRVNTA.1\r\n", "CRVNTA.12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start();
    test_write_file("LASTRUN.FIL", c.text);
    test_write_file("CRVNTA.12", car_status_text({}));
    load();
    EXPECT_EQ(car_status_file_name, c.name);
  }
}

// The limit is checked before the counter moves, so the 121st line is refused with 120 cars in the
// table and car_count still 120. The distinct last line shows that the offending text is the one
// put on the screen.
TEST_F(CarStatusFile, A121stCarEndsTheProgram) {
  std::vector<std::string> cars(121, sample_cars[2]);
  cars.back() = "LASTCAR";
  test_write_file("CRVNTA.1", car_status_text(cars));
  test_keys_type("\r");
  EXPECT_TRUE(reader_ends_program(prompt_and_load_car_status));
  EXPECT_EQ(car_count, max_cars);
  std::vector<std::string> shown = screen_lines();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
            (std::vector<std::string>{"LASTCAR", "error in CRVNTA.1 file. more than 120 cars",
                                      "Terminating program"}));
}

// The device error screen, on files that are missing until the test puts them in place.
TEST_F(CarStatusFile, AMissingLastRunShowsTheNoticeAndRetriesAfterEachKey) {
  std::filesystem::remove("LASTRUN.FIL");
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  // The code is ENOENT, 2, which number_text writes with a blank before it; the two blanks after
  // it come from the message itself.
  const std::string notice =
      "Error in device LASTRUN.FIL code is 2  <^C> to abort or <ENTER> to try again";
  test_keys_type("\ra\r");  // two retries, then Enter at the prompt
  // The file appears only once the second key has been taken, so the first retry fails again and
  // the second one succeeds.
  test_keys_on_take([](size_t taken) {
    if (taken == 2) test_write_file("LASTRUN.FIL", "CRVNTA.1\r\n");
  });
  prompt_and_load_car_status();
  EXPECT_EQ(car_count, 7);
  const auto& shots = test_screen_at_keys();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].row_trimmed(1), notice);
  EXPECT_EQ(shots[0].text(1, 1), colour_bright_white);
  // The reason has 38 characters, within the limit of 58, so it stands at column 20 like other
  // status texts.
  EXPECT_EQ(shots[0].row(25).substr(19, 38), "LASTRUN.FIL: No such file or directory");
  EXPECT_EQ(shots[1].row_trimmed(1), notice);
  // Showing the reason on row 25 puts the cursor back where the output stood, so the second notice
  // lands directly below the first.
  EXPECT_EQ(shots[1].row_trimmed(2), notice);
  EXPECT_EQ(test_screen_row(25).substr(19, 32), "Loaded CAR STATUS file: CRVNTA.1");
}

TEST_F(CarStatusFile, CtrlCAtTheNoticeEndsTheProgram) {
  test_keys_type("\r");
  // Key code 3 is Ctrl-C. Enter first passes the prompt; opening the missing file then fails after
  // the reading message on row 22, which puts the notice on row 23.
  test_keys_push(3);
  EXPECT_THROW(prompt_and_load_car_status(), program_exit);  // CRVNTA.1 is missing
  EXPECT_EQ(test_screen_row_trimmed(23),
            "Error in device CRVNTA.1 code is 2  <^C> to abort or <ENTER> to try again");
}

// A store stopped before its rename (here by Ctrl-C at a device error in the middle of the
// file) leaves LASTRUN.FIL and every older file as they were, and no stray file behind.
TEST_F(CarStatusFile, AnInterruptedStoreLeavesEveryFileAsItWas) {
  const std::string old_next = car_status_text({sample_cars[0]});  // CRVNTA.2 of a past cycle
  // The store prints 23 lines: 2 messages, 14 header lines and 7 cars. These counts stop it at the
  // first message, at the first and second header lines, at the ninth, and at the last car, which
  // is as late as a line can fail before the rename.
  for (int ok_writes : {0, 2, 3, 10, 2 + 14 + 6}) {
    SCOPED_TRACE(ok_writes);
    start();
    test_write_file("CRVNTA.1", car_status_text(sample_cars));
    test_write_file("CRVNTA.2", old_next);
    load();
    // Set after the load, so that the lines the load shows do not use up the allowed writes.
    backend_set_printer(new failing_printer(ok_writes));
    printer_copy_flag = true;
    test_keys_push(3);
    EXPECT_THROW(store_new_car_status(), program_exit);
    EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.1\r\n");
    EXPECT_EQ(test_read_file("CRVNTA.1"), car_status_text(sample_cars));
    EXPECT_EQ(test_read_file("CRVNTA.2"), old_next);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
      // HISTORY is allowed but not required: with 0 good writes the store stops at its first
      // message, before it keeps the old file. What must remain besides it is LASTRUN.FIL,
      // CRVNTA.1 and CRVNTA.2.
      if (names.back() == "HISTORY") {  // the store had kept the CRVNTA.2 it was to replace
        names.pop_back();
        EXPECT_EQ(test_read_file("HISTORY/CRVNTA.2." + std::string(test_stamp)), old_next);
      }
    }
    EXPECT_EQ(names.size(), 3u) << "a partial file was left behind";
  }
}

// Every file under the working directory, folders included, with its bytes.
std::map<std::string, std::string> all_files() {
  // Keys are relative paths such as HISTORY/CRVNTA.2 with its stamp. Folders have no entry of
  // their own, so an empty HISTORY would not show up here.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), ".").string()] = test_read_file(entry.path());
  return files;
}

// A store over an existing car status file keeps that file in HISTORY first, byte for byte,
// under its name and the moment of the store; every other file stays as it was.
TEST_F(CarStatusFile, AReplacedFileGoesToHistoryFirst) {
  const std::string current = car_status_text(sample_cars);
  const std::string older = car_status_text({sample_cars[0]});  // left from an earlier cycle
  const std::string stamp = test_stamp;
  struct {
    const char* name;
    std::map<std::string, std::string> files;
    const char* typed;
    const char* stored;
    const char* kept;  // "" when nothing is replaced
  } cases[] = {
      {"an older file run again",
       {{"CRVNTA.1", current}, {"CRVNTA.2", older}, {"CRVNTA.3", older + ";3\r\n"}},
       "CRVNTA.1",
       "CRVNTA.2",
       "CRVNTA.2"},
      {"the wrap after 999",
       {{"CRVNTA.999", current}, {"CRVNTA.1", older}},
       "CRVNTA.999",
       "CRVNTA.1",
       "CRVNTA.1"},
      {"found without regard to case",
       {{"CRVNTA.1", current}, {"crvnta.2", older}},
       "",
       "crvnta.2",
       "CRVNTA.2"},
      {"a new number", {{"CRVNTA.1", current}}, "", "CRVNTA.2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // HISTORY goes first, so that the names left to remove are plain files. Each case needs an
    // empty folder because the whole set of files is compared afterwards.
    std::filesystem::remove_all("HISTORY");
    for (const auto& [name, bytes] : all_files()) std::filesystem::remove(name);
    start();
    for (const auto& [name, bytes] : c.files) test_write_file(name, bytes);
    const std::map<std::string, std::string> before = all_files();
    load(c.typed);
    store_new_car_status();
    std::map<std::string, std::string> after = all_files();
    EXPECT_NE(after[c.stored].find(car_line(car_count)), std::string::npos) << "stored whole";
    // Only the stored file and LASTRUN.FIL may differ, and their new bytes are taken from the
    // result itself. The kept copy must equal the old bytes; its name uses the capitals the store
    // asked for, even where the file on disk is crvnta.2.
    std::map<std::string, std::string> expected = before;
    expected[c.stored] = after[c.stored];
    expected["LASTRUN.FIL"] = after["LASTRUN.FIL"];
    if (*c.kept) expected["HISTORY/" + std::string(c.kept) + "." + stamp] = before.at(c.stored);
    EXPECT_EQ(after, expected);
    // Checked separately because the file map cannot tell an empty folder from none: a store that
    // replaces nothing must not create it.
    EXPECT_EQ(std::filesystem::exists("HISTORY"), *c.kept != 0);
  }

  // Replaced twice within one second (the clock stands still here): each keeps its own.
  std::vector<std::string> replaced;
  // CRVNTA.1 is typed each time because LASTRUN.FIL now names CRVNTA.2, and loading that would
  // store to the new number 3 and replace nothing. The differing status makes the two replaced
  // files distinguishable, and the second gets .2 after the same stamp.
  for (const char* status : {"YE", "YL"}) {
    replaced.push_back(test_read_file("CRVNTA.2"));
    load("CRVNTA.1");
    car_status_table[1].status = status;
    store_new_car_status();
  }
  ASSERT_NE(replaced[0], replaced[1]);
  EXPECT_EQ(test_read_file("HISTORY/CRVNTA.2." + stamp), replaced[0]);
  EXPECT_EQ(test_read_file("HISTORY/CRVNTA.2." + stamp + ".2"), replaced[1]);
}

// HISTORY on another file system, where a second link to a file cannot be made: the file is
// copied there instead.
TEST_F(CarStatusFile, AReplacedFileIsCopiedWhereItCannotBeLinked) {
  // The process number keeps test runs that go on at the same time out of each other's folder.
  const std::string elsewhere = "/dev/shm/history-test-" + std::to_string(::getpid());
  std::error_code ignored;
  std::filesystem::remove_all(elsewhere, ignored);
  if (!std::filesystem::create_directory(elsewhere, ignored))
    GTEST_SKIP() << "no /dev/shm for a second file system";
  struct stat here_st, there_st;
  ASSERT_EQ(::stat(".", &here_st), 0);
  ASSERT_EQ(::stat(elsewhere.c_str(), &there_st), 0);
  // On one file system a hard link would succeed and the copying would not be reached, so the test
  // is skipped instead of passing without having tested it.
  if (here_st.st_dev == there_st.st_dev) {
    std::filesystem::remove_all(elsewhere, ignored);
    GTEST_SKIP() << "/dev/shm is on the test folder's file system";
  }
  // The link makes HISTORY resolve to the other file system while the store goes on using its
  // usual relative name.
  std::filesystem::create_directory_symlink(elsewhere, "HISTORY");
  const std::string older = car_status_text({sample_cars[0]});
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  test_write_file("CRVNTA.2", older);
  load();
  store_new_car_status();
  EXPECT_EQ(test_read_file(elsewhere + "/CRVNTA.2." + test_stamp), older);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(elsewhere))
    ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left in HISTORY";
  std::filesystem::remove_all(elsewhere, ignored);
}

// HISTORY taken by a file: the store cannot keep what it would replace, so it shows the notice
// and replaces nothing; Ctrl-C there leaves every file as it was.
TEST_F(CarStatusFile, AStoreThatCannotKeepTheReplacedFileReplacesNothing) {
  const std::string older = car_status_text({sample_cars[0]});
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  test_write_file("CRVNTA.2", older);
  test_write_file("HISTORY", "a file, not a folder\r\n");
  load();
  const std::map<std::string, std::string> before = all_files();
  // The first key retries the keeping, which fails again, and Ctrl-C then ends the program.
  // Keeping comes before the new file is opened, so nothing has been written yet.
  test_keys_type("x");
  test_keys_push(3);
  EXPECT_THROW(store_new_car_status(), program_exit);
  EXPECT_EQ(all_files(), before);
  // The notice shows only the low four bits of the system's code: ENOTDIR is 20 on Linux, and 20 &
  // 0x0F is 4.
  EXPECT_NE(test_screen_dump().find("Error in device CRVNTA.2 code is 4  <^C> to abort"),
            std::string::npos)
      << test_screen_dump();
}

// The failure comes after the car file has been renamed into place, so CRVNTA.2 is whole while
// LASTRUN.FIL still names CRVNTA.1, and a load with Enter alone would read the old file.
TEST_F(CarStatusFile, AStoreStoppedBeforeLastRunLeavesItNamingTheOldFile) {
  test_write_file("CRVNTA.1", car_status_text(sample_cars));
  load();
  // LASTRUN.FIL can not be written: its temporary name is taken by a directory.
  std::filesystem::create_directory(".LASTRUN.FIL." + std::to_string(::getpid()) + ".partial");
  test_keys_type("x");
  test_keys_push(3);
  EXPECT_THROW(store_new_car_status(), program_exit);
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.1\r\n");
  EXPECT_NE(test_read_file("CRVNTA.2").find(car_line(7)), std::string::npos) << "complete";
  EXPECT_EQ(test_screen_at_keys().size(), 3u) << "the prompt, then the notice twice";
}

}  // namespace
