// Fuzz target of the key decoder: the first byte chooses UTF-8 or Latin-1 and seeds how the rest
// is cut into reads and spread over time; the rest is what a terminal sent. Whatever comes, in
// whatever pieces, every code is a byte 1-255 or a 0 followed by a scan code of keyboard.h, the
// waits it asks for are bounded, and after the longest wait nothing is left unfinished.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/testing/fuzz_harness.h"

namespace {

constexpr int known_scans[] = {
    scan_back_tab, scan_f1,   scan_f2,   scan_f3,   scan_f4,  scan_f5,   scan_f6,   scan_f7,
    scan_f8,       scan_f9,   scan_f10,  scan_home, scan_up,  scan_pgup, scan_left, scan_right,
    scan_end,      scan_down, scan_pgdn, scan_ins,  scan_del, scan_f11,  scan_f12,
};

bool known_scan(int code) {
  for (int scan : known_scans)
    if (code == scan) return true;
  return false;
}

struct reader {
  key_decoder& decoder;
  bool expect_scan = false;

  void take_all(int64_t now) {
    const bool ready = decoder.ready(now);
    int code = decoder.next(now);
    fuzz_check(ready == (code != key_none), "ready() and next() disagree");
    for (; code != key_none; code = decoder.next(now)) {
      if (expect_scan) {
        fuzz_check(known_scan(code), "a 0 followed by a code that is no scan code");
        expect_scan = false;
      } else {
        fuzz_check(code >= 0 && code <= 255, "a key code outside 0-255");
        expect_scan = code == 0;
      }
    }
    fuzz_check(!expect_scan, "a 0 whose scan code never came");
    const int wait = decoder.wait_ms(now);
    fuzz_check(wait >= -1 && wait <= key_sequence_wait_ms, "a wait out of bounds");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  key_decoder decoder((data[0] & 1) != 0);
  uint32_t seed = data[0] >> 1;
  auto next_random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  reader keys{decoder};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  int64_t now = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t piece = 1 + next_random() % 7;
    decoder.feed(bytes.substr(at, piece), now);
    at += piece;
    if (next_random() % 97 == 0) {
      decoder.drop_keys();
      keys.expect_scan = false;
    }
    keys.take_all(now);
    now += next_random() % 60;
  }
  now += key_sequence_wait_ms;
  keys.take_all(now);
  fuzz_check(decoder.wait_ms(now) == -1, "an unfinished sequence outlived the longest wait");
  return 0;
}
