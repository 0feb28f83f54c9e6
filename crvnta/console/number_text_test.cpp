/*
 * Pins down how texts become 16-bit integers and how integers become message text, comparing
 * literal inputs with their exact results.
 */
#include "crvnta/console/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberValue, ReadsDecimalTextsAsTheLoadersDo) {
  // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Only blanks are skipped: a
  // tab stops the reading before a digit.
  struct {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},          {" 7", 7},          {"1 2", 12}, {"12A", 12},    {"A12", 0},
      {"-3", -3},       {" - 3", -3},       {"+4", 4},   {"2.5", 2},     {"3.5", 4},
      {"-2.5", -2},     {"0.5", 0},         {"1.5", 2},  {"2.51", 3},    {"12.", 12},
      {".6", 1},        {"1.2.3", 1},       {"--1", 0},  {"1-2", 1},     {"   ", 0},
      {"99999", 32767}, {"-99999", -32768}, {"007", 7},  {"1 0 0", 100}, {"\t5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(number_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, PutsABlankOrAMinusBeforeTheDigits) {
  EXPECT_EQ(number_text(7), " 7");
  EXPECT_EQ(number_text(10), " 10");
  EXPECT_EQ(number_text(0), " 0");
  EXPECT_EQ(number_text(-3), "-3");
}

}  // namespace
