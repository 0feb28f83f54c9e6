// The kept paperwork as a contract between the two programs: crvnta's report writers print every
// list on a fixture railroad (cars in every move, on locals, both interchange trains and train
// 10, a defective waybill); crvnta-crew reads what was kept and shows it. Every car entry of
// the printed wheeler lists must appear once on its train's page, with its car, its role and the
// customer the printed line names; every switchlist entry once on the switchlist's page; and
// the crews' reader of text copies (the sessions kept before the records) must read crvnta's
// text exactly as the records say it is.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "crew/pages.h"
#include "crew/paperwork.h"
#include "crvnta/reports/reports.h"
#include "crvnta/testing/kept_records_testing.h"
#include "crvnta/testing/reports_test_fixture.h"

namespace {

using reports_test::load_small_railroad_with_cars;
using reports_test::reports_test;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::vector<std::string> rows_of(const std::string& bytes) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string row = bytes.substr(at, end - at);
    if (!row.empty() && row[0] == '\f') row.erase(0, 1);
    rows.push_back(row);
    at = end + 2;
  }
  return rows;
}

// A car entry as the printed text says it: the car (marks and number in their columns), the
// work its section or its train's kind says, and the customer code the line names (it stands
// after the 21 columns of the car and the 16 of "empty for", "empty from" or the commodity).
struct printed_entry {
  std::string train;
  std::string car;
  std::string work;
  std::string customer;
};

printed_entry entry_of(const std::string& train, const std::string& row, const std::string& work) {
  return {train, trimmed(row.substr(8, 5)) + " " + trimmed(row.substr(14, 6)), work,
          trimmed(row.substr(37, 3))};
}

// The car entries of the printed wheeler lists, read by their columns: a train's block runs
// from its title to its dashes; SETOUT and PICKUP open its sections; a row that starts with a
// blank is the second part of the car above.
std::vector<printed_entry> wheeler_entries(const std::string& bytes) {
  std::vector<printed_entry> entries;
  std::string train, work;
  bool cars = false;
  for (const std::string& row : rows_of(bytes)) {
    const size_t title = row.find(" WHEELER LIST #84");
    if (title != std::string::npos) {
      train = row.substr(0, title);
      // The interchange trains have no section headings.
      work = train == "OUT" ? "Interchange" : train == "IN" ? "Pick up" : "";
      cars = false;
      continue;
    }
    if (train.empty()) continue;
    if (row.find_first_not_of(' ') == 10) {
      cars = true;  // the date line; the sections follow
    } else if (row == "SETOUT" || row == "PICKUP") {
      work = row == "SETOUT" ? "Set out" : "Pick up";
    } else if (!row.empty() && row.find_first_not_of('-') == std::string::npos) {
      train.clear();
    } else if (cars && !row.empty() && row[0] != ' ') {
      entries.push_back(entry_of(train, row, work));
    }
  }
  return entries;
}

// The car entries of the printed switchlist: the rows under a train heading (the heading
// follows an empty row) up to the next empty row.
std::vector<printed_entry> switchlist_entries(const std::string& bytes) {
  std::vector<printed_entry> entries;
  const std::vector<std::string> rows = rows_of(bytes);
  std::string train;
  for (size_t i = 3; i < rows.size(); ++i) {
    if (rows[i].empty()) {
      train.clear();
    } else if (train.empty()) {
      train = trimmed(rows[i].substr(0, 4));
    } else {
      // The switchlist's tail starts one column later, after a blank of its own.
      const std::string car = trimmed(rows[i].substr(8, 5)) + " " + trimmed(rows[i].substr(14, 6));
      entries.push_back({train, car, "", trimmed(rows[i].substr(38, 3))});
    }
  }
  return entries;
}

struct card {
  std::string car;
  std::string work;
  std::string customer;
  std::string train;  // the train heading above it, on a page of several trains
};

// The cards of a page, each with the work heading and the train heading above it.
std::vector<card> cards_of(const std::string& html) {
  std::vector<card> cards;
  const std::regex piece(
      "<h2 class=\"train-name\">(?:<a [^>]*>)?([^ <]*)|<h3 class=\"work\">([^<]*)</h3>|"
      "data-tick=\"session 84 [^ ]* car ([^\"]*)\"[^>]*>.*?(?:<span class=\"part customer\">"
      "(?:to|from) ([^ <]*)[^<]*</span>)?(?:<span class=\"part waybill\">[^<]*</span>)?</label>");
  std::string train, work;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), piece);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) train = m[1].str();
    if (m[2].matched) work = m[2].str();
    if (m[3].matched) cards.push_back({m[3].str(), work, m[4].str(), train});
  }
  return cards;
}

std::string page(const catalogue& pages, const std::string& path) {
  crew_reply reply;
  crew_page(pages, path, reply);
  EXPECT_EQ(reply.status, 200) << path;
  return reply.body;
}

class PaperworkContract : public reports_test {
 protected:
  void SetUp() override {
    reports_test::SetUp();
    load_small_railroad_with_cars();
    test_keys_type("iii");
    print_switchlist();
    print_wheeler_lists();
    print_car_status_list();
    print_customer_status_report();
    ASSERT_EQ(test_keys_left(), 0u);
    // Every document written validates against the schema, and its rows are the text copy.
    ASSERT_EQ(expect_kept_records_agree("PAPERWORK"), 4);
    pages = paperwork_read("PAPERWORK");
    ASSERT_EQ(pages.sessions.size(), 1u);
    ASSERT_EQ(pages.sessions[0].number, 84);
  }
  catalogue pages;
};

TEST_F(PaperworkContract, EveryPrintedCarEntryIsOnItsTrainsPageOnceWithItsWorkAndCustomer) {
  const std::vector<printed_entry> printed =
      wheeler_entries(test_read_file("PAPERWORK/WHEELERS-84.TXT"));
  ASSERT_EQ(printed.size(), 10u);  // the cars on the trains that run
  const kept_list* wheelers = pages.sessions[0].find(list_kind::wheelers);
  ASSERT_NE(wheelers, nullptr);
  ASSERT_TRUE(wheelers->records);
  size_t matched = 0;
  for (size_t t = 0; t < wheelers->trains.size(); ++t) {
    const std::string code = wheelers->trains[t].code;
    const std::vector<card> cards =
        cards_of(page(pages, "/session/84/train/" + std::to_string(t + 1)));
    std::vector<printed_entry> expected;
    for (const printed_entry& entry : printed)
      if (entry.train == code) expected.push_back(entry);
    EXPECT_EQ(cards.size(), expected.size()) << code;
    for (const printed_entry& entry : expected) {
      int found = 0;
      for (const card& shown : cards) {
        if (shown.car != entry.car) continue;
        ++found;
        EXPECT_EQ(shown.work, entry.work) << code << " " << entry.car;
        EXPECT_EQ(shown.customer, entry.customer) << code << " " << entry.car;
      }
      EXPECT_EQ(found, 1) << code << " " << entry.car;
      matched += found == 1;
    }
    // The index counts what the page shows.
    int setouts = 0, pickups = 0;
    for (const card& shown : cards) ++(shown.work == "Pick up" ? pickups : setouts);
    EXPECT_EQ(wheelers->trains[t].setouts, setouts) << code;
    EXPECT_EQ(wheelers->trains[t].pickups, pickups) << code;
  }
  EXPECT_EQ(matched, printed.size());
  // Every train on the index by its name, the inbound interchange too.
  const std::string index = page(pages, "/");
  for (const char* name :
       {"Valley Local", "Eastbound Interchange", "Westbound Interchange", "Night Local"})
    EXPECT_NE(index.find(std::string(name) + "</a></td>"), std::string::npos) << name;
}

TEST_F(PaperworkContract, EveryPrintedSwitchlistEntryIsOnTheSwitchlistsPageUnderItsTrain) {
  const std::vector<printed_entry> printed =
      switchlist_entries(test_read_file("PAPERWORK/SWITCHLIST-84.TXT"));
  ASSERT_EQ(printed.size(), 6u);
  const std::vector<card> cards = cards_of(page(pages, "/session/84/switchlist"));
  ASSERT_EQ(cards.size(), printed.size());
  for (size_t i = 0; i < printed.size(); ++i) {
    int found = 0;
    for (const card& shown : cards) {
      if (shown.car != printed[i].car) continue;
      ++found;
      EXPECT_EQ(shown.train, printed[i].train) << printed[i].car;
      EXPECT_EQ(shown.customer, printed[i].customer) << printed[i].car;
    }
    EXPECT_EQ(found, 1) << printed[i].car;
  }
}

TEST_F(PaperworkContract, TheCrewsReaderOfTextReadsCrvntasTextAsItsRecordsSayItIs) {
  for (const session& s : pages.sessions) {
    for (const kept_list& list : s.lists) {
      ASSERT_TRUE(list.records) << list.file_name;
      const std::string text_name =
          "PAPERWORK/" + list.file_name.substr(0, list.file_name.size() - 5) + ".TXT";
      kept_list text;
      ASSERT_TRUE(paperwork_parse(test_read_file(text_name), text)) << text_name;
      EXPECT_EQ(text.kind, list.kind) << text_name;
      ASSERT_EQ(text.lines.size(), list.lines.size()) << text_name;
      for (size_t i = 0; i < list.lines.size(); ++i) {
        EXPECT_EQ(text.lines[i].text, list.lines[i].text) << text_name << " row " << i;
        EXPECT_EQ(static_cast<int>(text.lines[i].role), static_cast<int>(list.lines[i].role))
            << text_name << " row " << i << ": " << list.lines[i].text;
      }
      ASSERT_EQ(text.trains.size(), list.trains.size()) << text_name;
      for (size_t t = 0; t < list.trains.size(); ++t) {
        EXPECT_EQ(text.trains[t].code, list.trains[t].code);
        EXPECT_EQ(text.trains[t].setouts, list.trains[t].setouts) << list.trains[t].code;
        EXPECT_EQ(text.trains[t].pickups, list.trains[t].pickups) << list.trains[t].code;
      }
    }
  }
}

}  // namespace
