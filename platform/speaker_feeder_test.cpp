#include "platform/speaker_feeder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/square_wave.h"
#include "platform/testing/test_platform.h"

namespace {

// What a sink received, shared with the test: the feeder thread writes, the test waits.
struct recording {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int16_t> samples;
  int writes = 0;
  bool fail_writes = false;
  bool hold_first_write = false;  // the first write waits until the test releases it
  bool released = false;
  bool given_up = false;

  void release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    changed.notify_all();
  }

  // Waits for `done` to hold; a feeder that never gets there fails the test after a long
  // while instead of hanging it.
  template <typename F>
  bool wait_until(F done) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(20), [&] { return done(); });
  }
};

class recording_sink : public sample_sink {
 public:
  explicit recording_sink(std::shared_ptr<recording> r) : r_(std::move(r)) {}
  ~recording_sink() override {
    std::lock_guard<std::mutex> hold(r_->lock);
    r_->given_up = true;
    r_->changed.notify_all();
  }
  bool write(const int16_t* samples, size_t count) override {
    std::unique_lock<std::mutex> hold(r_->lock);
    ++r_->writes;
    r_->changed.notify_all();
    if (r_->hold_first_write && r_->writes == 1)
      r_->changed.wait(hold, [this] { return r_->released; });
    if (r_->fail_writes) return false;
    r_->samples.insert(r_->samples.end(), samples, samples + count);
    return true;
  }

 private:
  std::shared_ptr<recording> r_;
};

class FeedingSpeaker : public platform_test {};

// Each delay hands its tone to the feeder: the sink gets the tones in order as one wave without
// seams, with the silence between them and not the silence before the first. The feeder is held
// in its first write until all delays are made, so it cannot run out of tones in between.
TEST_F(FeedingSpeaker, TheSinkGetsEachDelaysToneInOrder) {
  auto r = std::make_shared<recording>();
  r->hold_first_write = true;
  std::unique_ptr<speaker_device> speaker(feeding_speaker_new(std::make_unique<recording_sink>(r)));
  speaker->delay(40);  // silence before any sound: nothing to play
  speaker->tone(440);
  speaker->delay(23);
  speaker->stop();
  speaker->delay(10);
  speaker->tone(1200);
  speaker->delay(7);
  speaker->stop();
  r->release();

  square_wave wave;
  wave.rate = speaker_sample_rate;
  std::vector<int16_t> want;
  wave.render(440, 23, want);
  wave.render(0, 10, want);
  wave.render(1200, 7, want);
  ASSERT_TRUE(r->wait_until([&] { return r->samples.size() >= want.size(); }));
  std::lock_guard<std::mutex> hold(r->lock);
  EXPECT_EQ(std::vector<int16_t>(r->samples.begin(), r->samples.begin() + want.size()), want);
}

// A sink that fails (the sound server went away) is given up after that write; the program's
// delays go on as before.
TEST_F(FeedingSpeaker, ASinkThatFailsIsGivenUpAndTheDelaysGoOn) {
  auto r = std::make_shared<recording>();
  r->fail_writes = true;
  std::unique_ptr<speaker_device> speaker(feeding_speaker_new(std::make_unique<recording_sink>(r)));
  speaker->tone(880);
  speaker->delay(20);
  ASSERT_TRUE(r->wait_until([&] { return r->given_up; }));
  speaker->delay(20);
  speaker->stop();
  speaker->delay(20);
  std::lock_guard<std::mutex> hold(r->lock);
  EXPECT_EQ(r->writes, 1);
}

// The speaker's end ends the feeder, which gives up its sink.
TEST_F(FeedingSpeaker, TheSpeakersEndGivesUpTheSink) {
  auto r = std::make_shared<recording>();
  std::unique_ptr<speaker_device> speaker(feeding_speaker_new(std::make_unique<recording_sink>(r)));
  speaker->tone(300);
  speaker->delay(5);
  ASSERT_TRUE(r->wait_until([&] { return r->writes > 0; }));
  speaker.reset();
  EXPECT_TRUE(r->wait_until([&] { return r->given_up; }));
}

}  // namespace
