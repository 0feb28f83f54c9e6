#include "crvnta/console/random.h"

#include <random>

namespace {
std::mt19937 generator;
}

void random_seed(int seed) {
  generator.seed(static_cast<std::mt19937::result_type>(seed));
}

void random_reset() {
  generator = std::mt19937();
}

double random_uniform() {
  // 32 random bits over 2^32: never 1.0, which a distribution's rounding can give.
  return static_cast<double>(generator()) / 4294967296.0;
}

int random_draw(int n) {
  return static_cast<int>(random_uniform() * n) + 1;
}
