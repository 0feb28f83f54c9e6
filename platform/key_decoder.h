// Turns the bytes a terminal sends into PC key codes. Fed bytes as they arrive and the time they
// arrived; a lone Esc is told from the start of a sequence by the quiet after it. Escape sequences
// (xterm, VT220, the Linux console, rxvt; CSI and SS3 forms, with or without modifiers) become 0
// followed by the PC scan code; unknown sequences are dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// After a lone Esc, this long without another byte makes it the Esc key.
inline constexpr int key_esc_wait_ms = 25;
/// An unfinished sequence or UTF-8 character is dropped after this long.
inline constexpr int key_sequence_wait_ms = 500;

class key_decoder {
 public:
  /// `utf8`: bytes of 128 and up are UTF-8; otherwise each is a Latin-1 character.
  explicit key_decoder(bool utf8 = true) : utf8_(utf8) {}

  /// Takes bytes read at now_ms and decodes what is complete. Read everything the terminal has
  /// sent before asking next(), so a sequence read in two parts is joined.
  void feed(std::string_view bytes, int64_t now_ms);
  /// The next key code, or key_none. Settles an unfinished sequence whose time is up.
  int next(int64_t now_ms);
  /// True when a key code is ready (settling first as next() does).
  bool ready(int64_t now_ms);
  /// Milliseconds until an unfinished sequence settles; -1 when none is pending.
  int wait_ms(int64_t now_ms) const;
  /// Drops the decoded keys; an unfinished sequence stays, so its tail cannot leak.
  void drop_keys();

 private:
  void decode();
  void settle(int64_t now_ms);
  /// Decodes the whole key at the front of `in`: its length, or 0 when it needs more bytes.
  size_t take_front(std::string_view in);
  void push(int code);
  void push_scan(int scan) {
    if (count_ + 2 > capacity_) return;  // both halves or neither
    push(0);
    push(scan);
  }
  size_t take_escape(std::string_view in);
  size_t take_csi(std::string_view in);
  size_t take_ss3(std::string_view in);
  size_t take_utf8(std::string_view in);

  bool utf8_;
  std::string pending_;  ///< bytes of an unfinished sequence
  int64_t pending_since_ = 0;
  // Decoded codes waiting to be read: a small ring, enough for a paste of a line or two.
  static constexpr size_t capacity_ = 1024;
  int codes_[capacity_] = {};
  size_t head_ = 0, count_ = 0;
};
