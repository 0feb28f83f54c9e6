/*
 * Checks the return size arithmetic at both ends of the random draw and at the edges of its steps,
 * then the two report rows, then the bias dialogue from typed replies. The arithmetic tests pass
 * the draw in as an argument, so they depend on no generator. The dialogue tests queue their keys
 * before the call, since the dialogue returns only after reading a value from -20 to 20.
 */
#include <cmath>

#include "crvnta/testing/session_test_fixture.h"

namespace {

using return_size_phase = session_test;

TEST_F(return_size_phase, RangeAndShiftWithTheSmallestAndLargestDraw) {
  // A draw of exactly 1 would fall one past the top: 10 setouts have range 2 and 5 steps, and 1 *
  // 5 would give 13, not 12.
  const double largest_u = std::nextafter(1.0, 0.0);
  struct {
    int setouts, bias;
    int low, high;  // at u = 0 and at the largest u below 1
  } cases[] = {
      {0, 0, 0, 0},
      {0, -20, 0, 0},
      {0, 20, 0, 0},
      {3, 0, 3, 3},
      {10, 0, 8, 12},
      {10, 20, 10, 14},
      {10, -20, 6, 10},
      {1, -20, 0, 0},
      {15, 10, 13, 19},   // shift floor(1.5)
                          // = 1, range 3
      {15, -10, 10, 16},  // shift floor(-1.5) = -2
      {120, -20, 66, 126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "S=" << c.setouts << " P=" << c.bias);
    EXPECT_EQ(return_size_for(c.setouts, c.bias, 0.0), c.low);
    EXPECT_EQ(return_size_for(c.setouts, c.bias, largest_u), c.high);
  }
  // S = 10 at bias 0: each of 8 to 12 for one fifth of [0, 1)
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(return_size_for(10, 0, i / 5.0), 8 + i);
    // Just under the upper edge the product still truncates to i: for i = 3, slightly less than
    // 0.8 * 5 gives 3, so 10 - 2 + 3 = 11.
    EXPECT_EQ(return_size_for(10, 0, (i + 1) / 5.0 - 1e-9), 8 + i);
  }
}

TEST_F(return_size_phase, ShowsSetoutsAndTheReturnSize) {
  // Three setouts have range 0, so the result is 3 whatever the generator draws.
  local_setouts = 3;
  return_bias = 0;
  compute_return_size();
  EXPECT_EQ(return_size, 3);
  EXPECT_EQ(rows(5, 7), "\n    Total local SETOUTS=  3\n\n");
  EXPECT_EQ(test_screen_row_trimmed(8), "    Total local PICKUPS=  3");
}

TEST_F(return_size_phase, BiasDialogueRefusesNonNumbersAndRedrawsOutOfRange) {
  struct {
    const char* typed;
    int bias;
  } cases[] = {
      {"-20\r", -20},
      {" 20 \r", 20},
      {"7\r", 7},
      {"abc\r12\r", 12},
      {"5.5\r\r-3\r", -3},  // a fraction and an empty reply are not whole numbers
      {"21\r-21\r99999\r0\r", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    // 99 is a value the dialogue cannot store, so a return without an assignment would show.
    return_bias = 99;
    test_keys_type(c.typed);
    return_bias_dialogue();
    EXPECT_EQ(return_bias, c.bias);
    EXPECT_EQ(test_keys_left(), 0u);
  }
}

TEST_F(return_size_phase, BiasDialogueScreen) {
  test_keys_type("x\r");
  test_keys_idle(1);  // the screen as it stands at the second prompt
  // 30 is a whole number but out of range, so it clears and redraws the screen instead of printing
  // the redo text.
  test_keys_type("30\r-5\r");
  return_bias_dialogue();
  EXPECT_EQ(return_bias, -5);
  EXPECT_EQ(test_screen_row_trimmed(6), std::string(28, ' ') + "CHANGE RETURN TRAIN BIAS");
  EXPECT_EQ(test_cell_text(6, 29), colour_yellow);
  const std::string at10(9, ' ');
  EXPECT_EQ(rows(10, 16),
            at10 + "The total number of cars picked up vary randomly about +/- 25%\n" + at10 +
                "from the total number set out.  To adjust the total number of\n" + at10 +
                "cars on customer tracks, you may BIAS the SETOUT/PICKUP ratio\n" + at10 +
                "for this operating session.\n\n" + at10 +
                "enter a percent from [-20] to [20]. Don't add the % sign\n" + at10 +
                "make the return bias NEGATIVE to increase cars in the field\n");
  // the screen was drawn anew for the second value: no "Redo" left over
  EXPECT_EQ(test_screen_row_trimmed(18), std::string(19, ' ') + "? -5");
  EXPECT_EQ(test_screen_row_trimmed(19), "");
}

// A reply that is no number repeats only the prompt, without clearing, so the refused reply stays
// on row 18.
TEST_F(return_size_phase, RedoFromStartAsksAgainBelow) {
  test_keys_type("x\r");
  test_keys_idle(1);
  test_keys_type("4\r");
  return_bias_dialogue();
  EXPECT_EQ(test_screen_row_trimmed(18), std::string(19, ' ') + "? x");
  EXPECT_EQ(test_screen_row_trimmed(19), "Redo from start");
  EXPECT_EQ(test_screen_row_trimmed(20), "? 4");
}

}  // namespace
