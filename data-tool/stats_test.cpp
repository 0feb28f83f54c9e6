// crvnta-data stats as a user runs it: the built program in a railroad's folder, each format on
// standard output, and every mistake in the command line or the folder told on standard error
// with its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "crvnta/testing/program_fixture.h"

namespace {

// The status stays -1 when the program could not be started or did not exit by itself, which no
// expected status matches.
struct run_result {
  int status = -1;
  std::string out;
};

// The program with `arguments`, standard error joined to standard output.
run_result run_stats(const std::string& arguments) {
  run_result result;
  // The command goes through the shell, which splits the arguments at blanks and joins the two
  // outputs.
  FILE* pipe = popen((std::string(CRVNTA_DATA) + " stats " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  // Read to the end before pclose, so that the program can write everything and is not cut off by
  // a closed pipe.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    result.out.append(buffer.data(), n);
  // pclose gives a wait status, from which the exit status has to be taken.
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Gives each test a history of two sessions with the same contents: the sample's CRVNTA.1 and a
// copy of it as CRVNTA.2, which LASTRUN.FIL names as the current one.
class Stats : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    copy_sample_railroad();
    test_copy_file(std::string(RAILROAD_DIR) + "/CRVNTA.1", "CRVNTA.2");
    test_write_file("LASTRUN.FIL", "CRVNTA.2\r\n");
  }
};

TEST_F(Stats, EachFormatOnStandardOutput) {
  run_result text = run_stats("");
  EXPECT_EQ(text.status, 0);
  // The first line has 29 characters and its line end is at 29, so a search from 31 finds the end
  // of the second line. Only these two lines are compared.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n', 31) + 1),
            "TAMARACK VALLEY & NORTHERN RR\n2 sessions: CRVNTA.1 to CRVNTA.2 (CRVNTA.999 is "
            "missing)\n");
  run_result csv = run_stats("--format csv --sessions 1");
  EXPECT_EQ(csv.status, 0);
  // One heading and one session make two lines, though the folder holds two sessions.
  EXPECT_EQ(file_lines(csv.out).size(), 2u) << csv.out;
  EXPECT_EQ(csv.out.substr(0, 8), "session,");
  // Mixes the two ways of giving a value, with an equals sign and as the next argument.
  run_result json = run_stats("--format=json --target 50 --within 2");
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"target_percent\": 50"), std::string::npos);
}

TEST_F(Stats, MistakesAreToldWithTheirStatus) {
  // The numbers lie just outside their ranges, 0 below 1 and 101 above 100. The output is compared
  // whole, so a stray line from either stream would fail the case too.
  const struct {
    const char* arguments;
    int status;
    const char* said;
  } cases[] = {
      {"--sessions 0", 2,
       "crvnta-data: stats: --sessions takes a whole number from 1 to 999, not \"0\"; "
       "\"crvnta-data --help\" shows the usage\n"},
      {"--target 101", 2,
       "crvnta-data: stats: --target takes a whole number from 0 to 100, not \"101\"; "
       "\"crvnta-data --help\" shows the usage\n"},
      {"--within", 2,
       "crvnta-data: stats: \"--within\" needs a value; \"crvnta-data --help\" shows the usage\n"},
      {"--format xml", 2,
       "crvnta-data: stats: --format is text, csv or json, not \"xml\"; \"crvnta-data --help\" "
       "shows the usage\n"},
      {"CRVNTA.1", 2,
       "crvnta-data: stats: \"CRVNTA.1\" is no option of stats; \"crvnta-data --help\" shows "
       "the usage\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    run_result result = run_stats(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.said);
  }
  // From here on the command line is good and the folder is at fault, which gives status 1 instead
  // of 2. First LASTRUN.FIL names a file that is not there, then it is missing itself.
  test_write_file("LASTRUN.FIL", "CRVNTA.7\r\n");
  run_result gone = run_stats("");
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out,
            "crvnta-data: stats: LASTRUN.FIL names CRVNTA.7, and there is no such file\n");
  std::remove("LASTRUN.FIL");
  run_result none = run_stats("");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out,
            "crvnta-data: stats: there is no LASTRUN.FIL here: no session has been stored yet\n");
}

}  // namespace
