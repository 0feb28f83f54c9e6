#include "platform/square_wave.h"

#include <cmath>

void square_wave::render(int hz, int ms, std::vector<int16_t>& out) {
  if (ms <= 0) return;
  double exact = static_cast<double>(rate) * ms / 1000.0 + owed;
  double whole = std::floor(exact);
  owed = exact - whole;
  auto count = static_cast<size_t>(whole);
  if (hz <= 0 || hz * 2 > rate) {
    // Silence (or a tone above what the rate can carry); the next tone starts a fresh cycle.
    phase = 0;
    out.insert(out.end(), count, 0);
    return;
  }
  double step = static_cast<double>(hz) / rate;
  out.reserve(out.size() + count);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(phase < 0.5 ? amplitude : static_cast<int16_t>(-amplitude));
    phase += step;
    if (phase >= 1) phase -= 1;
  }
}
