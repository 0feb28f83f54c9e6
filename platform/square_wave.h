// The speaker's tone as samples: a square wave of 16-bit mono samples, rendered one delay at a
// time. The phase carries over from one delay to the next, so a held tone has no seams, and the
// fractions of a sample each delay leaves over are paid with the next, so the sound keeps time.
#pragma once

#include <cstdint>
#include <vector>

struct square_wave {
  int rate = 44100;          ///< samples per second
  int16_t amplitude = 6000;  ///< a fifth of full scale: a speaker's beep, not a blast
  double phase = 0;          ///< position in the current cycle, 0 to 1
  double owed = 0;           ///< fraction of a sample still to be rendered

  /// Appends `ms` milliseconds of a tone of `hz` (0 or less: silence) to `out`.
  void render(int hz, int ms, std::vector<int16_t>& out);
};
