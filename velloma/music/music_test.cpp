/*
 * Holds the four effects to the exact tones, delays and stops that the test platform records, and
 * to the time its clock advances. The short effects have their events written out by hand, while
 * sweep builds the two long ones from runs of equal steps. A last test checks that switched-off
 * sound leaves no event and costs no time.
 */
#include "velloma/music/music.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/test_platform.h"

namespace {

using ev = speaker_event;

ev tone(int hz) {
  return {ev::tone, hz};
}
ev delay(int ms) {
  return {ev::delay, ms};
}
const ev stop{ev::stop, 0};

struct step_run {
  int from, to, ms;  // SOUNDCOUNT from..to (either direction), each step ms long
};

// A sweep of SOUNDCOUNT x 100 Hz tones written out from its runs of equal steps.
std::vector<ev> sweep(std::initializer_list<step_run> runs) {
  std::vector<ev> out;
  for (const step_run& r : runs) {
    int dir = r.to >= r.from ? 1 : -1;
    // The end is tested after the step is added, so both ends count: {9, 1, 2} gives nine steps,
    // 900 Hz down to 100 Hz.
    for (int c = r.from;; c += dir) {
      out.push_back(tone(c * 100));
      out.push_back(delay(r.ms));
      if (c == r.to) break;
    }
  }
  out.push_back(stop);
  return out;
}

class music : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    // The flag outlives a test, and the last test here leaves it false.
    MUSICON = true;
  }
};

TEST_F(music, each_effect_plays_its_tones_and_delays) {
  struct effect_case {
    const char* name;
    void (*play)();
    std::vector<ev> events;
    int total_ms;
  };
  // The sweep totals follow from the runs: up 9x5 + 11x3 + 30x2 + 10x3 = 168, down 10x3 + 30x2 +
  // 11x3 + 9x2 = 141.
  const std::vector<effect_case> cases = {
      {"PINK",
       PINK,
       {tone(300), tone(600), tone(900), tone(1200), tone(1500), tone(1800), tone(2100), tone(2400),
        tone(2700), tone(3000), delay(3), tone(50), delay(20), stop},
       23},
      {"TWINKLE",
       TWINKLE,
       {tone(1000), delay(80), tone(2000), delay(80), tone(4000), delay(80), stop},
       240},
      {"SOUNDUP", SOUNDUP, sweep({{1, 9, 5}, {10, 20, 3}, {21, 50, 2}, {51, 60, 3}}), 168},
      {"SOUNDDOWN", SOUNDDOWN, sweep({{60, 51, 3}, {50, 21, 2}, {20, 10, 3}, {9, 1, 2}}), 141},
  };
  for (const effect_case& c : cases) {
    SCOPED_TRACE(c.name);
    test_speaker_clear();
    int64_t before = test_clock_now();
    c.play();
    EXPECT_EQ(test_speaker_events(), c.events);
    EXPECT_EQ(test_speaker_total_ms(), c.total_ms);
    EXPECT_EQ(test_clock_now() - before, c.total_ms);
  }
}

TEST_F(music, nothing_reaches_the_speaker_while_the_sound_is_off) {
  MUSICON = false;
  int64_t before = test_clock_now();
  PINK();
  TWINKLE();
  SOUNDUP();
  SOUNDDOWN();
  EXPECT_TRUE(test_speaker_events().empty());
  EXPECT_EQ(test_clock_now(), before);
}

}  // namespace
