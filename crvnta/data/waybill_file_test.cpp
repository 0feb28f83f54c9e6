/*
 * Writes small WAYBILL.DAT files, runs read_waybill_file on them and checks the waybill table, the
 * lookups and the screen text. The fixture first puts three customers in the location table,
 * because the reader refuses a waybill whose shipper or consignee it cannot match there.
 * waybill_line lays out well-formed lines, which the tests then lengthen, cut or give wrong codes.
 * Results come back through shared globals (waybill_count, waybill_table, current_waybill), so
 * each read or lookup must be checked before the next one replaces them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crvnta/console/number_text.h"
#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/testing/test_platform.h"

namespace {

class WaybillFile : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    start();
  }
  // Customers ABC (train 1) and DEF (train 10), and the RIP track.
  static void start() {
    reader_test_start();
    // The blank train matters: RIP is in the table, yet a waybill consigned to it is refused like
    // one with an unknown code.
    const char* locations[][2] = {{"ABC", " 1"}, {"DEF", " 10"}, {"RIP", "    "}};
    for (const auto& l : locations) add_location(l[0], "", "", "", l[1]);
  }
};

// A waybill line in its columns: 1-3 number, 6-8 shipper, 10-28 its name, 30-36 car type,
// 38-53 commodity, 55-57 consignee, 59-77 its name.
std::string waybill_line(int n, const std::string& shipper, const std::string& consignee) {
  // The fields and gaps add up to 77 characters, so 96 leaves room. The widths are minimums only:
  // a number above 999 or a code longer than three characters would shift every later column.
  char line[96];
  std::snprintf(line, sizeof line, "%3d  %-3s %-19s %-7s %-16s %-3s %-19s", n, shipper.c_str(),
                "SHIPPER NAME", "BOXCAR", "NEWSPRINT", consignee.c_str(), "CONSIGNEE NAME");
  std::string text = line;
  // Cutting the trailing blanks leaves 72 characters, since "CONSIGNEE NAME" fills 14 of its 19
  // columns; the reader therefore has to pad even an ordinary line to 80.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(WaybillFile, KeepsEachLineAsAnEightyCharacterRecord) {
  std::string long_line = waybill_line(3, "DEF", "ABC") + "   cut after column 80";
  // Column 60 is the second column of the consignee name, so only "CO" of it survives; the lookup
  // of waybill 2 below relies on that.
  std::string sixty = waybill_line(2, "ABC", "DEF").substr(0, 60);
  ASSERT_EQ(sixty.size(), 60u);
  // The heading, the ruler of digits and the empty line take no waybill number: six lines give
  // three waybills, but six asterisks on the screen.
  test_write_file("WAYBILL.DAT", crlf_lines({";WAYBILL.DAT", "123456789012345678901234567890", "",
                                             waybill_line(1, "ABC", "DEF"), sixty, long_line}));
  EXPECT_FALSE(reader_ends_program(read_waybill_file));
  EXPECT_EQ(waybill_count, 3);
  EXPECT_EQ(waybill_table[3], long_line.substr(0, 80));
  EXPECT_EQ(waybill_table[2].size(), 80u);
  // A slot past the last waybill holds NUL characters, not blanks, which is why looking up waybill
  // 4 gives a shipper of three NULs.
  EXPECT_EQ(waybill_table[4], std::string(80, '\0'));
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"reading in the WAYBILL FILE", std::string(6, '*')}));

  waybill_lookup(1);
  EXPECT_EQ(current_waybill.waybill_number, "  1");
  EXPECT_EQ(current_waybill.shipper, "ABC");
  EXPECT_EQ(current_waybill.shipper_name, "SHIPPER NAME       ");
  EXPECT_EQ(current_waybill.car_type, "BOXCAR ");
  EXPECT_EQ(current_waybill.commodity, "NEWSPRINT       ");
  EXPECT_EQ(current_waybill.consignee, "DEF");
  EXPECT_EQ(current_waybill.consignee_name, "CONSIGNEE NAME     ");
  waybill_lookup(2);
  EXPECT_EQ(current_waybill.consignee_name, "CO" + std::string(17, ' '));
  // Number 0 gives empty fields, unlike the blank-padded fields of a stored waybill.
  waybill_lookup(0);
  EXPECT_EQ(current_waybill.waybill_number, "");
  EXPECT_EQ(current_waybill.consignee_name, "");
  waybill_lookup(4);
  EXPECT_EQ(current_waybill.shipper, std::string(3, '\0'));
}

TEST_F(WaybillFile, TheFirstFourColumnsNumberTheLine) {
  std::string four_digits = waybill_line(1, "ABC", "DEF");
  four_digits.replace(0, 4, "0001");
  test_write_file("WAYBILL.DAT", crlf_lines({four_digits}));
  EXPECT_FALSE(reader_ends_program(read_waybill_file));
  EXPECT_EQ(waybill_count, 1);
  EXPECT_EQ(number_value(waybill_table[1].substr(0, 3)), 0) << "its waybill number reads 0";
}

TEST_F(WaybillFile, BadLinesEndTheProgramWithTheirCaretLines) {
  std::vector<std::string> many;
  for (int n = 1; n <= 201; ++n) many.push_back(waybill_line(n, "ABC", "DEF"));
  const std::string shipper_carets = "     ^^^ unknown customer";
  // 16 characters of text and 38 blanks make 54, which puts the carets in columns 55-57, under the
  // consignee.
  const std::string consignee_carets = "unknown customer" + std::string(38, ' ') + "^^^";
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> tail;  // the last lines on the screen
  } cases[] = {
      {"out of sequence",
       {waybill_line(2, "ABC", "DEF")},
       {waybill_line(2, "ABC", "DEF"), "error in WAYBILL.DAT file. bad line number",
        "Terminating program"}},
      {"unknown shipper",
       {waybill_line(1, "XYZ", "DEF")},
       {waybill_line(1, "XYZ", "DEF"), shipper_carets, waybill_line(1, "XYZ", "DEF"),
        "error in WAYBILL.DAT file. or LCTNCODE.DAT file", "Terminating program"}},
      {"lower-case consignee",
       {waybill_line(1, "ABC", "def")},
       {waybill_line(1, "ABC", "def"), consignee_carets, waybill_line(1, "ABC", "def"),
        "error in WAYBILL.DAT file. or LCTNCODE.DAT file", "Terminating program"}},
      {"both unknown: the shipper's carets only",
       {waybill_line(1, "XYZ", "UVW")},
       {waybill_line(1, "XYZ", "UVW"), shipper_carets, waybill_line(1, "XYZ", "UVW"),
        "error in WAYBILL.DAT file. or LCTNCODE.DAT file", "Terminating program"}},
      {"the RIP track has no train",
       {waybill_line(1, "ABC", "RIP")},
       {waybill_line(1, "ABC", "RIP"), consignee_carets, waybill_line(1, "ABC", "RIP"),
        "error in WAYBILL.DAT file. or LCTNCODE.DAT file", "Terminating program"}},
      {"a 201st waybill",
       many,
       {many.back(), "error in WAYBILL.DAT file. more than 200 waybills", "Terminating program"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs fresh tables, as the one before it ended partway through a read.
    start();
    test_write_file("WAYBILL.DAT", crlf_lines(c.lines));
    EXPECT_TRUE(reader_ends_program(read_waybill_file));
    std::vector<std::string> shown = screen_lines();
    // Without this check a short screen would move the iterator below to before the beginning.
    ASSERT_GE(shown.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<long>(c.tail.size()), shown.end()),
              c.tail);
    EXPECT_LE(waybill_count, max_waybills);
  }
}

TEST_F(WaybillFile, TheCaretsStandUnderTheUnknownCode) {
  test_write_file("WAYBILL.DAT", crlf_lines({waybill_line(1, "ABC", "QQQ")}));
  EXPECT_TRUE(reader_ends_program(read_waybill_file));
  std::vector<std::string> shown = screen_lines();
  // The screen ends with the line, its carets, the line again and two closing messages, so the
  // first copy is fifth from the end and the carets fourth.
  const std::string& line = shown[shown.size() - 5];
  const std::string& carets = shown[shown.size() - 4];
  EXPECT_EQ(carets.find("^^^"), line.find("QQQ"));
}

}  // namespace
