// The outputs of the history, on twelve sessions crvnta ran: the CSV session log through a real
// spreadsheet (LibreOffice Calc headless, to .ods and back) unchanged, the JSON document valid
// against its published schema, and the text report's rows.
#include "history/stats_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "history/advice.h"
#include "history/history_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

// Checks the three outputs on a history made by running the program itself, not on figures written
// by hand. Before each test the fixture runs one session per bias listed here, prints the newest
// session's lists and reads the folder back. That yields thirteen sessions, one more than the
// biases, and the expected row and line numbers depend on it. The CSV and JSON tests also hand
// their output to outside programs and skip that part where the program is missing.
const std::vector<int> twelve_biases = {0, -20, -20, -10, 0, 10, 20, 20, 5, -5, 0, 15};

// The shell's command -v exits with 0 when it finds the name, and its output is discarded, so only
// the status counts.
bool tool_found(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The order in SetUp matters: the sessions must exist before lists can be printed, and the lists
// must be kept before history_read looks for them. The last assertion makes sure the outputs have
// train work to show.
class stats_output_test : public history_test {
 protected:
  void SetUp() override {
    history_test::SetUp();
    run_sessions(twelve_biases);
    run_on_keys("\r\r\r", [] { run_menu_choice(2); });  // the newest session's lists kept
    std::string error;
    ASSERT_TRUE(history_read(".", 20, history, error)) << error;
    ASSERT_TRUE(history.sessions.back().paperwork);
  }
  railroad_history history;
};

TEST_F(stats_output_test, TheCsvComesBackFromASpreadsheetUnchanged) {
  const std::string csv = stats_csv(history);
  std::vector<std::string> rows = file_lines(csv);
  // The header and thirteen sessions.
  ASSERT_EQ(rows.size(), 14u);
  // The first 169 characters end with the last location code, so the train columns after it are
  // not compared here.
  EXPECT_EQ(rows[0].substr(0, 169),
            "session,file,date,customer_cars,customer_capacity,customer_percent,yard_loads,"
            "yard_empties,off_line,rip_track,local_setouts,local_pickups,TLB,TFC,TIC,TFD,HCB,HGE,"
            "HPO,HFM");
  EXPECT_EQ(rows[1].substr(0, 20), "1,CRVNTA.1,03-14-202");
  // Placed after the checks on the rows, which therefore run on a machine without LibreOffice too.
  if (!tool_found("soffice"))
    GTEST_SKIP() << "soffice is missing: the spreadsheet round trip "
                    "needs LibreOffice Calc (libreoffice-calc-nogui)";
  test_write_file("stats.csv", csv);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // A profile of its own in the test's folder keeps the conversion apart from the user's settings
  // and from a LibreOffice already running.
  const std::string soffice = "soffice -env:UserInstallation=file://" + std::string(here) +
                              "/lo-profile --headless --convert-to ";
  ASSERT_EQ(std::system((soffice + "ods --outdir ods stats.csv >/dev/null 2>&1").c_str()), 0);
  ASSERT_TRUE(test_file_exists("ods/stats.ods"));
  // Written to another folder, so the result cannot be mistaken for the stats.csv that went in.
  ASSERT_EQ(std::system((soffice + "csv --outdir back ods/stats.ods >/dev/null 2>&1").c_str()), 0);
  // The spreadsheet ends its rows with LF alone; every row and cell comes back as it went.
  EXPECT_EQ(test_read_file("back/stats.csv"), without_carriage_returns(csv));
}

TEST_F(stats_output_test, TheJsonDocumentFollowsItsSchema) {
  const std::string json = stats_json(history, history_advice(history, 70, 3));
  // The 46 characters cover the opening brace and the first two members, which pins their order as
  // well as their values.
  EXPECT_EQ(json.substr(0, 46), "{\n  \"format\": \"crvnta-stats\",\n  \"version\": 1,\n");
  if (std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-jsonschema is missing: the document is not checked against its schema";
  test_write_file("stats.json", json);
  // The document is the first argument and the schema the second; a violation raises an exception,
  // and python3 then exits with a status other than 0.
  const std::string validate =
      "python3 -c 'import json, sys, jsonschema; jsonschema.validate(json.load(open(sys.argv[1])),"
      " json.load(open(sys.argv[2])))' stats.json " HISTORY_DIR "/stats.schema.json";
  EXPECT_EQ(std::system(validate.c_str()), 0);
  // A broken document is refused, so the check is not one that passes anything.
  test_write_file("stats.json", json.substr(0, json.find("\"version\"")) + "\"version\": 2}");
  // The refusal prints a traceback, which is expected here and kept out of the test's output.
  EXPECT_NE(std::system((validate + " 2>/dev/null").c_str()), 0);
}

TEST_F(stats_output_test, TheTextReportsEachSessionAndCustomer) {
  const std::vector<std::string> lines =
      file_lines(stats_text(history, history_advice(history, 70, 3)));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "TAMARACK VALLEY & NORTHERN RR");
  EXPECT_EQ(lines[1], "13 sessions: CRVNTA.1 to CRVNTA.13 (CRVNTA.999 is missing)");
  EXPECT_EQ(lines[3],
            "file        date        customer tracks   yard loads  empties  off line  RIP  "
            "set-outs  pick-ups");
  const history_session& last = history.sessions.back();
  char row[160];
  std::snprintf(
      row, sizeof row, "CRVNTA.13   06-15-2026  %3d of  85 %3d %%  %10d  %7d  %8d  %3d  %8d  %8d",
      last.customer_cars, history_percent(last.customer_cars, 85), last.yard_loads,
      last.yard_empties, last.off_line, last.rip_track, last.local_setouts, last.local_pickups);
  // Four lines come first (railroad, session range, blank, heading), so session 1 is lines[4] and
  // session 13 is lines[16].
  EXPECT_EQ(lines[16], row);
  const auto hpo = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("HPO ", 0) == 0; });
  ASSERT_NE(hpo, lines.end());
  // A customer without cars throughout: thirteen zeros, three places each, and a closing count
  // equal to the number of sessions.
  EXPECT_EQ(*hpo,
            "HPO HOLLIS PROPANE          1 track:     0  0  0  0  0  0  0  0  0  0  0  0  0"
            "   none for 13");
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "Advice on the return bias (option 6), for 70 % full:"),
      lines.end());
}

}  // namespace
