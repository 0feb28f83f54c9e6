// import: with any error it lists every one and writes nothing; an edit comes into the files and
// crvnta loads it; a kill at any moment of the writing leaves the railroad old or new, whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "data-tool/commands.h"
#include "data-tool/data_tool_testing.h"
#include "platform/file_set.h"
#include "platform/files.h"
#include "platform/testing/test_child.h"

namespace {

// Every test starts from the sample railroad exported twice: as CSV into EXPORT, the folder used
// when none is named, and as JSON into J. A test spoils or edits one of the exports and imports it
// again, so the railroad's own files are the unchanged side of each comparison.
class Import : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
    ASSERT_EQ(data_export({}), 0);
    ASSERT_EQ(data_export({"--format", "json", "J"}), 0);
  }
};

// A command's standard output as lines, and its status.
std::vector<std::string> output_of(const std::function<int()>& command, int& status) {
  // Text still in the buffer belongs to the real output; without this flush it would land in
  // command.out and count as the command's first lines.
  std::fflush(stdout);
  const std::string out = test_workdir() + "/command.out";
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  status = command();
  // This flush has to come before descriptor 1 is put back, or the end of the command's text would
  // go to the real output and be missing from the lines.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::vector<std::string> lines;
  const std::string text = test_read_file(out);
  ::unlink(out.c_str());
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Replaces the text `from` in the file `name` by `to` (it must be there).
void edit(const std::string& name, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so `from` must be long enough to name the right row. When it
  // is not found, the ASSERT leaves this function alone: the file stays as it was and the calling
  // test goes on, marked as failed.
  std::string text = test_read_file(name);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << name << " has no " << from;
  text.replace(at, from.size(), to);
  test_write_file(name, text);
}

// The railroad's own files: what a kill must leave old or new.
std::map<std::string, std::string> railroad_files() {
  // Names with a slash lie in subfolders such as EXPORT and HISTORY and are no part of the
  // comparison. command.out is left out because a child killed inside output_of never reaches the
  // unlink.
  std::map<std::string, std::string> files;
  for (auto& [name, bytes] : folder_files("."))
    if (name.find('/') == std::string::npos && name != "command.out") files[name] = bytes;
  return files;
}

// `make` edits the files in EXPORT, and `output` is the whole expected output in its order, the
// closing count included.
struct import_case {
  const char* name;
  std::function<void()> make;
  std::vector<std::string> output;
};

// The errors come in the tool's order of files, not in the order of the edits: the first case
// edits trains, cars and locations, but locations.csv is reported first.
const std::vector<import_case> broken = {
    {"cells that do not fit their columns",
     [] {
       // One row carries two faults: a name of 36 characters for 29 columns, and x8 as a number.
       // Both must be listed, so the check can not stop at a row's first bad cell.
       edit("EXPORT/trains.csv", "3,\"BIRCH FALLS MILL TURN\",\"MILL\",8,1,",
            "3,\"BIRCH FALLS MILL TURN AND BACK AGAIN\",\"MILL\",x8,1,");
       edit("EXPORT/cars.csv", "\"BOXCAR\",\"CWR\",\"4004\",53,",
            "\"BOXCAR\",\"CWR\",\"4004\",5.5,");
       edit("EXPORT/locations.csv", "\"TAMARACK LUMBER & BLDG\"",
            "\"TAMARACK LUMBER \xe2\x82\xac BLDG\"");
     },
     {"error: locations.csv row 7, column customer, \"TAMARACK LUMBER \xe2\x82\xac BLDG\": "
      "\"\xe2\x82\xac\" "
      "is no character of the PC's code page 437",
      "error: trains.csv row 8, column name, \"BIRCH FALLS MILL TURN AND BACK AGAIN\": longer than "
      "its 29 columns",
      "error: trains.csv row 8, column capacity, \"x8\": not a whole number",
      "error: cars.csv row 2, column waybill, \"5.5\": not a whole number",
      "4 errors: nothing was imported, no file was written"}},
    {"what crvnta's readers refuse, with the rows they come from",
     [] {
       // Four edits give five errors. Row 37 of waybills.csv is not touched, but its consignee HPO
       // is unknown once the HOLLIS PROPANE row is refused for its train code.
       edit("EXPORT/locations.csv", "\"HOLLIS PROPANE\",1,\"EAST\"",
            "\"HOLLIS PROPANE\",1,\"EASX\"");
       edit("EXPORT/railroad.csv", ",,,\"; 7-10 not used", ",,,\"7-10 not used");
       edit("EXPORT/waybills.csv", "\"BFP\",\"BIRCH FALLS PAPER\",\"BOX50\",\"PAPERBOARD\",\"HCB\"",
            "\"BFP\",\"BIRCH FALLS PAPER\",\"BOX50\",\"PAPERBOARD\",\"HXB\"");
       edit("EXPORT/cars.csv", "\"BOXCAR\",\"CWR\",\"4030\"", "\"\",\"CWR\",\"4030\"");
     },
     {"error: railroad.csv row 15, column comment, \"7-10 not used by the program, kept for "
      "notes\": "
      "this comment would be read as a record: begin it with \";\" or a letter",
      "error: cars.csv row 3, column car_type, \"\": a car type must not be empty nor begin with a "
      "blank or \";\"",
      "error: locations.csv row 14, column train, \"EASX\": train code is no good",
      "error: waybills.csv row 9, column consignee, \"HXB\": unknown customer",
      "error: waybills.csv row 37, column consignee, \"HPO\": unknown customer",
      "5 errors: nothing was imported, no file was written"}},
    {"a document of a later form, and one that is not whole",
     [] {
       test_write_file("EXPORT/format.csv", "format,version\r\n\"crvnta-data\",2\r\n");
       // One renamed heading counts twice, as an unknown column and as a missing one. The version
       // error of format.csv does not keep trains.csv from being checked.
       edit("EXPORT/trains.csv", "number,name,code,capacity,type,comment",
            "number,name,code,cars,type,comment");
     },
     {"error: format.csv row 2, column version, \"2\": a later version of the form than this "
      "crvnta-data reads (1)",
      "error: trains.csv row 1, column cars, \"\": no such column in trains.csv",
      "error: trains.csv row 1, column capacity, \"\": the column is missing",
      "3 errors: nothing was imported, no file was written"}},
};

TEST_F(Import, WithAnyErrorEveryOneIsListedAndNothingIsWritten) {
  // The good export is kept in memory and written back before each case; otherwise the edits of
  // one case would add their errors to the next.
  const auto exported = folder_files("EXPORT");
  for (const import_case& c : broken) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : exported) test_write_file("EXPORT/" + name, bytes);
    c.make();
    // Taken after the edits, so that a difference found below can only come from the import. The
    // comparison takes in subfolders too, so a stray file in HISTORY would show.
    const auto before = folder_files(".");
    int status = -1;
    EXPECT_EQ(output_of([] { return data_import({}); }, status), c.output);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(folder_files("."), before);
  }
}

// Entries are counted from 1 within their list and there is no heading row, so the seventh train
// is row 7 here where a CSV file would call it row 8.
TEST_F(Import, AJsonDocumentIsCheckedAsTheCsvFilesAre) {
  edit("J/railroad.json", "\"capacity\": 8,", "\"capacity\": \"eight\",");
  // The unknown key stands at the top of the document, beside the lists. Only keys inside entries
  // are checked, so the expected output has no error for it.
  edit("J/railroad.json", "\"version\": 1", "\"version\": 1, \"colour\": \"blue\"");
  const auto before = folder_files(".");
  int status = -1;
  EXPECT_EQ(output_of([] { return data_import({"J"}); }, status),
            (std::vector<std::string>{
                "error: railroad.json trains row 7, column capacity, \"eight\": not a whole number",
                "1 error: nothing was imported, no file was written"}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(folder_files("."), before);
}

TEST_F(Import, ADocumentThatIsNoFileIsRefusedWithoutWaitingOnIt) {
  ASSERT_EQ(::unlink("EXPORT/waybills.csv"), 0);
  // Opening a FIFO to read normally blocks until somebody opens it to write, and nobody does here:
  // an import that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo("EXPORT/waybills.csv", 0644), 0);
  // No error is expected for the missing format.csv, which shows that the CSV form can be read
  // without it.
  ASSERT_EQ(::unlink("EXPORT/format.csv"), 0);
  const auto before = folder_files(".");
  int status = -1;
  EXPECT_EQ(
      output_of([] { return data_import({}); }, status),
      (std::vector<std::string>{"error: waybills.csv: not a file of at most 16 MB that can be read",
                                "1 error: nothing was imported, no file was written"}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(folder_files("."), before);
}

// The edit a user makes: a train's car count, a new waybill, a car moved. The files that change
// are written, the others stay, the old ones are kept in HISTORY, and crvnta loads the new.
TEST_F(Import, AnEditComesIntoTheFilesAndCrvntaLoadsIt) {
  const auto before = railroad_files();
  edit("EXPORT/trains.csv", "3,\"BIRCH FALLS MILL TURN\",\"MILL\",8,1,",
       "3,\"BIRCH FALLS MILL TURN\",\"MILL\",9,1,");
  const std::string waybills = test_read_file("EXPORT/waybills.csv");
  test_write_file("EXPORT/waybills.csv",
                  waybills +
                      "83,\"BFP\",\"BIRCH FALLS PAPER\",\"BOXCAR\",\"NEWSPRINT\",\"XNP\","
                      "\"METRO NEWSPAPERS\",\r\n");
  // Car 4030 leaves YE for RIP. This changes only the car status, which goes into a new file,
  // CRVNTA.2, while CRVNTA.1 has to stay byte for byte.
  edit("EXPORT/cars.csv", "\"BOXCAR\",\"CWR\",\"4030\",,,,,\"YE\",",
       "\"BOXCAR\",\"CWR\",\"4030\",,,\"RIP\",,\"--\",");
  int status = -1;
  EXPECT_EQ(output_of([] { return data_import({}); }, status),
            (std::vector<std::string>{"imported EXPORT/: wrote TRNNAMES.DAT, WAYBILL.DAT, CRVNTA.2 "
                                      "(the current car status file now); unchanged: "
                                      "RLRDNAME.DAT, LCTNCODE.DAT"}));
  EXPECT_EQ(status, 0);
  const auto after = railroad_files();
  for (const char* same : {"RLRDNAME.DAT", "LCTNCODE.DAT", "CRVNTA.1"})
    EXPECT_EQ(after.at(same), before.at(same)) << same;
  // LASTRUN.FIL makes the new car status file the current one; without this change crvnta would
  // still load CRVNTA.1.
  EXPECT_EQ(after.at("LASTRUN.FIL"), "CRVNTA.2\r\n");
  EXPECT_NE(after.at("TRNNAMES.DAT").find("\r\n 3  BIRCH FALLS MILL TURN         MILL  9 1\r\n"),
            std::string::npos);
  EXPECT_NE(after.at("WAYBILL.DAT")
                .find("\r\n 83  BFP BIRCH FALLS PAPER   BOXCAR  NEWSPRINT        "
                      "XNP METRO NEWSPAPERS\r\n"),
            std::string::npos);
  const std::string cars = after.at("CRVNTA.2");
  EXPECT_EQ(cars.substr(0, cars.find("\r\n")), ";TAMARACK VALLEY & NORTHERN RR");
  EXPECT_NE(cars.find("\r\nBOXCAR  CWR   4030           RIP    --   \r\n"), std::string::npos);
  size_t kept = 0;
  // A kept file has its old name with something added after a dot. Cutting behind ".DAT" gives the
  // key into `before`: for TRNNAMES.DAT the find returns 8, and 8 + 4 keeps the first 12
  // characters. Car status files are not expected here, as none was replaced.
  for (const auto& [name, bytes] : folder_files("HISTORY")) {
    EXPECT_TRUE(name.rfind("TRNNAMES.DAT.", 0) == 0 || name.rfind("WAYBILL.DAT.", 0) == 0) << name;
    EXPECT_EQ(bytes, before.at(name.substr(0, name.find(".DAT") + 4)));
    ++kept;
  }
  EXPECT_EQ(kept, 2u);

  // crvnta's loading sequence takes the new railroad.
  program_test_start();
  // The Enter is put in before the load, because the test can type nothing while the call runs.
  test_keys_type("\r");
  load_data_for_command();
  EXPECT_EQ(train_table[3].train_capacity, " 9");
  EXPECT_EQ(waybill_count, 83);
  EXPECT_EQ(car_status_file_name, "CRVNTA.2");
  // The table counts from 1: car 4030 is the second car, row 3 of cars.csv under the heading.
  EXPECT_EQ(car_status_table[2].consignee, "RIP");
}

// Counts down to the kill. A start of 0 goes to -1 at the first change and never meets 0 again, so
// the import runs to its end.
int steps_before_kill = 0;

void kill_at_step() {
  if (--steps_before_kill == 0) ::raise(SIGKILL);
}

// An import run in a child killed just before its `step`-th change to a file or folder.
bool import_killed_at(int step) {
  const test_child_end end = test_run_in_child(
      [step] {
        // Both are set inside the child, so that the file changes the test itself makes, such as
        // the recovery, neither count nor kill.
        steps_before_kill = step;
        files_before_change = kill_at_step;
        int status = -1;
        output_of([] { return data_import({}); }, status);
        return status;
      },
      0, 20);
  // A child that did not exit must have died of the SIGKILL raised here; another signal, as from a
  // crash, fails the test. False means the import finished before its `step`-th change came.
  if (!end.exited) {
    EXPECT_EQ(end.status, SIGKILL);
    return true;
  }
  EXPECT_EQ(end.status, 0);
  return false;
}

// An import that renames a train's code where the locations name it too: a railroad with the
// one file changed and not the other would not load.
TEST_F(Import, AKillAtAnyMomentLeavesTheRailroadOldOrNewAndWhole) {
  const auto old_files = railroad_files();
  const auto exported = folder_files("EXPORT");
  auto prepare = [&] {
    for (const auto& [name, bytes] : exported) test_write_file("EXPORT/" + name, bytes);
    edit("EXPORT/trains.csv", "\"MILL\"", "\"MILX\"");
    std::string locations = test_read_file("EXPORT/locations.csv");
    // Every location naming the train has to change, where edit() would change only the first. The
    // loop ends because the new text does not contain the old; 8 is the length of the match with
    // its quotes and commas.
    for (size_t at; (at = locations.find(",\"MILL\",")) != std::string::npos;)
      locations.replace(at, 8, ",\"MILX\",");
    test_write_file("EXPORT/locations.csv", locations);
    edit("EXPORT/cars.csv", "\"BOXCAR\",\"CWR\",\"4030\",,,,,\"YE\",",
         "\"BOXCAR\",\"CWR\",\"4030\",,,\"RIP\",,\"--\",");
  };
  prepare();
  // A run without a kill gives the files that count as new. If they equalled the old ones, the
  // loop below would prove nothing, hence the check after it.
  ASSERT_FALSE(import_killed_at(0));
  const auto new_files = railroad_files();
  ASSERT_NE(new_files, old_files);

  int kills = 0;
  // Each turn kills one change later than the last. The loop needs no fixed count: it ends with
  // the first import that has fewer changes than `step`.
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    // Leftovers of the last turn, such as a CRVNTA.2 or a half-done replacement, must go before
    // the old files are written back, or this turn would not start from the old railroad.
    fs::remove_all("HISTORY");
    fs::remove_all(".REPLACING");
    for (const auto& entry : fs::directory_iterator("."))
      if (entry.is_regular_file()) fs::remove(entry.path());
    for (const auto& [name, bytes] : old_files) test_write_file(name, bytes);
    prepare();
    const bool killed = import_killed_at(step);
    // What the next program to take the railroad does first.
    file_set_recover();
    files_remove_stale_temporaries();
    const auto now = railroad_files();
    // Whole sets are compared, so new trains beside old locations match neither side.
    EXPECT_TRUE(now == old_files || now == new_files);
    program_test_start();
    test_keys_type("\r");
    EXPECT_EQ(program_exit_code(load_data_for_command), std::nullopt);
    // The edits leave this capacity alone, so 8 is right for the old railroad and the new.
    EXPECT_EQ(number_value(train_table[3].train_capacity), 8);
    if (!killed) break;
    ++kills;
  }
  // If the hook were never called, the first turn would finish unkilled and everything above would
  // pass; this count shows that kills did happen.
  EXPECT_GT(kills, 10);
}

}  // namespace
