// Export, then import: a railroad comes back byte for byte, and one imported into an empty folder
// loads into the very tables the original loads into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/testing/program_fixture.h"
#include "data-tool/commands.h"
#include "data-tool/data_tool_testing.h"
#include "data-tool/railroad_check.h"

namespace {

class RoundTrip : public program_test {};

// crvnta's tables after loading the railroad of the current folder, as text; empty when the
// railroad has errors.
std::string loaded_tables() {
  std::vector<data_problem> problems;
  railroad_check(railroad_lines_read("", problems), problems);
  for (const data_problem& p : problems)
    if (!p.warning) return "error: " + data_problem_text(p);
  // What a file pads is no content: the blanks after a record's text, the form of a number.
  auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  auto number = [](const std::string& text) { return std::to_string(number_value(text)); };
  std::string text;
  for (const std::string& record : railroad_name_data.records) text += trimmed(record) + "|";
  for (int t = 1; t <= train_count; ++t) {
    const train_record& train = train_table[t];
    text += train.train_name + "|" + train.train_code + "|" + number(train.train_capacity) + "|" +
            train.train_type + "\n";
  }
  for (int l = 1; l <= location_count; ++l) {
    const location_record& location = location_table[l];
    text += location.customer_code + "|" + location.station + "|" + location.customer_name + "|" +
            location.track_capacity + "|" + location.serving_train + "|" +
            std::to_string(location.cars_on_track) + "\n";
  }
  // Columns 78-80 of a waybill are read but never used: their blanks are no content.
  for (int w = 1; w <= waybill_count; ++w) text += waybill_table[w].substr(0, 77) + "\n";
  for (int c = 1; c <= car_count; ++c) text += car_line(c) + "\n";
  return text;
}

const railroad_size sizes[] = {
    {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {5, 12, 30}, {17, 80, 64}, {40, 200, 120}, {40, 200, 120},
};

TEST_F(RoundTrip, AnExportImportedOverItsRailroadChangesNoByte) {
  for (const char* form : {"csv", "json"}) {
    for (unsigned seed = 0; seed < std::size(sizes); ++seed) {
      SCOPED_TRACE(std::string(form) + " railroad " + std::to_string(seed));
      const std::string folder = std::string(form) + std::to_string(seed);
      in_folder(folder, [&] { write_made_up_railroad(seed, sizes[seed]); });
      const auto before = folder_files(folder);
      const std::string tables = in_folder(folder, loaded_tables);
      ASSERT_EQ(tables.substr(0, 6) == "error:", false) << tables;

      EXPECT_EQ(in_folder(folder, [&] { return data_export({"--format", form, "../out"}); }), 0);
      EXPECT_EQ(in_folder(folder, [&] { return data_import({"../out"}); }), 0);
      EXPECT_EQ(folder_files(folder), before);

      // Into an empty folder: the files as import writes them, which crvnta loads alike.
      const std::string fresh = folder + "-fresh";
      EXPECT_EQ(in_folder(fresh, [&] { return data_import({"../out"}); }), 0);
      EXPECT_EQ(in_folder(fresh, loaded_tables), tables);
      // And that folder round-trips too.
      const auto written = folder_files(fresh);
      EXPECT_EQ(in_folder(fresh, [&] { return data_export({"--format", form, "../out2"}); }), 0);
      EXPECT_EQ(in_folder(fresh, [&] { return data_import({"../out2"}); }), 0);
      EXPECT_EQ(folder_files(fresh), written);
      fs::remove_all("out");
      fs::remove_all("out2");
    }
  }
}

TEST_F(RoundTrip, TheSampleRailroadComesBackByteForByte) {
  copy_sample_railroad();
  const auto before = folder_files(".");
  ASSERT_EQ(data_export({}), 0);
  ASSERT_EQ(data_export({"--format", "json", "J"}), 0);
  const auto exported = folder_files(".");
  EXPECT_EQ(data_import({}), 0);
  EXPECT_EQ(data_import({"J"}), 0);
  EXPECT_EQ(folder_files("."), exported);
  for (const auto& [name, bytes] : before) EXPECT_EQ(test_read_file(name), bytes) << name;
}

}  // namespace
