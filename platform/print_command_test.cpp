#include "platform/print_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

namespace {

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

}  // namespace
