// The audible speaker apart from the sound server: the program's tones handed, one delay at a
// time, to a feeder thread that renders them as a square wave into a sample sink. The sound
// server's stream is one sink (speaker_pulse.cpp); a test's recorder is another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/backend.h"

inline constexpr int speaker_sample_rate = 44100;  ///< 16-bit mono samples per second

/// Where the feeder writes its samples. Only the feeder thread calls it.
class sample_sink {
 public:
  virtual ~sample_sink() = default;
  /// Plays `count` samples; false when the sink is gone for good (the rest of the run is silent).
  virtual bool write(const int16_t* samples, size_t count) = 0;
};

/// A speaker whose tones reach `sink` through a feeder thread; the delays run on the clock and
/// never wait on the sink. The feeder gives the sink up (destroys it) when it ends: after the
/// speaker is destroyed, or after the sink's first failed write. Throws std::system_error when
/// no thread can be started.
speaker_device* feeding_speaker_new(std::unique_ptr<sample_sink> sink);
