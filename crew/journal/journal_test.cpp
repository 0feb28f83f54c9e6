/*
 * Checks the journal's writer and reader against real files: reports go in through journal_open
 * and journal_append, or as raw bytes that bypass them, and are read back with journal_read or
 * compared byte for byte. Each test has an empty folder of its own in place of the railroad's
 * folder, so session numbers can repeat from test to test. Reports built here start without number
 * or time; journal_append fills in both, while the test that calls journal_report_check directly
 * sets the time itself. Expected error texts are compared whole, so rewording one in the journal
 * fails a test here.
 */
#include "crew/journal/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() /
             ("journal-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and its process id can come round again, so
    // leftovers go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string path(int session = 2) const {
    return (folder / "CREW" / journal_file_name(session)).string();
  }
  // The raw content of a journal, for checks the parser would hide; a file that cannot be opened
  // gives an empty string.
  std::string bytes(int session = 2) const {
    std::ifstream in(path(session), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Adds bytes to session 2's journal as they stand, with no number, check or line end added. The
  // stream closes on return, so the next read sees them.
  void append_raw(const std::string& text) const {
    std::ofstream out(path(), std::ios::binary | std::ios::app);
    out << text;
  }

  static journal_report tick(const std::string& car, const std::string& phone = "Anna") {
    journal_report r;
    r.kind = journal_kind::tick;
    r.car = car;
    r.phone = phone;
    return r;
  }

  fs::path folder;
};

TEST_F(JournalTest, EveryKindOfReportReadsBackAsWritten) {
  journal_writer writer;
  journal_contents contents;
  std::string error;
  ASSERT_TRUE(journal_open(folder.string(), 2, writer, contents, error)) << error;
  EXPECT_TRUE(contents.reports.empty());

  std::vector<journal_report> written;
  // The same report is reused for the untick below, which keeps its car; the other kinds start
  // from a fresh report so that no field of an earlier kind is carried along.
  journal_report r = tick("TVN 10032", "Anna");
  written.push_back(r);
  r.kind = journal_kind::untick;
  r.phone = "Bert \xC3\xA9";  // UTF-8 stays UTF-8
  written.push_back(r);
  r = journal_report{};
  r.kind = journal_kind::train;
  r.phone = "Cleo";
  r.train = "EAST";
  r.state = train_state::on_its_way;
  written.push_back(r);
  for (floor_finding f : {floor_finding::not_found, floor_finding::bad_order,
                          floor_finding::found_at, floor_finding::none}) {
    r = journal_report{};
    r.kind = journal_kind::floor;
    r.phone = "Anna";
    r.car = "CWR 4087";
    r.finding = f;
    if (f == floor_finding::found_at) r.at = "MBB";
    written.push_back(r);
  }
  r = journal_report{};
  r.kind = journal_kind::applied;
  r.reports = {4, 5};
  r.stored = "CRVNTA.3";
  written.push_back(r);

  std::vector<journal_report> others;
  // Taken by reference: the append puts the number and time into `written` itself, and the
  // comparison of lines further down needs them there.
  for (journal_report& w : written) ASSERT_TRUE(journal_append(writer, w, others, error)) << error;
  EXPECT_TRUE(others.empty());
  journal_close(writer);

  EXPECT_EQ(bytes().substr(0, bytes().find('\n') + 1),
            "{\"journal\":\"crvnta-crew\",\"version\":1,\"session\":2}\n");
  bool exists = false;
  ASSERT_TRUE(journal_read(folder.string(), 2, contents, exists, error)) << error;
  EXPECT_TRUE(exists);
  EXPECT_TRUE(contents.damaged.empty());
  EXPECT_FALSE(contents.torn);
  ASSERT_EQ(contents.reports.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const journal_report& a = written[i];
    const journal_report& b = contents.reports[i];
    EXPECT_EQ(b.n, static_cast<int>(i) + 1);
    EXPECT_EQ(journal_report_line(a), journal_report_line(b));
  }
  // Tick, untick and train take places 0 to 2, so the four findings are at 3 to 6 and the applied
  // report at 7.
  EXPECT_EQ(contents.reports[3].finding, floor_finding::not_found);
  EXPECT_EQ(contents.reports[5].at, "MBB");
  EXPECT_EQ(contents.reports[7].reports, (std::vector<int>{4, 5}));
}

TEST_F(JournalTest, ATornLastLineIsIgnoredAndCutOffBeforeTheNextAppend) {
  journal_writer writer;
  journal_contents contents;
  std::string error;
  std::vector<journal_report> others;
  ASSERT_TRUE(journal_open(folder.string(), 2, writer, contents, error)) << error;
  journal_report r = tick("TVN 1");
  ASSERT_TRUE(journal_append(writer, r, others, error));
  journal_close(writer);
  append_raw("{\"n\":2,\"time\":\"2026-12-21T19:04:11Z\",\"pho");  // a kill mid-write

  bool exists = false;
  // `contents` still holds what the last call left in it; the counts below hold only if each read
  // starts it afresh.
  ASSERT_TRUE(journal_read(folder.string(), 2, contents, exists, error));
  EXPECT_TRUE(contents.torn);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.reports.size(), 1u);

  ASSERT_TRUE(journal_open(folder.string(), 2, writer, contents, error)) << error;
  r = tick("TVN 2");
  ASSERT_TRUE(journal_append(writer, r, others, error));
  // The torn line also said 2, but it was no report, so its number is free for this one.
  EXPECT_EQ(r.n, 2);
  journal_close(writer);
  ASSERT_TRUE(journal_read(folder.string(), 2, contents, exists, error));
  EXPECT_FALSE(contents.torn);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.reports.size(), 2u);
  EXPECT_EQ(contents.reports[1].car, "TVN 2");

  // A header cut short holds no report: the next writer starts the journal again.
  fs::remove(path(5));
  {
    // The inner block closes the stream, so the fragment is in the file before journal_open looks
    // at it.
    std::ofstream out(path(5), std::ios::binary);
    out << "{\"journal\":\"crvn";
  }
  ASSERT_TRUE(journal_open(folder.string(), 5, writer, contents, error)) << error;
  journal_close(writer);
  // Opening alone, without an append, leaves a whole header and nothing of the fragment.
  EXPECT_EQ(bytes(5), journal_header_line(5));
}

TEST_F(JournalTest, ADamagedLineInTheMiddleIsNamedAndSkipped) {
  journal_writer writer;
  journal_contents contents;
  std::string error;
  std::vector<journal_report> others;
  ASSERT_TRUE(journal_open(folder.string(), 2, writer, contents, error));
  journal_report r = tick("TVN 1");
  ASSERT_TRUE(journal_append(writer, r, others, error));
  journal_close(writer);
  append_raw(
      "garbage\n{\"n\":2,\"time\":\"x\",\"phone\":\"A\",\"report\":\"tick\",\"car\":\"A 1\"}\n"
      "{\"n\":1,\"time\":\"2026-12-21T19:04:11Z\",\"phone\":\"A\",\"report\":\"tick\","
      "\"car\":\"A 1\"}\n"
      "{\"n\":3,\"time\":\"2026-12-21T19:04:11Z\",\"phone\":\"A\",\"report\":\"tick\","
      "\"car\":\"A 9\"}\n");
  bool exists = false;
  ASSERT_TRUE(journal_read(folder.string(), 2, contents, exists, error));
  ASSERT_EQ(contents.reports.size(), 2u);
  EXPECT_EQ(contents.reports[1].car, "A 9");
  EXPECT_EQ(
      contents.damaged,
      (std::vector<std::string>{"line 3: not JSON", "line 4: the time is not yyyy-mm-ddThh:mm:ssZ",
                                "line 5: numbered 1 after 1"}));
}

TEST_F(JournalTest, AReportPastTheCapacityIsRefusedAndNothingOfItWritten) {
  journal_writer writer;
  journal_contents contents;
  std::string error;
  std::vector<journal_report> others;
  ASSERT_TRUE(journal_open(folder.string(), 2, writer, contents, error));
  // Lowered after opening, so that three appends fill the journal instead of the default 10000.
  writer.capacity = 3;
  for (int i = 0; i < 3; ++i) {
    journal_report r = tick("TVN " + std::to_string(i + 1));
    ASSERT_TRUE(journal_append(writer, r, others, error)) << error;
  }
  std::string before = bytes();
  journal_report r = tick("TVN 4");
  EXPECT_FALSE(journal_append(writer, r, others, error));
  EXPECT_EQ(error, "the journal of session 2 is full (3 reports)");
  EXPECT_EQ(bytes(), before);
  journal_close(writer);
}

TEST_F(JournalTest, TwoWritersOnOneJournalNumberTheirLinesInOneRun) {
  journal_writer first, second;
  journal_contents contents;
  std::string error;
  std::vector<journal_report> others;
  // Both writers open the journal while it holds no report, so each starts out believing the next
  // number is 1.
  ASSERT_TRUE(journal_open(folder.string(), 2, first, contents, error));
  ASSERT_TRUE(journal_open(folder.string(), 2, second, contents, error));
  journal_report r = tick("TVN 1");
  ASSERT_TRUE(journal_append(first, r, others, error));
  r = tick("TVN 2", "Bert");
  ASSERT_TRUE(journal_append(second, r, others, error));
  EXPECT_EQ(r.n, 2);
  ASSERT_EQ(others.size(), 1u);  // the second writer learned of the first one's report
  EXPECT_EQ(others[0].car, "TVN 1");
  // journal_append adds to `others` and does not empty it; without this the count below would be
  // 2. The first writer is then told only of Bert's report, not of its own earlier one.
  others.clear();
  r = tick("TVN 3");
  ASSERT_TRUE(journal_append(first, r, others, error));
  EXPECT_EQ(r.n, 3);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].phone, "Bert");
  journal_close(first);
  journal_close(second);
  bool exists = false;
  ASSERT_TRUE(journal_read(folder.string(), 2, contents, exists, error));
  EXPECT_EQ(contents.reports.size(), 3u);
  EXPECT_TRUE(contents.damaged.empty());
}

TEST_F(JournalTest, ReportsTheFormatCannotHoldAreRefused) {
  // Each case spoils one thing in an otherwise good tick. "\xC3" opens a two-byte UTF-8 character
  // whose second byte never comes, and "TVN" has no blank with a car number after it.
  struct {
    const char* what;
    journal_report report;
    const char* error;
  } cases[] = {
      {"no phone", tick("TVN 1", ""), "no phone's name"},
      {"long phone", tick("TVN 1", std::string(25, 'a')),
       "the phone's name is longer than 24 characters or holds what is no text"},
      {"control byte", tick("TVN 1", "a\nb"),
       "the phone's name is longer than 24 characters or holds what is no text"},
      {"broken UTF-8", tick("TVN 1", "\xC3"),
       "the phone's name is longer than 24 characters or holds what is no text"},
      {"no number", tick("TVN", "Anna"), "the car is not reporting marks and a car number"},
  };
  for (auto& c : cases) {
    // With a valid time filled in, an empty one cannot be the reason for the refusal.
    c.report.time = journal_time_now();
    std::string error;
    EXPECT_FALSE(journal_report_check(c.report, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  journal_report found = tick("TVN 1");
  found.kind = journal_kind::floor;
  found.finding = floor_finding::found_at;
  found.time = journal_time_now();
  std::string error;
  EXPECT_FALSE(journal_report_check(found, error));
  EXPECT_EQ(error, "\"found at\" names no customer code");
  // Exactly 24 characters still pass, where the 25 above do not. The number is still 0 here, so
  // the check must not insist on one.
  journal_report longest = tick("TVN 1", std::string(journal_longest_phone, 'a'));
  longest.time = journal_time_now();
  EXPECT_TRUE(journal_report_check(longest, error)) << error;
}

TEST_F(JournalTest, AJournalOfAnotherKindOrALinkIsRefused) {
  // No journal_open has succeeded yet in this test, so the CREW folder has to be made by hand.
  fs::create_directories(folder / "CREW");
  {
    std::ofstream out(path(2), std::ios::binary);
    out << "{\"journal\":\"crvnta-crew\",\"version\":2,\"session\":2}\n";
  }
  journal_writer writer;
  journal_contents contents;
  std::string error;
  EXPECT_FALSE(journal_open(folder.string(), 2, writer, contents, error));
  EXPECT_EQ(error,
            path(2) + ": a journal of a version this program does not know (it knows version 1)");
  bool exists = false;
  EXPECT_FALSE(journal_read(folder.string(), 2, contents, exists, error));

  // The link points at a file that does not exist. An open that followed it while creating would
  // make that file, which is what the check for "elsewhere" below would catch.
  fs::create_symlink(folder / "elsewhere", path(3));
  EXPECT_FALSE(journal_open(folder.string(), 3, writer, contents, error));
  EXPECT_EQ(error, path(3) + ": a symbolic link, not a file");
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));

  {
    // The header is a proper one for session 4, so only the second name can be why the open fails.
    std::ofstream out(path(4), std::ios::binary);
    out << journal_header_line(4);
  }
  fs::create_hard_link(path(4), folder / "second-name");
  EXPECT_FALSE(journal_open(folder.string(), 4, writer, contents, error));
  EXPECT_EQ(error, path(4) + ": a second name of another file, not one of its own");

  // Session 9 was never written: for a reader a missing journal is a success with `exists` false,
  // unlike the unknown version above, which fails.
  EXPECT_TRUE(journal_read(folder.string(), 9, contents, exists, error));
  EXPECT_FALSE(exists);
}

}  // namespace
