/*
 * Checks job records in their JSON form, as text and as files. One sample document, built by the
 * small helpers, is written and read back, edited into bad documents and saved in a temporary
 * folder. The fixed places in the checks and error texts, such as parts[1].lines[4], point into
 * that sample, so adding or moving a part or line there means changing them too. Messages are
 * compared literally, so rewording one in the reader fails here.
 */
#include "paperwork/paperwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "paperwork/paperwork_json.h"

namespace {

paperwork_customer customer(const char* code, const char* name, const char* station) {
  return paperwork_customer{code, name, station};
}

// Sets the role and the rows alone; callers add the section, station, customer or car afterwards
// where the role has one.
paperwork_line line(paperwork_role role, std::vector<std::string> rows) {
  paperwork_line l;
  l.role = role;
  l.printed = std::move(rows);
  return l;
}

// Wheeler lists of two trains with every role a line can have, and texts with the bytes a kept
// list may hold: code page 437 letters, control bytes, quotes and backslashes.
paperwork_document sample_document() {
  paperwork_document d;
  d.kind = job_kind::wheelers;
  d.name = "WHEELERS-2";
  d.title = "WHEELER LISTS #2";
  // Byte 0x82 is é in code page 437, which the round trip looks for as the UTF-8 bytes C3 A9. The
  // space after it also ends the hex escape, which would otherwise take in following hex digits.
  d.railroad = "CAF\x82 & \"NORTHERN\" \\ RR";
  d.car_status_file = "CRVNTA.2";
  d.file_number = "2";
  d.date = "12-21-2026";
  d.stations = {"HOLLIS", "VIA C&W", "\x01\x1f\x7f\xff"};
  paperwork_part east;
  east.train = paperwork_train{1, "EAST", "EASTBOUND WAY FREIGHT", paperwork_train_type::local};
  east.lines.push_back(line(paperwork_role::railroad, {d.railroad}));
  east.lines.push_back(line(paperwork_role::title, {"EAST WHEELER LIST #2"}));
  east.lines.push_back(line(paperwork_role::date, {"          12-21-2026"}));
  // One line can hold several printed rows, here an empty one on each side of the heading. The
  // section name is kept apart from them, so both have to survive the round trip.
  paperwork_line setout = line(paperwork_role::section, {"", "SETOUT", ""});
  setout.section = "SETOUT";
  east.lines.push_back(setout);
  paperwork_line car = line(paperwork_role::car, {"BOXCAR  TVN   10032  TINPLATE        HCB",
                                                  "    shipper:   EASTERN STEEL       WB# 39"});
  // The values go in by position, and the receiver stands before the shipper: HCB becomes `to` and
  // XSM becomes `from`. This is lines[4] of its part, after railroad, title, date and section.
  car.car = paperwork_car{car_role::set_out,
                          "SL",
                          "BOXCAR",
                          "TVN",
                          "10032",
                          true,
                          "TINPLATE",
                          customer("HCB", "HOLLIS CANNING", "HOLLIS"),
                          customer("XSM", "EASTERN STEEL", "VIA C&W"),
                          39};
  east.lines.push_back(car);
  paperwork_line empty = line(paperwork_role::car, {"BOX50   HRTX  7015   empty from      MBT"});
  // The empty car covers the other side of each choice: no load, no `to` (written as null), a
  // customer known by code alone, and waybill 0, the lowest one accepted.
  empty.car =
      paperwork_car{car_role::pick_up,       "PE", "BOX50", "HRTX", "7015", false, "", std::nullopt,
                    customer("MBT", "", ""), 0};
  east.lines.push_back(empty);
  east.lines.push_back(line(paperwork_role::rule, {std::string(78, '-')}));
  paperwork_part other;
  // Train 10 is the highest number accepted, and EAST has 1, the lowest.
  other.train = paperwork_train{10, "XTRA", "", paperwork_train_type::other};
  // No other part of the sample sets new_page, so the bad-document edit of "new_page": true is
  // certain to land in parts[2].
  other.new_page = true;
  other.lines.push_back(line(paperwork_role::blank, {""}));
  paperwork_line station = line(paperwork_role::station, {"   HOLLIS ===="});
  station.station = "HOLLIS";
  other.lines.push_back(station);
  paperwork_line at = line(paperwork_role::customer, {"HOLLIS CANNING CO. HCB ", "      "});
  at.customer = customer("HCB", "HOLLIS CANNING CO.", "HOLLIS");
  other.lines.push_back(at);
  other.lines.push_back(line(paperwork_role::columns, {"  waybill number"}));
  other.lines.push_back(line(paperwork_role::text, {"a\tb\x1b[0m"}));
  other.lines.push_back(line(paperwork_role::train, {"XTRA     "}));
  // A part with no train, whose one line has no rows at all, unlike the blank line above with its
  // one empty row. Standing first, it makes EAST parts[1] and XTRA parts[2].
  paperwork_part before;
  before.lines.push_back(line(paperwork_role::text, {}));
  d.parts = {before, east, other};
  return d;
}

// Equal JSON alone would not show a field that the writer leaves out of both documents, so some
// fields are also compared directly. `b` has to be a copy of the sample, as the indexes below are
// fixed.
void expect_same(const paperwork_document& a, const paperwork_document& b) {
  EXPECT_EQ(paperwork_to_json(a), paperwork_to_json(b));
  EXPECT_EQ(paperwork_text(a), paperwork_text(b));
  ASSERT_EQ(a.parts.size(), b.parts.size());
  EXPECT_EQ(a.railroad, b.railroad);
  EXPECT_EQ(a.stations, b.stations);
  const paperwork_car& car = *b.parts[1].lines[4].car;
  EXPECT_EQ(car.to->station, "HOLLIS");
  EXPECT_EQ(car.from->code, "XSM");
  EXPECT_EQ(car.waybill, 39);
  EXPECT_FALSE(b.parts[1].lines[5].car->to);
}

TEST(PaperworkRecords, ADocumentReadsBackAsItWasWrittenByteForByte) {
  const paperwork_document written = sample_document();
  const std::string json = paperwork_to_json(written);
  EXPECT_NE(json.find("\"format\": \"crvnta-paperwork\""), std::string::npos);
  EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
  EXPECT_NE(json.find("CAF\xC3\xA9"), std::string::npos);  // é as UTF-8
  paperwork_document read;
  std::string error;
  ASSERT_TRUE(paperwork_from_json(json, read, error)) << error;
  EXPECT_EQ(error, "");
  expect_same(written, read);
}

TEST(PaperworkRecords, EveryByteOfCodePage437ComesBackAsItself) {
  paperwork_document d;
  std::string all;
  // The counter is an int because an unsigned byte would wrap from 255 to 0 and the loop would not
  // end. Byte 0 is among those added, so a C string on the way would cut the text short.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  d.railroad = all;
  paperwork_document read;
  std::string error;
  ASSERT_TRUE(paperwork_from_json(paperwork_to_json(d), read, error)) << error;
  EXPECT_EQ(read.railroad, all);
}

TEST(PaperworkRecords, TheTextIsTheRowsWithLineEndsAndAFormFeedBeforeEachNewSheet) {
  paperwork_document d;
  d.parts.resize(3);
  d.parts[0].lines = {line(paperwork_role::title, {"SWITCHLIST #2"})};
  d.parts[1].new_page = true;
  // A line without rows adds nothing, while an empty row adds a line end: after the form feed come
  // no bytes for the blank line, then "\r\n" and "B\r\n" for the section.
  d.parts[1].lines = {line(paperwork_role::blank, {}), line(paperwork_role::section, {"", "B"})};
  d.parts[2].new_page = true;  // a part without rows has no sheet to start
  EXPECT_EQ(paperwork_text(d), "SWITCHLIST #2\r\n\f\r\nB\r\n");
}

TEST(PaperworkRecords, ABadDocumentIsRefusedWithWhereAndWhatIsWrong) {
  const std::string good = paperwork_to_json(sample_document());
  // Edits the first match in a fresh copy of the good text. A pattern that is not found fails the
  // test, since the unchanged document would be accepted and the case would prove nothing.
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Each error is the beginning of the expected message. A renamed key is reported as the wanted
  // field missing, and 1000 and 11 lie one past the limits of 999 and 10. The last edit opens a
  // brace that nothing closes, so the JSON itself is refused before any field is looked at.
  struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "not JSON: "},
      {"{\"format\": ", "not JSON: "},
      {"[1, 2]", "not a paperwork document: not a JSON object"},
      {"{}", "not a paperwork document: its \"format\" is not \"crvnta-paperwork\""},
      {changed("\"crvnta-paperwork\"", "\"other\""),
       "not a paperwork document: its \"format\" is not \"crvnta-paperwork\""},
      {changed("\"version\": 1", "\"version\": 2"),
       "version 2 is newer than the version this program reads (1)"},
      {changed("\"version\": 1", "\"version\": \"1\""), "version: missing or not a version number"},
      {changed("\"kind\": \"wheelers\"", "\"kind\": \"wheeler\""),
       "kind: \"wheeler\" is none of switchlist, wheelers, carstatus, customers"},
      {changed("\"railroad\":", "\"railway\":"), "railroad: missing"},
      {changed("\"date\": \"12-21-2026\"", "\"date\": 12"), "session.date: not a text"},
      {changed("\"role\": \"set-out\"", "\"role\": \"set out\""),
       "parts[1].lines[4].car.role: \"set out\" is none of set-out, pick-up, interchange"},
      {changed("\"waybill\": 39", "\"waybill\": 1000"),
       "parts[1].lines[4].car.waybill: 1000 is not 0 to 999"},
      {changed("\"waybill\": 39", "\"waybill\": 3.5"),
       "parts[1].lines[4].car.waybill: not a whole number"},
      {changed("\"load\": true", "\"load\": 1"), "parts[1].lines[4].car.load: not true or false"},
      {changed("\"number\": 10", "\"number\": 11"), "parts[2].train.number: 11 is not 1 to 10"},
      {changed("\"new_page\": true", "\"new_page\": null"), "parts[2].new_page: not true or false"},
      {changed("\"section\": \"SETOUT\"", "\"part\": \"SETOUT\""),
       "parts[1].lines[3].section: missing"},
      {changed("\"printed\": [\n      \"\",\n      \"SETOUT\"",
               "\"printed\": [\n      1,\n      \"SETOUT\""),
       "parts[1].lines[3].printed[0]: not a text"},
      {changed("\"to\": null", "\"to\": \"yard\""), "parts[1].lines[5].car.to: not an object"},
      {changed("\"stations\": [", "\"stations\": {\"a\": ["), "not JSON: "},
  };
  for (const auto& c : cases) {
    paperwork_document d;
    std::string error;
    EXPECT_FALSE(paperwork_from_json(c.text, d, error)) << c.error;
    // Just the beginning is compared, because further detail may follow, as after "not JSON: ".
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
  }
}

TEST(PaperworkRecords, AFileIsReadOnlyWhenItIsAPlainFileOfBoundedSize) {
  // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/paperwork-test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string good = dir + "/SWITCHLIST-2.json";
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // it is read.
  std::ofstream(good) << paperwork_to_json(sample_document());
  paperwork_document d;
  std::string error;
  EXPECT_TRUE(paperwork_read_file(good, d, error)) << error;
  EXPECT_EQ(d.name, "WHEELERS-2");

  // The link leads to a file that reads well, so the refusal can come from nothing but the link.
  ASSERT_EQ(symlink(good.c_str(), (dir + "/link.json").c_str()), 0);
  // Nothing writes to this pipe, so a reader that opened it in the ordinary blocking way would
  // hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo.json").c_str(), 0600), 0);
  // One byte over the limit, the smallest size that must be refused.
  std::ofstream(dir + "/big.json") << std::string(paperwork_largest_document + 1, ' ');
  std::ofstream(dir + "/bad.json") << "{\"format\": \"crvnta-paperwork\", \"version\": 1}";
  struct {
    std::string name;
    std::string error;
  } cases[] = {
      {"missing.json", "No such file or directory"},
      {"link.json", "Too many levels of symbolic links"},
      {"fifo.json", "not a plain file"},
      {"big.json", "larger than 8 MiB"},
      {"bad.json", "kind: missing"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(paperwork_read_file(dir + "/" + c.name, d, error));
    // Here the whole message is compared, path included.
    EXPECT_EQ(error, dir + "/" + c.name + ": " + c.error);
  }
  // rmdir removes empty folders only, so everything made above goes first; removing link.json
  // takes away the link, not its target.
  for (const char* name : {"SWITCHLIST-2.json", "link.json", "fifo.json", "big.json", "bad.json"})
    std::remove((dir + "/" + name).c_str());
  rmdir(folder);
}

TEST(PaperworkRecords, EachKindOfJobHasItsNames) {
  // Starts as a different kind from the expected one, so the check below shows that the call set
  // it.
  job_kind kind = job_kind::switchlist;
  EXPECT_TRUE(job_kind_of_name("CUSTOMERS", kind));
  EXPECT_EQ(kind, job_kind::customers);
  // Names are matched by case: the capitals are accepted and the small letters refused.
  EXPECT_FALSE(job_kind_of_name("customers", kind));
  EXPECT_EQ(job_name(job_kind::car_status, "12"), "CARSTATUS-12");
  EXPECT_STREQ(job_kind_names_of(job_kind::wheelers).title, "Wheeler lists");
  EXPECT_STREQ(job_kind_names_of(job_kind::wheelers).slug, "wheelers");
  paperwork_car car;
  car.car_type = "BOX50";
  car.reporting_marks = "HRTX";
  car.car_number = "7015";
  EXPECT_EQ(paperwork_car_words(car), "BOX50 HRTX 7015");
  // The key leaves out the car type that the words include.
  EXPECT_EQ(paperwork_car_key(car), "HRTX 7015");
}

}  // namespace
