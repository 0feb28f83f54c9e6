#include "platform/print_wait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bottom row names the list and where it goes, in at most 80 columns: a long target is
// shortened in its middle, so both its start (the command) and its end (the file) show.
TEST(PrintWait, TheBottomRowSaysWhatPrintsToWhat) {
  const std::string long_target = "|lp -d " + std::string(60, 'q') + " -o raw";
  struct {
    const char* title;
    std::string target;
    std::string text;
  } cases[] = {
      {"SWITCHLIST #2", "|lp", " Printing SWITCHLIST #2 to |lp   Ctrl-C stops it"},
      {"CAR STATUS CRVNTA.1", "LPT1.PRN",
       " Printing CAR STATUS CRVNTA.1 to LPT1.PRN   Ctrl-C stops it"},
      {"SWITCHLIST #2", long_target,
       " Printing SWITCHLIST #2 to |lp -d qqqqqqqqq...qqqqqqqqq -o raw   Ctrl-C stops it"},
  };
  for (const auto& c : cases) {
    const std::string text = print_wait_text(c.title, c.target);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 80u);
  }
  EXPECT_LE(print_wait_text(std::string(100, 'T'), "|lp").size(), 80u);
}

}  // namespace
