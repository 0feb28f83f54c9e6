// The installed backends and the defaults used before any is installed.
#include "platform/backend.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/keyboard.h"
#include "platform/printer.h"

namespace {

// No keyboard at all: every read waits its time and finds nothing.
class no_keys : public key_source {
 public:
  int next_key(int wait_ms) override {
    if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    return key_none;
  }
  bool key_waiting() override { return false; }
  void discard() override {}
};

// Dates come from the wall clock in local time, elapsed time from the steady clock, so setting the
// system's time does not disturb a measured interval.
class system_clock_source : public clock_source {
  static std::string now_as(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The longer format gives 19 characters and a terminating null, well within 32.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
  }

 public:
  std::string today() override { return now_as("%m-%d-%Y"); }
  std::string stamp() override { return now_as("%Y-%m-%dT%H-%M-%S"); }
  int64_t now_ms() override {
    using namespace std::chrono;
    // The steady clock's starting point is unspecified, so only differences between two readings
    // mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void sleep_ms(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

class silent_speaker : public speaker_device {
 public:
  void tone(int) override {}
  void stop() override {}
  // Waits through the installed clock, so a replaced clock governs these delays too.
  void delay(int ms) override { backend_clock().sleep_ms(ms); }
};

// Null here means that nothing is installed; the getters for keys, speaker and clock then create
// their default on the next call.
std::unique_ptr<key_source> keys;
std::unique_ptr<speaker_device> speaker;
std::unique_ptr<clock_source> clock_;
std::unique_ptr<display> display_;

}  // namespace

void backend_set_keys(key_source* k) {
  // Deletes the previous source, so references obtained earlier from backend_keys() must not be
  // used afterwards.
  keys.reset(k);
}
void backend_set_printer(printer_sink* p) {
  printer_use_sink(p);
}
void backend_set_speaker(speaker_device* sp) {
  speaker.reset(sp);
}
void backend_set_clock(clock_source* c) {
  clock_.reset(c);
}
void backend_set_display(display* d) {
  display_.reset(d);
}

key_source& backend_keys() {
  if (!keys) keys = std::make_unique<no_keys>();
  return *keys;
}
speaker_device& backend_speaker() {
  if (!speaker) speaker = std::make_unique<silent_speaker>();
  return *speaker;
}
clock_source& backend_clock() {
  if (!clock_) clock_ = std::make_unique<system_clock_source>();
  return *clock_;
}
display* backend_display() {
  // The display has no default object, so callers must check for null.
  return display_.get();
}
