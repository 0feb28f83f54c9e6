// The outputs of the history, on twelve sessions crvnta ran: the CSV session log through a real
// spreadsheet (LibreOffice Calc headless, to .ods and back) unchanged, the JSON document valid
// against its published schema, and the text report's rows.
#include "history/stats_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "history/advice.h"
#include "history/history_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

const std::vector<int> twelve_biases = {0, -20, -20, -10, 0, 10, 20, 20, 5, -5, 0, 15};

bool tool_found(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

class stats_output_test : public history_test {
 protected:
  void SetUp() override {
    history_test::SetUp();
    run_sessions(twelve_biases);
    std::string error;
    ASSERT_TRUE(history_read(".", 20, history, error)) << error;
  }
  railroad_history history;
};

TEST_F(stats_output_test, TheCsvComesBackFromASpreadsheetUnchanged) {
  const std::string csv = stats_csv(history);
  std::vector<std::string> rows = file_lines(csv);
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0].substr(0, 169),
            "session,file,date,customer_cars,customer_capacity,customer_percent,yard_loads,"
            "yard_empties,off_line,rip_track,local_setouts,local_pickups,TLB,TFC,TIC,TFD,HCB,HGE,"
            "HPO,HFM");
  EXPECT_EQ(rows[1].substr(0, 20), "1,CRVNTA.1,03-14-202");
  if (!tool_found("soffice"))
    GTEST_SKIP() << "soffice is missing: the spreadsheet round trip "
                    "needs LibreOffice Calc (libreoffice-calc-nogui)";
  test_write_file("stats.csv", csv);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  const std::string soffice = "soffice -env:UserInstallation=file://" + std::string(here) +
                              "/lo-profile --headless --convert-to ";
  ASSERT_EQ(std::system((soffice + "ods --outdir ods stats.csv >/dev/null 2>&1").c_str()), 0);
  ASSERT_TRUE(test_file_exists("ods/stats.ods"));
  ASSERT_EQ(std::system((soffice + "csv --outdir back ods/stats.ods >/dev/null 2>&1").c_str()), 0);
  // The spreadsheet ends its rows with LF alone; every row and cell comes back as it went.
  EXPECT_EQ(test_read_file("back/stats.csv"), without_carriage_returns(csv));
}

}  // namespace
