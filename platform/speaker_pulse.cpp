// The audible speaker: the feeding speaker (speaker_feeder.h) writing into a playback stream of
// the sound server's simple API, with a short buffer so a tone sounds soon after it is asked for.
//
// Built only when the build found the sound server's library; otherwise there is no audible
// speaker and the caller keeps the silent one. The library is opened when the speaker starts,
// not linked: a machine without it runs the programs all the same, silent.
#include "platform/backend.h"

#ifdef PLATFORM_HAVE_PULSE

#include <dlfcn.h>
#include <errno.h>
#include <pulse/simple.h>

#include <cstdint>
#include <memory>
#include <system_error>

#include "platform/speaker_feeder.h"

namespace {

constexpr int buffer_ms = 20;    // what the server may hold: the latency of a tone
constexpr int prebuffer_ms = 4;  // what it waits for before it plays after running dry

// The three calls of the simple API the speaker makes, from the library's runtime name.
struct pulse_simple_api {
  decltype(&pa_simple_new) open = nullptr;
  decltype(&pa_simple_write) write = nullptr;
  decltype(&pa_simple_free) free = nullptr;
};

// The library, loaded once and kept for the rest of the run; nullptr without it.
const pulse_simple_api* pulse_simple() {
  static const pulse_simple_api* api = []() -> const pulse_simple_api* {
    void* library = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static pulse_simple_api found;
    found.open = reinterpret_cast<decltype(&pa_simple_new)>(::dlsym(library, "pa_simple_new"));
    found.write = reinterpret_cast<decltype(&pa_simple_write)>(::dlsym(library, "pa_simple_write"));
    found.free = reinterpret_cast<decltype(&pa_simple_free)>(::dlsym(library, "pa_simple_free"));
    if (!found.open || !found.write || !found.free) return nullptr;
    return &found;
  }();
  return api;
}

uint32_t bytes_for_ms(int ms) {
  return static_cast<uint32_t>(speaker_sample_rate * ms / 1000) * sizeof(int16_t);
}

class pulse_sink : public sample_sink {
 public:
  pulse_sink(const pulse_simple_api& api, pa_simple* stream) : api_(api), stream_(stream) {}
  ~pulse_sink() override { api_.free(stream_); }
  bool write(const int16_t* samples, size_t count) override {
    int error = 0;
    return api_.write(stream_, samples, count * sizeof(int16_t), &error) >= 0;
  }

 private:
  const pulse_simple_api& api_;
  pa_simple* stream_;
};

}  // namespace

speaker_device* audible_speaker_new() {
  const pulse_simple_api* api = pulse_simple();
  if (!api) return nullptr;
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
  pa_simple* stream = api->open(nullptr, program_invocation_short_name, PA_STREAM_PLAYBACK, nullptr,
                                "speaker", &sample_format, nullptr, &attr, &error);
  if (!stream) return nullptr;
  auto sink = std::make_unique<pulse_sink>(*api, stream);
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
