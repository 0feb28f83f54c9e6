// The seams between the device API and its backends. The real backends are installed by
// platform_start_terminal(), the test backends by platform/testing. Backends are small classes;
// the device API above them is free functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printer_sinks.h"

/// Where key codes come from.
class key_source {
 public:
  virtual ~key_source() = default;
  /// The next key code, waiting up to wait_ms (negative: without limit); key_none if none came.
  virtual int next_key(int wait_ms) = 0;
  /// True when a key is waiting.
  virtual bool key_waiting() = 0;
  /// Drops the keys waiting now.
  virtual void discard() = 0;
};

class speaker_device {
 public:
  virtual ~speaker_device() = default;
  virtual void tone(int hz) = 0;
  virtual void stop() = 0;
  virtual void delay(int ms) = 0;
};

class clock_source {
 public:
  virtual ~clock_source() = default;
  virtual std::string today() = 0;  ///< mm-dd-yyyy
  virtual std::string stamp() = 0;  ///< the local date and time as yyyy-mm-ddThh-mm-ss
  virtual int64_t now_ms() = 0;
  virtual void sleep_ms(int ms) = 0;
};

/// Draws the virtual screen somewhere.
class display {
 public:
  virtual ~display() = default;
  /// The grid changed; draw now if the backend's rate allows.
  virtual void changed() = 0;
  /// The program is about to wait for a key: draw everything now.
  virtual void flush() = 0;
  /// Give the terminal back as it was found. Called once, by the end path.
  virtual void restore() = 0;
};

/// Installs backends; each takes ownership and replaces the one before. Null restores the
/// default (no display, no keys, a silent speaker, the system clock, the LPT1 printer). The
/// printer's sink is handed on to the printer, which keeps it (printer_use_sink()).
void backend_set_keys(key_source* keys);
void backend_set_printer(printer_sink* printer);
void backend_set_speaker(speaker_device* speaker);
void backend_set_clock(clock_source* clock);
void backend_set_display(display* display);

key_source& backend_keys();
speaker_device& backend_speaker();
clock_source& backend_clock();
/// Null when nothing draws the screen (the tests).
display* backend_display();

/// A speaker heard through the system's sound server; null when the build has no sound support
/// or no server can be reached (the caller then keeps the silent speaker).
speaker_device* audible_speaker_new();
