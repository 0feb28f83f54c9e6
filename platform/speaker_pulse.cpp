// The audible speaker: the feeding speaker (speaker_feeder.h) writing into a playback stream of
// the sound server's simple API, with a short buffer so a tone sounds soon after it is asked for.
//
// Built only when the build found the sound server's library; otherwise there is no audible
// speaker and the caller keeps the silent one.
#include "platform/backend.h"

#ifdef PLATFORM_HAVE_PULSE

#include <errno.h>
#include <pulse/simple.h>

#include <cstdint>
#include <memory>
#include <system_error>

#include "platform/speaker_feeder.h"

namespace {

constexpr int buffer_ms = 20;    // what the server may hold: the latency of a tone
constexpr int prebuffer_ms = 4;  // what it waits for before it plays after running dry

uint32_t bytes_for_ms(int ms) {
  return static_cast<uint32_t>(speaker_sample_rate * ms / 1000) * sizeof(int16_t);
}

class pulse_sink : public sample_sink {
 public:
  explicit pulse_sink(pa_simple* stream) : stream_(stream) {}
  ~pulse_sink() override { pa_simple_free(stream_); }
  bool write(const int16_t* samples, size_t count) override {
    int error = 0;
    return pa_simple_write(stream_, samples, count * sizeof(int16_t), &error) >= 0;
  }

 private:
  pa_simple* stream_;
};

}  // namespace

speaker_device* audible_speaker_new() {
  pa_sample_spec sample_format{};
  sample_format.format = PA_SAMPLE_S16NE;
  sample_format.rate = speaker_sample_rate;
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
  auto sink = std::make_unique<pulse_sink>(stream);
  try {
    return feeding_speaker_new(std::move(sink));
  } catch (const std::system_error&) {  // no thread to feed it: stay silent
    return nullptr;
  }
}

#else

speaker_device* audible_speaker_new() {
  return nullptr;
}

#endif
