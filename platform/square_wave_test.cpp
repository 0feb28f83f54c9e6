/*
 * Checks render() sample by sample or by count; calls on one wave append to one vector, so phase
 * and owed carried between them show.
 */
#include "platform/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(square_wave, tone_is_a_square_of_the_right_period) {
  square_wave wave;
  wave.rate = 8000;
  wave.amplitude = 100;
  std::vector<int16_t> out;
  // The step 1000/8000 = 0.125 is exact in binary, so phase hits 0.5 right at the fifth sample.
  wave.render(1000, 2, out);  // 16 samples, 8 to a cycle
  std::vector<int16_t> cycle = {100, 100, 100, 100, -100, -100, -100, -100};
  std::vector<int16_t> want;
  for (int i = 0; i < 2; ++i) want.insert(want.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(out, want);
}

TEST(square_wave, a_held_tone_has_no_seam_between_delays) {
  square_wave whole, split;
  whole.rate = split.rate = 44100;
  std::vector<int16_t> once, pieces;
  whole.render(3000, 23, once);
  // A millisecond is 44.1 samples; without owed carrying over, 23 pieces of 44 would give 1012
  // samples, not 1014.
  for (int i = 0; i < 23; ++i) split.render(3000, 1, pieces);
  EXPECT_EQ(pieces, once);
}

TEST(square_wave, delays_keep_time_to_the_sample) {
  struct timing_case {
    int hz, ms, repeats;
    size_t samples;
  };
  const timing_case cases[] = {
      {0, 1, 1000, 44100},  // silence counts too
      {3000, 3, 1, 132},    // 132.3 samples: the fraction waits
      {3000, 3, 10, 1323},  // and is paid later
      {6000, 2, 500, 44100},
  };
  for (const timing_case& c : cases) {
    SCOPED_TRACE(c.ms * c.repeats);
    // A new wave for each case, so no owed fraction carries in from the last.
    square_wave wave;
    std::vector<int16_t> out;
    for (int i = 0; i < c.repeats; ++i) wave.render(c.hz, c.ms, out);
    EXPECT_EQ(out.size(), c.samples);
  }
}

TEST(square_wave, silence_is_zero_and_restarts_the_cycle) {
  square_wave wave;
  wave.rate = 8000;
  wave.amplitude = 100;
  std::vector<int16_t> out;
  wave.render(500, 1, out);  // the first half of a 16-sample cycle
  wave.render(0, 1, out);
  // A negative hz takes the same path as 0; 8 samples from each make the 16 zeros.
  wave.render(-5, 1, out);
  wave.render(500, 1, out);  // starts again at the top, not in the second half
  std::vector<int16_t> want(8, 100);
  want.insert(want.end(), 16, 0);
  want.insert(want.end(), 8, 100);
  EXPECT_EQ(out, want);
}

}  // namespace
