// check on a table of broken railroads: every problem with its place, and crvnta's own loading
// sequence stopping at the first of them, in the same file, exactly when check finds an error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crvnta/testing/program_fixture.h"
#include "data-tool/commands.h"
#include "data-tool/railroad_check.h"

namespace {

// Breaks a copy of the sample railroad in one way after another, compares what data_check prints
// with the expected lines, and runs crvnta's own loading on the same files to see that it stops at
// the same one. A table pairs functions that edit the files through the line helpers with the
// lines expected. Both runs read the files as the edit left them, so a fresh copy comes before the
// edit and the edit before either run. Another test removes two files instead.
class Check : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }
};

// Cuts the text at CR LF and leaves the pair off, so index i is line i + 1 of the file. The text
// has to end with CR LF, since the next line is taken to begin two bytes after the pair found.
std::vector<std::string> file_lines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string text = test_read_file(name);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void put_lines(const std::string& name, const std::vector<std::string>& lines) {
  test_write_file(name, crlf_lines(lines));
}

// Replaces the line of `name` that begins with `start` (it must be there).
void change_line(const std::string& name, const std::string& start, const std::string& line) {
  std::vector<std::string> lines = file_lines(name);
  // rfind at position 0 tests the beginning of the line alone, and the first match ends the
  // search; a later line with the same start stays as it is.
  for (std::string& l : lines)
    if (l.rfind(start, 0) == 0) {
      l = line;
      put_lines(name, lines);
      return;
    }
  ADD_FAILURE() << name << " has no line " << start;
}

void add_lines(const std::string& name, const std::vector<std::string>& more) {
  std::vector<std::string> lines = file_lines(name);
  lines.insert(lines.end(), more.begin(), more.end());
  put_lines(name, lines);
}

// The file crvnta's loading sequence stops at ("TRNAME.DAT", as its error text spells it), or
// nothing when it loads the railroad.
std::string crvnta_stops_at() {
  program_test_start();
  test_keys_type("\rx");  // the car status file's prompt; the key a data error waits for
  const std::optional<int> code = program_exit_code(load_data_for_command);
  if (!code) return "";
  EXPECT_EQ(*code, 1);
  for (int row = 1; row <= 24; ++row) {
    const std::string text = test_screen_row_trimmed(row);
    // "error in " has 9 characters. In "error in TRNAME.DAT file" the text " file" is found at 19,
    // which leaves 10 characters, the name.
    if (text.rfind("error in ", 0) == 0) return text.substr(9, text.find(" file") - 9);
  }
  // Matches neither a file name nor the empty text of a loaded railroad, so an exit without the
  // expected message fails the comparison.
  return "?";
}

struct check_case {
  const char* name;
  std::function<void()> make;
  std::vector<std::string> problems;  // as check lists them, the summary last
};

const std::vector<check_case> cases = {
    {"a record left out of the railroad name file",
     [] {
       std::vector<std::string> lines = file_lines("RLRDNAME.DAT");
       lines.erase(lines.begin() + 8);  // record 3
       put_lines("RLRDNAME.DAT", lines);
     },
     {"error: RLRDNAME.DAT line 9, columns 1-3, \"  4\": bad line number (3 comes next)",
      "1 error, 0 warnings: crvnta stops at the first error"}},
    {"three problems in the train file",
     [] {
       change_line("TRNNAMES.DAT", " 6  ", " 6  C&W INTERCHANGE INBOUND       CWXI 14 1");
       change_line("TRNNAMES.DAT", " 8  ", " 8  STONE GAP QUARRY TURN         QRRY  8 3");
       change_line("TRNNAMES.DAT", " 9  ", " 8  TAMARACK TOWN SWITCHER        TOWN 10 1");
     },
     {"error: TRNNAMES.DAT line 11, column 43, \"1\": the train after an outbound interchange "
      "(type 2) must be its inbound interchange (type 3)",
      "error: TRNNAMES.DAT line 13, column 43, \"3\": an inbound interchange (type 3) must follow "
      "its outbound interchange (type 2)",
      "error: TRNNAMES.DAT line 14, columns 1-4, \" 8  \": bad line number (9 comes next)",
      "3 errors, 0 warnings: crvnta stops at the first error"}},
    {"nine trains",
     [] {
       std::vector<std::string> lines = file_lines("TRNNAMES.DAT");
       lines.resize(lines.size() - 1);
       put_lines("TRNNAMES.DAT", lines);
     },
     {"error: TRNNAMES.DAT: fewer than ten trains",
      "1 error, 0 warnings: crvnta stops at the first error"}},
    {"a train code that names no train, and a waybill to that customer",
     [] {
       // The bad train code brings a second error in another file: the customer's record does not
       // count as known, so the waybill to HPO is reported too.
       change_line("LCTNCODE.DAT", "  7 HPO", "  7 HPO HOLLIS  HOLLIS PROPANE          1 EASX");
     },
     {"error: LCTNCODE.DAT line 13, columns 43-46, \"EASX\": train code is no good",
      "error: WAYBILL.DAT line 36, columns 55-57, \"HPO\": unknown customer",
      "2 errors, 0 warnings: crvnta stops at the first error"}},
    {"two unknown customers on one waybill, and a line number out of sequence",
     [] {
       // The waybill file is edited first, yet the location file's error is expected first: the
       // list does not follow the order of the edits.
       change_line("WAYBILL.DAT", "  3  BFP",
                   "  3  BFQ BIRCH FALLS PAPER   BOXCAR  NEWSPRINT        PAZ HARBOR WAREHOUSE");
       change_line("LCTNCODE.DAT", "  5 HCB", " 15 HCB HOLLIS  HOLLIS CANNING CO.      3 EAST");
     },
     {"error: LCTNCODE.DAT line 11, columns 1-3, \" 15\": bad line number (5 comes next)",
      "error: WAYBILL.DAT line 7, columns 6-8, \"BFQ\": unknown customer",
      "error: WAYBILL.DAT line 7, columns 55-57, \"PAZ\": unknown customer",
      "3 errors, 0 warnings: crvnta stops at the first error"}},
    {"records left out, and a wrong number",
     [] {
       std::vector<std::string> lines = file_lines("WAYBILL.DAT");
       lines.erase(lines.begin() + 10, lines.begin() + 12);  // waybills 7 and 8
       put_lines("WAYBILL.DAT", lines);
       change_line("WAYBILL.DAT", " 20  XPC",
                   " 02  XPC PLASTIC COMPOUNDER  TANK    CHEMICALS        BFP BIRCH FALLS PAPER");
     },
     {"error: WAYBILL.DAT line 11, columns 1-4, \"  9 \": bad line number (7 comes next)",
      "error: WAYBILL.DAT line 22, columns 1-4, \" 02 \": bad line number (20 comes next)",
      "2 errors, 0 warnings: crvnta stops at the first error"}},
    {"more cars than the table holds",
     [] {
       std::vector<std::string> more(27, "FLAT    TVN   9      ");
       add_lines("CRVNTA.1", more);
     },
     {"error: CRVNTA.1 line 135, columns 1-7, \"FLAT   \": more than 120 cars",
      "1 error, 0 warnings: crvnta stops at the first error"}},
    {"what crvnta loads but looks wrong",
     [] {
       add_lines("CRVNTA.1", {"CABOOSE TVN   9                     YE   ",
                              "TANK    KGLX  9001    31 PAO HPO    DR   ",
                              "TANK    KGLX  9002    31 PAO HPO    DR   "});
       change_line("WAYBILL.DAT", "  5  BFP",
                   "  5  BFP BIRCH FALLS PAPER   TANK40  PAPERBOARD       XAP LAKESHORE AUTO");
       // STRUCTURAL STEEL has 16 characters, as many as columns 38 to 53 hold, so no blank is left
       // after it.
       change_line("WAYBILL.DAT", "  6  BFP",
                   "  6  BFP BIRCH FALLS PAPER   BOX50   STRUCTURAL STEEL KRC RIDGE CANNED GOODS");
       change_line("LCTNCODE.DAT", " 21 MBT", " 21 MBT MILLBRK MILLBROOK TEAM TRACK    2 XTRA");
     },
     {"warning: CRVNTA.1 line 109, columns 1-7, \"CABOOSE\": no waybill asks for this car type: "
      "these cars never get a load",
      "warning: WAYBILL.DAT line 9, columns 30-36, \"TANK40 \": no car is of this car type: the "
      "waybill is never filled",
      "warning: WAYBILL.DAT line 10, columns 38-53, \"STRUCTURAL STEEL\": the commodity fills its "
      "16 columns: on the lists it touches the consignee",
      "warning: LCTNCODE.DAT line 13, columns 40-41, \" 1\": the track holds 1 cars, and 2 stand "
      "there in CRVNTA.1",
      "warning: LCTNCODE.DAT line 30, columns 43-46, \"XTRA\": no train serves this customer: "
      "train 10 (EXTRA (NOT IN SERVICE)) takes no cars, so it never runs",
      "0 errors, 5 warnings; crvnta loads it"}},
};

// check's output and status, run in this process.
std::vector<std::string> check_output(const std::vector<std::string>& args, int& status) {
  // Text still in stdio's buffer would otherwise be written after the descriptor is switched and
  // turn up among check's lines.
  std::fflush(stdout);
  const std::string out = test_workdir() + "/check.out";  // check reads none but its files
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  status = data_check(args);
  // check's lines may still be in the buffer; they have to reach the file before standard output
  // is put back, or they would be missing from it.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::vector<std::string> lines;
  const std::string text = test_read_file(out);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST_F(Check, EveryProblemIsListedWithItsPlaceAndCrvntaStopsAtTheFirst) {
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp's copy serves the first case alone: without a new one here, the edits of earlier cases
    // would add up.
    copy_sample_railroad();
    c.make();
    int status = -1;
    EXPECT_EQ(check_output({}, status), c.problems);
    const bool errors = c.problems.back().find(": crvnta stops") != std::string::npos;
    EXPECT_EQ(status, errors ? 1 : 0);

    // The same rules: crvnta's loader stops where check finds the first error.
    std::string first_error_file;
    if (errors) {
      const std::string& first = c.problems[0];
      first_error_file = first.substr(7, first.find_first_of(" :", 7) - 7);
      if (first_error_file == "TRNNAMES.DAT") first_error_file = "TRNAME.DAT";
    }
    EXPECT_EQ(crvnta_stops_at(), first_error_file);

    int quiet_status = -1;
    std::vector<std::string> errors_only;
    // The summary begins with a count, so the prefix leaves it out together with the warnings. For
    // a case with warnings alone, --quiet must print nothing.
    for (const std::string& line : c.problems)
      if (line.rfind("error: ", 0) == 0) errors_only.push_back(line);
    EXPECT_EQ(check_output({"--quiet"}, quiet_status), errors_only);
    EXPECT_EQ(quiet_status, status);
  }
}

TEST_F(Check, AFileThatCanNotBeReadIsAnErrorAndTheFilesCheckedAgainstItAreLeftOut) {
  // With the train file gone, the train codes in the location file have nothing to be checked
  // against. The expected list holds the two unreadable files and no errors that follow from them.
  std::remove("LASTRUN.FIL");
  std::remove("TRNNAMES.DAT");
  int status = -1;
  EXPECT_EQ(check_output({}, status),
            (std::vector<std::string>{"error: cannot read LASTRUN.FIL: No such file or directory",
                                      "error: cannot read TRNNAMES.DAT: No such file or directory",
                                      "2 errors, 0 warnings: crvnta stops at the first error"}));
  EXPECT_EQ(status, 1);
}

}  // namespace
