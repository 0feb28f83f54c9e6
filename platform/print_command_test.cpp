#include "platform/print_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// The state letter of process `pid` ("R", "S", "Z", ...), or empty when there is none.
std::string process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? std::string()
                                                                : text.substr(close + 2, 1);
}

// The whole input reaches the command, and its status and last error line come back; an
// input larger than a pipe holds is written as the command takes it.
TEST(PrintCommand, ARunFeedsTheCommandAndKeepsItsLastErrorLine) {
  const std::string input(300000, 'x');
  const print_command_result run = print_command_run(
      "n=$(wc -c); echo \"first\" >&2; printf 'got %s\\r\\nthe end' \"$n\" >&2; exit 4", input);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.all_taken);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 4);
  EXPECT_EQ(run.last_error_line, "the end");
}

// pump() waits no longer than it is told: a command still running leaves it at once, and the
// loop around it goes on until the end.
TEST(PrintCommand, APumpReturnsWhileTheCommandRuns) {
  print_command run;
  ASSERT_TRUE(run.start("sleep 0.3; echo 'slept' >&2", "job"));
  EXPECT_FALSE(run.pump(0));
  int turns = 1;
  while (!run.pump(20)) ++turns;
  EXPECT_GT(turns, 1);
  EXPECT_EQ(run.result().last_error_line, "slept");
  EXPECT_TRUE(WIFEXITED(run.result().status) && WEXITSTATUS(run.result().status) == 0);
}

// stop() ends the command and everything it started, at once for a command that ends on
// SIGTERM, and after the grace with SIGKILL for one that does not.
TEST(PrintCommand, AStopEndsTheCommandAndWhatItStarted) {
  struct {
    const char* name;
    const char* command;
    double at_least, at_most;  // seconds the stop takes
  } cases[] = {
      {"a shell waiting on a sleep", "sleep 30 & echo $! >&2; wait", 0.0, 0.4},
      {"a shell that shrugs SIGTERM off", "trap '' TERM; sleep 30 & echo $! >&2; wait; wait", 0.25,
       1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    print_command run;
    ASSERT_TRUE(run.start(c.command, ""));
    for (int turns = 0; turns < 10; ++turns) ASSERT_FALSE(run.pump(20));
    const auto start = std::chrono::steady_clock::now();
    run.stop(300);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, c.at_least);
    EXPECT_LE(took, c.at_most);
    EXPECT_TRUE(WIFSIGNALED(run.result().status));
    const pid_t child = static_cast<pid_t>(std::stol(run.result().last_error_line));
    ASSERT_GT(child, 0);
    // The sleep it started is gone too: ended, or a zombie waiting for its new parent.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string state = process_state(child);
    EXPECT_TRUE(state.empty() || state == "Z") << "the sleep is " << state;
  }
}

}  // namespace
