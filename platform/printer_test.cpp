#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/new_file.h"
#include "platform/settings.h"
#include "platform/testing/test_platform.h"

using namespace std::string_literals;

namespace {

// The environment of one case; every printer variable not named is unset.
struct printer_env {
  const char* lpt1;
  const char* format;
  const char* paper;
};

void set_printer_env(const printer_env& env) {
  const std::pair<const char*, const char*> vars[] = {
      {"LPT1", env.lpt1}, {"LPT1_FORMAT", env.format}, {"LPT1_PAPER", env.paper}};
  for (const auto& [name, value] : vars) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
}

class Printer : public platform_test {
 protected:
  void TearDown() override {
    set_printer_env({nullptr, nullptr, nullptr});
    platform_test::TearDown();
  }
  // The printer the settings describe, installed in place of the recording one.
  void use_printer(const printer_env& env) {
    set_printer_env(env);
    backend_set_printer(lpt1_printer_from_setting());
  }
  void print_all(const std::vector<print_piece>& pieces) {
    device_fault fault;
    for (const print_piece& p : pieces) {
      bool ok = p.kind == print_piece::text ? printer_write(p.bytes, fault)
                : p.kind == print_piece::setup_code
                    ? printer_code(p.code, p.bytes, p.line_end, fault)
                    : printer_train_start(p.bytes, fault);
      ASSERT_TRUE(ok) << fault.reason;
    }
  }
};

print_piece text(const std::string& bytes) {
  return {print_piece::text, 0, false, bytes};
}
print_piece code(int n, const std::string& bytes, bool line_end) {
  return {print_piece::setup_code, n, line_end, bytes};
}
print_piece train(const std::string& title) {
  return {print_piece::train_start, 0, false, title};
}

// Two trains' lists as the wheeler lists send them: narrow print around all, a heading per
// train, code 4 without its line end after the title.
const std::vector<print_piece> two_trains = {
    code(1, std::string("\x1b\x0f\0", 3), true),
    code(3, "\x1b\x45", true),
    train("LOC1 WHEELER LIST #2"),
    code(3, "\x1b\x45", true),
    text("TV&N\r\n"),
    text("LOC1 WHEELER LIST #2\r\n"),
    code(4, "\x1b\x46", false),
    text("  06-15-2026\r\n-----\r\n"),
    train("LOC2 WHEELER LIST #2"),
    code(3, "\x1b\x45", true),
    text("TV&N\r\n"),
    code(4, "\x1b\x46", false),
    text("-----\r\n"),
    code(2, "\x12", true),
    code(4, "\x1b\x46", true),
};

TEST_F(Printer, TheFormatsOfOneJob) {
  print_job job{"WHEELERS-2", "WHEELER LISTS #2", two_trains};
  EXPECT_EQ(print_job_raw(job),
            "\x1b\x0f\0\r\n\x1b\x45\r\n\x1b\x45\r\nTV&N\r\nLOC1 WHEELER LIST #2\r\n"
            "\x1b\x46  06-15-2026\r\n-----\r\n\x1b\x45\r\nTV&N\r\n\x1b\x46-----\r\n"
            "\x12\r\n\x1b\x46\r\n"s);
  EXPECT_EQ(print_job_text(job),
            "TV&N\r\nLOC1 WHEELER LIST #2\r\n  06-15-2026\r\n-----\r\n\fTV&N\r\n-----\r\n");
}

// What the settings make of the environment.
TEST_F(Printer, SettingsTable) {
  enum kind_t { file, command, cups };
  struct row {
    printer_env env;
    print_format format;
    kind_t kind;
    std::string target;
    paper_size paper;
    std::string error;
  };
  const row rows[] = {
      {{nullptr, nullptr, nullptr}, print_format::raw, file, "LPT1.PRN", paper_size::a4, ""},
      {{nullptr, "PDF", nullptr}, print_format::pdf, file, "PRINTOUT", paper_size::a4, ""},
      {{nullptr, "text", nullptr}, print_format::text, file, "LPT1.PRN", paper_size::a4, ""},
      {{"out.prn", nullptr, nullptr}, print_format::raw, file, "out.prn", paper_size::a4, ""},
      // A command or CUPS gets PDF unless the format is set: a queue prints codes as blanks.
      {{"|lp", nullptr, nullptr}, print_format::pdf, command, "lp", paper_size::a4, ""},
      {{"|lp -o raw", "raw", nullptr}, print_format::raw, command, "lp -o raw", paper_size::a4, ""},
      {{"|lp -d x", "pdf", "Letter"},
       print_format::pdf,
       command,
       "lp -d x",
       paper_size::letter,
       ""},
      {{"cups:", nullptr, nullptr}, print_format::pdf, cups, "", paper_size::a4, ""},
      {{"cups:Office_2", "text", nullptr},
       print_format::text,
       cups,
       "Office_2",
       paper_size::a4,
       ""},
      {{"./cups:x", nullptr, nullptr}, print_format::raw, file, "./cups:x", paper_size::a4, ""},
      {{"out/jobs", "pdf", "a4"}, print_format::pdf, file, "out/jobs", paper_size::a4, ""},
      {{nullptr, "postscript", nullptr},
       print_format::raw,
       file,
       "LPT1.PRN",
       paper_size::a4,
       "LPT1_FORMAT is \"postscript\"; use raw, text or pdf"},
      {{nullptr, nullptr, "legal"},
       print_format::raw,
       file,
       "LPT1.PRN",
       paper_size::a4,
       "LPT1_PAPER is \"legal\"; use a4 or letter"},
      {{"|  ", nullptr, nullptr},
       print_format::pdf,
       command,
       "  ",
       paper_size::a4,
       "LPT1 is \"|\" without a command; for example LPT1='|lp'"},
  };
  ::setenv("LC_PAPER", "C", 1);
  for (const row& r : rows) {
    set_printer_env(r.env);
    const printer_settings s = printer_settings_read();
    SCOPED_TRACE(std::string(r.env.lpt1 ? r.env.lpt1 : "(no LPT1)") + " " + r.error);
    EXPECT_EQ(s.format, r.format);
    EXPECT_EQ(s.to_command, r.kind == command);
    EXPECT_EQ(s.to_cups, r.kind == cups);
    EXPECT_EQ(s.target, r.target);
    EXPECT_EQ(s.paper, r.paper);
    EXPECT_EQ(s.error, r.error);
  }
  ::unsetenv("LC_PAPER");
}

// Without LPT1_PAPER the paper is the locale's: a locale of Letter paper (made here, with
// its paper alone) gives Letter, the C locale A4, and LPT1_PAPER outweighs the locale.
TEST_F(Printer, ThePaperOfTheLocale) {
  if (!test_tool_exists("localedef")) GTEST_SKIP() << "localedef is missing (libc-bin)";
  test_write_file("letter.def", "LC_PAPER\nheight 279\nwidth 216\nEND LC_PAPER\n");
  std::filesystem::create_directory("locales");
  (void)!std::system("localedef -c -i letter.def -f UTF-8 locales/xx_LETTER.UTF-8 >/dev/null 2>&1");
  if (!test_file_exists("locales/xx_LETTER.UTF-8/LC_PAPER"))
    GTEST_SKIP() << "localedef made no locale";
  ::setenv("LOCPATH", (test_workdir() + "/locales").c_str(), 1);
  const std::pair<printer_env, paper_size> rows[] = {
      {{nullptr, "pdf", nullptr}, paper_size::letter},
      {{nullptr, "pdf", "a4"}, paper_size::a4},
  };
  ::setenv("LC_PAPER", "xx_LETTER.UTF-8", 1);
  for (const auto& [env, paper] : rows) {
    set_printer_env(env);
    EXPECT_EQ(printer_settings_read().paper, paper);
  }
  ::setenv("LC_PAPER", "C", 1);
  set_printer_env({nullptr, "pdf", nullptr});
  EXPECT_EQ(printer_settings_read().paper, paper_size::a4);
  ::unsetenv("LC_PAPER");
  ::unsetenv("LOCPATH");
}

// A printer file that reaches a size limit in the middle of a write (as a full disk does): the
// write fails, the part that got through is taken back, and the retry prints the bytes once.
TEST_F(Printer, AWriteCutShortIsTakenBackSoTheRetryPrintsItOnce) {
  use_printer({"printer.prn", nullptr, nullptr});
  printer_start_job("LIST-1", "LIST #1");
  device_fault fault;
  ASSERT_TRUE(printer_write("first line\r\n", fault));

  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 20;  // 12 bytes written: the next write stops after 8 of its bytes
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool cut_short = printer_write("second line\r\n", fault);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(cut_short);
  EXPECT_EQ(fault.device, "LPT1");
  EXPECT_EQ(test_read_file("printer.prn"), "first line\r\n");

  ASSERT_TRUE(printer_write("second line\r\n", fault)) << fault.reason;
  ASSERT_TRUE(printer_end_job(fault));
  EXPECT_EQ(test_read_file("printer.prn"), "first line\r\nsecond line\r\n");
}

// The text format appends to a file as it goes, as raw does, and keeps its form feeds across
// the pieces.
TEST_F(Printer, TextToAFileIsAppendedJobAfterJob) {
  use_printer({"jobs.txt", "text", nullptr});
  for (int n = 0; n < 2; ++n) {
    printer_start_job("WHEELERS-2", "WHEELER LISTS #2");
    print_all(two_trains);
    device_fault fault;
    ASSERT_TRUE(printer_end_job(fault)) << fault.reason;
  }
  const std::string one =
      "TV&N\r\nLOC1 WHEELER LIST #2\r\n  06-15-2026\r\n-----\r\n\fTV&N\r\n-----\r\n";
  EXPECT_EQ(test_read_file("jobs.txt"), one + one);
}

// Each job goes whole to a new run of the command; a run that fails says why, with the last
// line of its error output, and the retry sends the whole job again.
TEST_F(Printer, ACommandThatFailsIsRunAgainWithTheWholeJob) {
  const std::string command =
      "|cat > run.out; if [ -e ready ]; then cat run.out >> printed.out; exit 0; fi;"
      " echo 'lp: starting' >&2; echo 'lp: The printer is out of paper.' >&2; exit 3";
  use_printer({command.c_str(), "text", nullptr});
  printer_start_job("SWITCHLIST-2", "SWITCHLIST #2");
  print_all(two_trains);
  device_fault fault;
  ASSERT_FALSE(printer_end_job(fault));
  EXPECT_EQ(fault.device, "LPT1");
  EXPECT_EQ(fault.reason, "exit status 3: lp: The printer is out of paper.");
  EXPECT_FALSE(printer_job().pieces.empty()) << "the job is kept for the retry";

  test_write_file("ready", "");
  ASSERT_TRUE(printer_end_job(fault)) << fault.reason;
  EXPECT_EQ(test_read_file("printed.out"), print_job_text({"", "", two_trains}));
  EXPECT_TRUE(printer_job().pieces.empty());
}

// A command gets the job's name in LPT1_JOB (in place of one the program was started with),
// so that LPT1='|lp -t "$LPT1_JOB"' titles the queue's jobs; without a format it gets PDF.
TEST_F(Printer, ACommandGetsTheJobsNameAndAPdf) {
  ::setenv("LPT1_JOB", "from the program's own environment", 1);
  use_printer({"|cat > job.out; printf '%s' \"$LPT1_JOB\" > name.out", nullptr, nullptr});
  printer_start_job("SWITCHLIST-2", "SWITCHLIST #2");
  print_all(two_trains);
  device_fault fault;
  ASSERT_TRUE(printer_end_job(fault)) << fault.reason;
  ::unsetenv("LPT1_JOB");
  EXPECT_EQ(test_read_file("name.out"), "SWITCHLIST-2");
  EXPECT_EQ(test_read_file("job.out").substr(0, 5), "%PDF-");
  if (test_missing_pdf_tool().empty()) {
    EXPECT_EQ(test_pdf_page_count("job.out"), 2) << "each train on a page of its own";
  }
}

// How each kind of failed run is told on the status line.
TEST_F(Printer, FailedRunsOfTheCommand) {
  struct row {
    std::string command;
    std::string reason;
  };
  const row rows[] = {
      {"|exit 1", "|exit 1: exit status 1"},
      {"|kill -9 $$", "|kill -9 $$: killed by signal 9"},
      {"|no-such-print-command-here",
       "cannot start the command: sh: 1: "
       "no-such-print-command-here: not found"},
      {"|echo 'fail\xc3\xa9"
       "d' >&2; exit 2",
       "exit status 2: fail\x82"
       "d"},
      {"|read line; exit 0", "|read line; exit 0: the command did not read the whole job"},
  };
  std::string big(1 << 20, 'x');  // more than a pipe holds, so an early end is seen
  for (const row& r : rows) {
    SCOPED_TRACE(r.command);
    use_printer({r.command.c_str(), "raw", nullptr});
    printer_start_job("CARSTATUS-2", "CAR STATUS CRVNTA.2");
    device_fault fault;
    ASSERT_TRUE(printer_write("one\r\n" + big, fault));
    EXPECT_FALSE(printer_end_job(fault));
    EXPECT_EQ(fault.reason, r.reason);
    printer_abandon_job();
  }
}

// A job of set-up codes alone (the wheeler lists when no train runs) is no page: in text and
// pdf nothing is sent and nothing is written, while raw still sends the codes.
TEST_F(Printer, AJobOfCodesAloneIsNoPage) {
  struct row {
    printer_env env;
    bool delivered;
  };
  const row rows[] = {
      {{"|cat >> sent.out", "text", nullptr}, false},
      {{"|cat >> sent.out", "pdf", nullptr}, false},
      {{"|cat >> sent.out", "raw", nullptr}, true},
      {{"jobs", "pdf", nullptr}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.env.lpt1) + " " + r.env.format);
    use_printer(r.env);
    printer_start_job("WHEELERS-2", "WHEELER LISTS #2");
    print_all({code(1, "\x1b\x0f", true), code(3, "\x1b\x45", true), code(2, "\x12", true),
               code(4, "\x1b\x46", true)});
    device_fault fault;
    EXPECT_TRUE(printer_end_job(fault)) << fault.reason;
    EXPECT_EQ(test_file_exists("sent.out"), r.delivered);
    EXPECT_FALSE(test_file_exists("jobs/WHEELERS-2.pdf"));
    std::filesystem::remove("sent.out");
  }
}

// New files in a folder: made if missing, never overwriting, nothing left under a temporary
// name, a name that would leave the folder refused.
TEST_F(Printer, NewFilesInAFolderNeverOverwrite) {
  std::string written;
  device_fault fault;
  ASSERT_TRUE(file_write_new("out/pdf", "SWITCHLIST-2", ".pdf", "first", written, fault))
      << fault.reason;
  EXPECT_EQ(written, "out/pdf/SWITCHLIST-2.pdf");
  test_write_file("out/pdf/SWITCHLIST-2-2.pdf", "someone else's");
  ASSERT_TRUE(file_write_new("out/pdf", "SWITCHLIST-2", ".pdf", "second", written, fault));
  EXPECT_EQ(written, "out/pdf/SWITCHLIST-2-3.pdf");
  EXPECT_EQ(test_read_file("out/pdf/SWITCHLIST-2.pdf"), "first");
  EXPECT_EQ(test_read_file("out/pdf/SWITCHLIST-2-2.pdf"), "someone else's");
  EXPECT_EQ(test_read_file("out/pdf/SWITCHLIST-2-3.pdf"), "second");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("out/pdf")) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 3);

  for (const char* base : {"../escape", ".hidden", ""}) {
    EXPECT_FALSE(file_write_new("out/pdf", base, ".pdf", "x", written, fault)) << base;
    EXPECT_EQ(fault.device, "out/pdf");
  }
  test_write_file("plain", "a file, not a folder");
  EXPECT_FALSE(file_write_new("plain", "CARSTATUS-2", ".pdf", "x", written, fault));
  EXPECT_FALSE(test_file_exists("../escape.pdf"));
}

// Files that belong together share one name: a name taken by any file of the set passes the
// whole set on, so the text of a job and its records never part.
TEST_F(Printer, ASetOfNewFilesSharesOneFreeName) {
  std::vector<std::string> written;
  device_fault fault;
  const std::vector<new_file_part> parts{{".TXT", "text"}, {".json", "{}"}};
  ASSERT_TRUE(file_write_new_set("kept", "WHEELERS-2", parts, written, fault)) << fault.reason;
  EXPECT_EQ(written, (std::vector<std::string>{"kept/WHEELERS-2.TXT", "kept/WHEELERS-2.json"}));
  test_write_file("kept/WHEELERS-2-2.json", "left by hand");
  test_write_file("kept/WHEELERS-2-3.TXT", "left by hand");
  ASSERT_TRUE(file_write_new_set("kept", "WHEELERS-2", parts, written, fault)) << fault.reason;
  EXPECT_EQ(written, (std::vector<std::string>{"kept/WHEELERS-2-4.TXT", "kept/WHEELERS-2-4.json"}));
  EXPECT_EQ(test_read_file("kept/WHEELERS-2-4.TXT"), "text");
  EXPECT_EQ(test_read_file("kept/WHEELERS-2-4.json"), "{}");
  EXPECT_EQ(test_read_file("kept/WHEELERS-2-2.json"), "left by hand");
  EXPECT_FALSE(test_file_exists("kept/WHEELERS-2-2.TXT"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("kept")) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 6);
  EXPECT_FALSE(
      file_write_new_set("kept", "WHEELERS-2", {{".TXT", "x"}, {"/x", "y"}}, written, fault));
  EXPECT_EQ(fault.device, "kept");
}

// A job's name becomes a plain file name, whatever the program's text held.
TEST_F(Printer, JobNamesArePlainFileNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"SWITCHLIST-2", "SWITCHLIST-2"},
      {"CHAPTER-../../etc", "CHAPTER-______etc"},
      {"WHEELERS- 7", "WHEELERS-7"},
      {"", "PRINT"},
  };
  for (const auto& [name, plain] : rows) {
    printer_start_job(name, "T");
    device_fault fault;
    ASSERT_TRUE(printer_write("x", fault));
    EXPECT_EQ(printer_job().name, plain);
    ASSERT_TRUE(printer_end_job(fault));
  }
}

}  // namespace
