// The export: every line of the sample railroad becomes a row and that row makes the line again;
// the CSV files and the JSON document hold the same rows; only export's own names are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crvnta/testing/program_fixture.h"
#include "data-tool/commands.h"
#include "data-tool/csv_form.h"
#include "data-tool/data_format.h"
#include "data-tool/json_form.h"
#include "data-tool/railroad_files.h"

namespace {

// Checks the export on a copy of the sample railroad from three sides: lines into rows and back,
// the text of the CSV files, and the JSON document against the CSV files. Each test starts from
// SetUp, which readies the base fixture before copying the sample; the tests then open the
// railroad's files by bare name.
class Export : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }
};

TEST_F(Export, EveryLineOfTheSampleIsARowThatMakesTheLineAgain) {
  railroad_tables tables;
  std::string error;
  ASSERT_TRUE(railroad_tables_read("CRVNTA.1", tables, error)) << error;
  for (const data_table& table : tables.files) {
    const data_file_format& format = *table.format;
    std::vector<std::string> lines;
    // The car table's format has no file name of its own, so the name read above is given again.
    ASSERT_TRUE(railroad_file_lines(format.id == data_file_id::cars ? "CRVNTA.1" : format.dos_name,
                                    lines, error));
    size_t records = 0;
    for (const data_row& row : table.rows) {
      std::vector<cell_problem> problems;
      // A row's source counts lines from 1, so source 1 is lines[0]. Comparing with the raw line
      // also catches a field that moved by a column.
      EXPECT_EQ(data_line_from_row(format, row, problems), lines[row.source - 1])
          << format.csv_name << " line " << row.source;
      EXPECT_TRUE(problems.empty());
      records += row.comment ? 0 : 1;
    }
    // Comments of the four data files stay as rows, so rows and lines match one for one; the car
    // table leaves out its file's 14 lines that are not cars.
    const size_t header = format.id == data_file_id::cars ? 14 : 0;
    EXPECT_EQ(table.rows.size(), lines.size() - header) << format.csv_name;
    EXPECT_EQ(records, format.id == data_file_id::trains ? 10u : records);
  }
}

TEST_F(Export, TheCsvFilesHoldTheFieldsAsTheirMeaning) {
  std::filesystem::create_directory("EXPORT");
  // One file export does not own and one it does: the first must survive, the second must lose its
  // old text.
  test_write_file("EXPORT/mine.txt", "my notes\n");
  test_write_file("EXPORT/trains.csv", "an old export\n");
  ASSERT_EQ(data_export({}), 0);
  EXPECT_EQ(test_read_file("EXPORT/mine.txt"), "my notes\n");
  const std::string trains = test_read_file("EXPORT/trains.csv");
  // The text before train 1 is the header and four comment rows, each with five empty cells ahead
  // of the comment. The ruler row does not end the search early, because its digits follow commas
  // and a quote.
  EXPECT_EQ(trains.substr(0, trains.find("\r\n1,")),
            "number,name,code,capacity,type,comment\r\n"
            ",,,,,\";TRNNAMES.DAT  Tamarack Valley & Northern -- the ten trains\"\r\n"
            ",,,,,\";cols 1-4 train, 5-33 name, 35-38 code, 40-41 cars, 43 type\"\r\n"
            ",,,,,\";type 1 local, 2 outbound interchange, 3 its inbound (next line)\"\r\n"
            ",,,,,\"1234567890123456789012345678901234567890123\"");
  EXPECT_NE(trains.find("\r\n1,\"EASTBOUND WAY FREIGHT\",\"EAST\",12,1,\r\n"), std::string::npos);
  EXPECT_NE(trains.find("\r\n10,\"EXTRA (NOT IN SERVICE)\",\"XTRA\",0,1,\r\n"), std::string::npos);
  const std::string railroad = test_read_file("EXPORT/railroad.csv");
  // The same column is bare for record 2, a count, but quoted for record 5, whose digits are text.
  EXPECT_NE(railroad.find("\r\n2,\"customer calls per session\",12,\r\n"), std::string::npos);
  EXPECT_NE(railroad.find("\r\n5,\"printer codes 3: titles on\",\"27 69 27 87 01\",\r\n"),
            std::string::npos);
  // An empty text is written as nothing between the commas, not as a pair of quotes.
  EXPECT_NE(railroad.find("\r\n9,\"note\",,\r\n"), std::string::npos);
  const std::string cars = test_read_file("EXPORT/cars.csv");
  EXPECT_EQ(cars.substr(0, cars.find("\r\n")),
            "car_type,reporting_marks,car_number,waybill,shipper,consignee,interim_status,status,"
            "train");
  // Cars have no comment column, so the last comma stands before an empty train cell. The car
  // number is quoted as text, the waybill is a bare number.
  EXPECT_NE(cars.find("\r\n\"BOXCAR\",\"CWR\",\"4004\",53,\"MBM\",\"PAW\",,\"DR\",\r\n"),
            std::string::npos);
  EXPECT_EQ(test_read_file("EXPORT/format.csv"), "format,version\r\n\"crvnta-data\",1\r\n");
}

TEST_F(Export, TheJsonDocumentHoldsTheSameRowsAsTheCsvFiles) {
  ASSERT_EQ(data_export({"--format", "json", "--cars", "CRVNTA.1", "OUT"}), 0);
  // Both forms share one folder, as their names differ. This run takes the current car file, so
  // the rows agree only if that is CRVNTA.1.
  ASSERT_EQ(data_export({"OUT"}), 0);
  railroad_tables from_json;
  std::vector<document_problem> problems;
  ASSERT_TRUE(json_to_tables(test_read_file("OUT/railroad.json"), from_json, problems));
  for (const data_table& table : from_json.files) {
    data_table from_csv;
    ASSERT_TRUE(csv_to_table(*table.format,
                             test_read_file(std::string("OUT/") + table.format->csv_name), from_csv,
                             problems));
    // Must stop the test on a mismatch, since the loop indexes both tables by the same r.
    ASSERT_EQ(table.rows.size(), from_csv.rows.size()) << table.format->csv_name;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      EXPECT_EQ(table.rows[r].comment, from_csv.rows[r].comment);
      EXPECT_EQ(table.rows[r].comment_text, from_csv.rows[r].comment_text);
      EXPECT_EQ(table.rows[r].cells, from_csv.rows[r].cells) << table.format->csv_name << r;
    }
  }
  // Parsed directly to see the JSON types, which the cells, all strings, do not show. Being const
  // matters: on a changeable document, looking up a missing key would add a null and satisfy the
  // waybill check.
  const auto document = nlohmann::json::parse(test_read_file("OUT/railroad.json"));
  EXPECT_EQ(document["version"], data_format_version);
  // Entry 4 is train 1, after the four comment entries.
  EXPECT_EQ(document["trains"][4]["capacity"], 12);
  EXPECT_EQ(document["cars"][1]["waybill"], nullptr);
}

}  // namespace
