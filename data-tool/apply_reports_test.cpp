// apply-reports on the sample railroad, run as the built program: the moves it stores, the
// conflicts it leaves, the marks that make a second run change nothing, and the lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crew/journal/journal.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/folder_lock.h"

namespace {

// Each test starts from its own copy of the sample railroad, appends crew reports straight to the
// journal, runs the built program through the shell, and judges it by its exit status, its two
// output streams and the files it leaves. Runs within a test build on each other: a run that
// stores moves makes LASTRUN.FIL name the new car status file, and the next run starts from that
// one. The order of reports and runs in a test therefore matters.
struct run_result {
  int status = -1;
  std::string out, err;
};

class ApplyReports : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
  }

  // Appends a floor report of `phone` to the journal of session 1 (CRVNTA.1's).
  void floor(const std::string& phone, const std::string& car, floor_finding finding,
             const std::string& at = "") {
    journal_writer writer;
    journal_contents contents;
    std::string error;
    // The session stays 1 even after CRVNTA.2 is stored. The program still finds this journal
    // then, because no JOURNAL-2 exists and the applied mark in JOURNAL-1 names CRVNTA.2.
    ASSERT_TRUE(journal_open(".", 1, writer, contents, error)) << error;
    journal_report r;
    r.kind = journal_kind::floor;
    r.phone = phone;
    r.car = car;
    r.finding = finding;
    r.at = at;
    std::vector<journal_report> others;
    ASSERT_TRUE(journal_append(writer, r, others, error)) << error;
    // Closed before the program runs, since the program opens the same journal itself to add its
    // mark.
    journal_close(writer);
  }

  static run_result run(const std::string& args, const std::string& input = "") {
    // Written even when empty, so that a question meets the end of input, which counts as no,
    // instead of waiting at the terminal.
    test_write_file("input.txt", input);
    std::string command =
        std::string(CRVNTA_DATA) + " apply-reports " + args + " <input.txt >out.txt 2>err.txt";
    run_result result;
    int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = test_read_file("out.txt");
    result.err = test_read_file("err.txt");
    return result;
  }

  // The car lines of a car status file that differ from CRVNTA.1's, as "old > new".
  static std::vector<std::string> changed_cars(const std::string& name) {
    auto lines = [](const std::string& text) {
      std::vector<std::string> out;
      size_t at = 0;
      while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        // Without a final CR LF, end is npos and substr stops at the end of the text, so an
        // unfinished last line is kept too.
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
      }
      return out;
    };
    std::vector<std::string> before = lines(test_read_file("CRVNTA.1"));
    std::vector<std::string> after = lines(test_read_file(name));
    std::vector<std::string> changed;
    // Lines are paired by position from the fifteenth on; differences in the first 14 are not
    // reported.
    for (size_t i = 14; i < before.size() && i < after.size(); ++i)
      if (before[i] != after[i]) changed.push_back(before[i] + " > " + after[i]);
    return changed;
  }
};

TEST_F(ApplyReports, MovesTheReportedCarsAsTheInventoryCorrectionDoesAndOnlyOnce) {
  floor("Anna", "OVR 2003", floor_finding::not_found);        // at PAW, not found there
  floor("Bert", "CWR 4030", floor_finding::found_at, "PAW");  // in the yard, found at PAW
  floor("Anna", "CWR 4004", floor_finding::bad_order);        // at PAW, bad-ordered
  // Only a phone's last report on a car counts, so reports 3 and 4 give one move, yet both are
  // marked as applied.
  floor("Anna", "CWR 4004", floor_finding::bad_order);        // sent twice: one move
  floor("Cleo", "TVN 9999", floor_finding::bad_order);        // no such car

  run_result first = run("--yes");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
  // The lines come in the order of the car table, not of the reports.
  EXPECT_EQ(
      changed_cars("CRVNTA.2"),
      (std::vector<std::string>{
          "BOXCAR  CWR   4004    53 MBM PAW    DR    > BOXCAR  CWR   4004       --- RIP    DR   ",
          "BOXCAR  CWR   4030                  YE    > BOXCAR  CWR   4030       --- PAW    DR   ",
          "BOXCAR  OVR   2003    53 MBM PAW    DR    > BOXCAR  OVR   2003           PAW    YE   ",
      }));
  EXPECT_NE(first.out.find("  OVR 2003     from PAW HARBOR WAREHOUSE CO. to the yard (YE) (not "
                           "found), reported by Anna at "),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("  TVN 9999     bad order: left as it is (no car numbered 9999 in "
                           "CRVNTA.1)"),
            std::string::npos);
  EXPECT_NE(first.out.find("Stored CRVNTA.2 with the moves; LASTRUN.FIL names it."),
            std::string::npos);

  journal_contents contents;
  bool exists = false;
  std::string error;
  ASSERT_TRUE(journal_read(".", 1, contents, exists, error));
  const journal_report& mark = contents.reports.back();
  EXPECT_EQ(mark.kind, journal_kind::applied);
  // Report 5 stays out of the mark: no car has the number 9999, so nothing of it went into the
  // file.
  EXPECT_EQ(mark.reports, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(mark.stored, "CRVNTA.2");

  // Again: every report is in CRVNTA.2 already, nothing is stored.
  run_result second = run("--yes");
  EXPECT_EQ(second.status, 0);
  // Report 5 is still open here but moves no car, and with no moves the program returns before it
  // stores anything.
  EXPECT_NE(second.out.find("for CRVNTA.2:\n  no car moves\n"), std::string::npos) << second.out;
  EXPECT_FALSE(test_file_exists("CRVNTA.3"));
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");

  // A report made after the first run goes into the next file, alone.
  floor("Bert", "OVR 2003", floor_finding::found_at, "PAF");
  // Anna's earlier "not found" for this car is already applied, so Bert's report meets no conflict
  // and needs no --latest.
  run_result third = run("--yes");
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.3\r\n");
}

TEST_F(ApplyReports, ConflictingReportsLeaveTheCarUnlessTheLatestIsAskedFor) {
  floor("Anna", "OVR 2003", floor_finding::not_found);
  floor("Bert", "OVR 2003", floor_finding::found_at, "PAF");  // two phones, two places
  floor("Anna", "CWR 4030", floor_finding::not_found);
  floor("Anna", "CWR 4030", floor_finding::found_at, "PAW");  // one phone changed its mind
  floor("Cleo", "CWR 4004", floor_finding::bad_order);
  // A phone whose last report is "none" drops out, which leaves this car with no report to act on.
  floor("Cleo", "CWR 4004", floor_finding::none);  // taken back

  run_result plain = run("--yes");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Conflicting reports, left unchanged (--latest takes the latest):\n"
                           "  OVR 2003     not found (Anna at "),
            std::string::npos)
      << plain.out;
  // Storing the one undisputed move marks only the reports on CWR 4030. Both reports on OVR 2003
  // stay open for the next run.
  EXPECT_EQ(changed_cars("CRVNTA.2"),
            (std::vector<std::string>{"BOXCAR  CWR   4030                  YE    > BOXCAR  CWR   "
                                      "4030       --- PAW    DR   "}));

  run_result latest = run("--yes --latest");
  EXPECT_EQ(latest.status, 0) << latest.err;
  EXPECT_NE(latest.out.find("Conflicting reports, the latest taken (--latest):"),
            std::string::npos);
  // The comparison is still with CRVNTA.1, so the move of CWR 4030 from the run before shows again
  // beside the new one.
  EXPECT_EQ(
      changed_cars("CRVNTA.3"),
      (std::vector<std::string>{
          "BOXCAR  CWR   4030                  YE    > BOXCAR  CWR   4030       --- PAW    DR   ",
          "BOXCAR  OVR   2003    53 MBM PAW    DR    > BOXCAR  OVR   2003       --- PAF    DR   ",
      }));
}

TEST_F(ApplyReports, AsksFirstAndIsRefusedWhileCrvntaRuns) {
  floor("Anna", "OVR 2003", floor_finding::not_found);
  std::string journal = test_read_file("CREW/JOURNAL-1");

  run_result no = run("", "n\n");
  EXPECT_EQ(no.status, 0);
  // The answer comes from a file and is not echoed, so the notice follows the question on the same
  // line.
  EXPECT_NE(no.out.find("Store these moves as CRVNTA.2? [y/N] Nothing was changed.\n"),
            std::string::npos)
      << no.out;
  EXPECT_FALSE(test_file_exists("CRVNTA.2"));
  EXPECT_EQ(test_read_file("CREW/JOURNAL-1"), journal);

  {
    // A crvnta holds the railroad (the lock is this test's until it ends: a child of its own).
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
      folder_lock_take("CRVNTA.LCK");
      (void)!write(ready[1], "x", 1);
      sleep(30);
      // Leaves the child without running the exit handlers or flushing the output buffers it
      // inherited from the test process.
      _exit(0);
    }
    char byte;
    // Blocks until the child has written its byte, which it does only after the call that takes
    // the lock, so the run below cannot get there first.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    run_result refused = run("--yes");
    kill(holder, SIGKILL);
    // Waits until the holder is really gone; the next run needs the lock free.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "crvnta-data: this railroad is in use (process " +
                               std::to_string(holder) +
                               "): a crvnta runs on it. End it, then apply the reports again.\n"
                               "Nothing was changed.\n");
    EXPECT_FALSE(test_file_exists("CRVNTA.2"));
    EXPECT_EQ(test_read_file("CREW/JOURNAL-1"), journal);
  }

  // Neither the declined nor the refused run marked the report, so it is still there to be stored.
  run_result yes = run("", "y\n");
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_TRUE(test_file_exists("CRVNTA.2"));

  std::remove("CREW/JOURNAL-1");
  run_result none = run("--yes");
  EXPECT_EQ(none.status, 0);
  // With the journal gone, no applied mark leads from CRVNTA.2 back to session 1, so the message
  // names the current file's own journal, number 2.
  EXPECT_EQ(none.out, "No crew reports for CRVNTA.2: CREW/JOURNAL-2 does not exist.\n");
}

}  // namespace
