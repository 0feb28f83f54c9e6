// The feeding speaker. The program's delays run on the clock, exactly as with the silent speaker,
// and never wait on the sink. Each delay hands the tone it held to a feeder thread as one segment
// (a frequency and a length), and the feeder renders the segments into the sink in small chunks.
// While sound has been heard in the last few seconds the feeder keeps the sink going with
// silence between segments, so a click needs no restart of the sound server's stream and sounds
// with the latency of its short buffer alone; after that it lets the stream run dry and waits.
#include "platform/speaker_feeder.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/square_wave.h"

namespace {

constexpr int chunk_ms = 5;          // the feeder's step, well under the length of a click
constexpr int keep_alive_ms = 3000;  // silence fed after the last sound, before the stream rests
constexpr int most_behind_ms = 500;  // sound further behind than this is dropped

struct segment {
  int hz;  // 0: silence
  int ms;
};

// What the program and the feeder share. The feeder owns the sink.
struct feeder_state {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<segment> queue;
  int queued_ms = 0;
  bool quit = false;
  std::unique_ptr<sample_sink> sink;
};

// The feeder thread: segments, else silence while recently active, else sleep.
void feed(std::shared_ptr<feeder_state> state) {
  square_wave wave;
  wave.rate = speaker_sample_rate;
  std::vector<int16_t> samples;
  int quiet_ms = keep_alive_ms;  // start at rest
  for (;;) {
    segment next{0, chunk_ms};
    {
      std::unique_lock<std::mutex> hold(state->lock);
      if (quiet_ms >= keep_alive_ms) {
        state->wake.wait(hold, [&] { return state->quit || !state->queue.empty(); });
      }
      if (state->quit) break;
      if (!state->queue.empty()) {
        segment& front = state->queue.front();
        next.hz = front.hz;
        next.ms = front.ms < chunk_ms ? front.ms : chunk_ms;
        front.ms -= next.ms;
        state->queued_ms -= next.ms;
        if (front.ms == 0) state->queue.pop_front();
      }
    }
    quiet_ms = next.hz > 0 ? 0 : quiet_ms + next.ms;
    samples.clear();
    wave.render(next.hz, next.ms, samples);
    if (!state->sink->write(samples.data(), samples.size())) {
      // The sink went away: the rest of the run is silent; the program's timing never
      // depended on it.
      std::lock_guard<std::mutex> hold(state->lock);
      state->quit = true;
      break;
    }
  }
  state->sink.reset();
}

class feeding_speaker : public speaker_device {
 public:
  explicit feeding_speaker(std::unique_ptr<sample_sink> sink)
      : state_(std::make_shared<feeder_state>()) {
    state_->sink = std::move(sink);
    std::thread(feed, state_).detach();
  }
  ~feeding_speaker() override {
    // The feeder ends after the chunk it is writing; the program need not wait for that.
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->quit = true;
    state_->wake.notify_one();
  }

  void tone(int hz) override { hz_ = hz > 0 ? hz : 0; }
  void stop() override { hz_ = 0; }

  void delay(int ms) override {
    if (ms <= 0) return;
    enqueue(ms);
    backend_clock().sleep_ms(ms);
  }

 private:
  void enqueue(int ms) {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->quit) return;
    // Silence matters only between sounds still to be played; otherwise the feeder's own
    // silence, or a stream at rest, already is it.
    if (hz_ == 0 && state_->queue.empty()) return;
    while (state_->queued_ms > most_behind_ms && !state_->queue.empty()) {
      state_->queued_ms -= state_->queue.front().ms;
      state_->queue.pop_front();
    }
    state_->queue.push_back({hz_, ms});
    state_->queued_ms += ms;
    state_->wake.notify_one();
  }

  std::shared_ptr<feeder_state> state_;
  int hz_ = 0;
};

}  // namespace

speaker_device* feeding_speaker_new(std::unique_ptr<sample_sink> sink) {
  return new feeding_speaker(std::move(sink));
}
