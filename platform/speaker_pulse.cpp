// The audible speaker: the tone as a square wave through the sound server's simple playback API.
//
// The program's delays run on the clock, exactly as with the silent speaker, and never wait on
// the sound server. Each delay hands the tone it held to a feeder thread as one segment (a
// frequency and a length), and the feeder renders the segments into the stream in small chunks.
// While sound has been heard in the last few seconds the feeder keeps the stream going with
// silence between segments, so a click needs no restart of the stream and sounds with the
// latency of the short buffer alone; after that it lets the stream run dry and waits.
//
// Built only when the build found the sound server's library; otherwise there is no audible
// speaker and the caller keeps the silent one.
#include "platform/backend.h"

#ifdef PLATFORM_HAVE_PULSE

#include <errno.h>
#include <pulse/simple.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/square_wave.h"

namespace {

constexpr int sample_rate = 44100;
constexpr int buffer_ms = 20;        // what the server may hold: the latency of a tone
constexpr int prebuffer_ms = 4;      // what it waits for before it plays after running dry
constexpr int chunk_ms = 5;          // the feeder's step, well under the length of a click
constexpr int keep_alive_ms = 3000;  // silence fed after the last sound, before the stream rests
constexpr int most_behind_ms = 500;  // sound further behind than this is dropped

uint32_t bytes_for_ms(int ms) {
  return static_cast<uint32_t>(sample_rate * ms / 1000) * sizeof(int16_t);
}

struct segment {
  int hz;  // 0: silence
  int ms;
};

// What the program and the feeder share. The feeder owns the stream.
struct feeder_state {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<segment> queue;
  int queued_ms = 0;
  bool quit = false;
  pa_simple* stream = nullptr;
};

// The feeder thread: segments, else silence while recently active, else sleep.
void feed(std::shared_ptr<feeder_state> state) {
  square_wave wave;
  wave.rate = sample_rate;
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
    int error = 0;
    if (pa_simple_write(state->stream, samples.data(), samples.size() * sizeof(int16_t), &error) <
        0) {
      // The server went away: the rest of the run is silent; the program's timing never
      // depended on it.
      std::lock_guard<std::mutex> hold(state->lock);
      state->quit = true;
      break;
    }
  }
  pa_simple_free(state->stream);
  state->stream = nullptr;
}

class pulse_speaker : public speaker_device {
 public:
  explicit pulse_speaker(pa_simple* stream) : state_(std::make_shared<feeder_state>()) {
    state_->stream = stream;
    std::thread(feed, state_).detach();
  }
  ~pulse_speaker() override {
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

speaker_device* audible_speaker_new() {
  pa_sample_spec sample_format{};
  sample_format.format = PA_SAMPLE_S16NE;
  sample_format.rate = sample_rate;
  sample_format.channels = 1;
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = bytes_for_ms(buffer_ms);
  attr.prebuf = bytes_for_ms(prebuffer_ms);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, program_invocation_short_name, PA_STREAM_PLAYBACK,
                                    nullptr, "speaker", &sample_format, nullptr, &attr, &error);
  if (!stream) return nullptr;
  try {
    return new pulse_speaker(stream);
  } catch (const std::system_error&) {  // no thread to feed it: stay silent
    pa_simple_free(stream);
    return nullptr;
  }
}

#else

speaker_device* audible_speaker_new() {
  return nullptr;
}

#endif
