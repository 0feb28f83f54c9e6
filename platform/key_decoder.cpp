// The key decoder. Bytes wait in pending_ until they form a whole key; the tables below map the
// final byte (and for "~" keys the first number) of a sequence to a PC scan code. Modifier
// numbers (";2" shift, ";5" control, ...) are read past and ignored, so Shift-Up is Up.
#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

struct final_key {
  char final;
  int scan;  ///< PC scan code; a code below 0 is the plain key -code (keypad Enter, digits)
};

// CSI and SS3 sequences ended by a letter: xterm, VT220, rxvt's shifted ("a"-"d") arrows.
constexpr final_key letter_keys[] = {
    {'A', scan_up},  {'B', scan_down}, {'C', scan_right}, {'D', scan_left}, {'H', scan_home},
    {'F', scan_end}, {'P', scan_f1},   {'Q', scan_f2},    {'R', scan_f3},   {'S', scan_f4},
    {'a', scan_up},  {'b', scan_down}, {'c', scan_right}, {'d', scan_left}, {'Z', scan_back_tab},
};

// SS3 only: the keypad in application mode sends its keys as ESC O and a letter.
constexpr final_key keypad_keys[] = {
    {'M', -13},  {'j', -'*'}, {'k', -'+'}, {'l', -','}, {'m', -'-'}, {'n', -'.'},
    {'o', -'/'}, {'p', -'0'}, {'q', -'1'}, {'r', -'2'}, {'s', -'3'}, {'t', -'4'},
    {'u', -'5'}, {'v', -'6'}, {'w', -'7'}, {'x', -'8'}, {'y', -'9'}, {'X', -'='},
};

struct number_key {
  int number;
  int scan;
};

// CSI number "~" (VT220, xterm; rxvt ends them with "^", "$" or "@" when modified).
constexpr number_key tilde_keys[] = {
    {1, scan_home}, {2, scan_ins},  {3, scan_del},  {4, scan_end},  {5, scan_pgup},
    {6, scan_pgdn}, {7, scan_home}, {8, scan_end},  {11, scan_f1},  {12, scan_f2},
    {13, scan_f3},  {14, scan_f4},  {15, scan_f5},  {17, scan_f6},  {18, scan_f7},
    {19, scan_f8},  {20, scan_f9},  {21, scan_f10}, {23, scan_f11}, {24, scan_f12},
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr int linux_f_keys[] = {scan_f1, scan_f2, scan_f3, scan_f4, scan_f5};

constexpr size_t longest_sequence = 32;

bool is_parameter(unsigned char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(unsigned char b) {
  return b >= 0x20 && b <= 0x2F && b != '$';
}
bool is_final(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || b == '$';
}

}  // namespace

void key_decoder::push(int code) {
  if (count_ == capacity_) return;  // a full buffer drops new keys, as the PC did
  codes_[(head_ + count_) % capacity_] = code;
  ++count_;
}

void key_decoder::feed(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  // No settling here: bytes read late may have come right after the Esc before them. A lone
  // Esc is settled only when a reader found nothing more to read (next(), ready()).
  pending_.append(bytes);
  pending_since_ = now_ms;
  decode();
}

void key_decoder::decode() {
  std::string_view rest(pending_);
  while (!rest.empty()) {
    size_t n = take_front(rest);
    if (n == 0) break;
    rest.remove_prefix(n);
  }
  pending_.erase(0, pending_.size() - rest.size());
}

void key_decoder::settle(int64_t now_ms) {
  if (pending_.empty()) return;
  int limit = pending_ == "\x1b" || pending_ == "\x1b\x1b" ? key_esc_wait_ms : key_sequence_wait_ms;
  if (now_ms - pending_since_ < limit) return;
  if (pending_[0] == '\x1b' && (pending_.size() == 1 || pending_[1] == '\x1b')) {
    // Esc pressed once or twice, alone.
    push(key_esc);
    if (pending_.size() == 2) push(key_esc);
  }
  // Anything else unfinished is dropped whole.
  pending_.clear();
}

int key_decoder::next(int64_t now_ms) {
  settle(now_ms);
  if (count_ == 0) return key_none;
  int code = codes_[head_];
  head_ = (head_ + 1) % capacity_;
  --count_;
  return code;
}

bool key_decoder::ready(int64_t now_ms) {
  settle(now_ms);
  return count_ > 0;
}

int key_decoder::wait_ms(int64_t now_ms) const {
  if (pending_.empty()) return -1;
  int limit = pending_ == "\x1b" || pending_ == "\x1b\x1b" ? key_esc_wait_ms : key_sequence_wait_ms;
  int64_t left = pending_since_ + limit - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

void key_decoder::drop_keys() {
  head_ = count_ = 0;
}

size_t key_decoder::take_front(std::string_view in) {
  auto b = static_cast<unsigned char>(in[0]);
  if (b == 0x1B) return take_escape(in);
  if (b >= 0x80) {
    if (utf8_) return take_utf8(in);
    int code = b >= 0xA0 ? cp437_from_unicode(b) : -1;  // 0x80-0x9F: C1 controls, dropped
    if (code >= 0) push(code);
    return 1;
  }
  if (b == '\r' || b == '\n') {
    push(key_enter);
  } else if (b == 0x7F || b == 0x08) {
    push(key_backspace);
  } else if (b != 0) {  // a zero would read as the first half of a function key
    push(b);
  }
  return 1;
}

size_t key_decoder::take_escape(std::string_view in) {
  if (in.size() < 2) return 0;
  char second = in[1];
  if (second == '[') return take_csi(in);
  if (second == 'O') return take_ss3(in);
  if (second == '\x1b') {
    if (in.size() < 3) return 0;
    // ESC ESC [ ... is an Alt-modified key; two Escs before anything else are two Escs.
    if (in[2] == '[' || in[2] == 'O') return 1;
    push(key_esc);
    return 1;
  }
  // Alt and a key: the key alone.
  return 1;
}

size_t key_decoder::take_csi(std::string_view in) {
  if (in.size() < 3) return 0;
  if (in[2] == '[') {  // Linux console F1-F5
    if (in.size() < 4) return 0;
    char f = in[3];
    if (f >= 'A' && f <= 'E') push_scan(linux_f_keys[f - 'A']);
    return is_final(static_cast<unsigned char>(f)) ? 4 : 3;
  }
  size_t i = 2;
  while (i < in.size() && is_parameter(static_cast<unsigned char>(in[i]))) ++i;
  while (i < in.size() && is_intermediate(static_cast<unsigned char>(in[i]))) ++i;
  if (i == in.size()) return in.size() > longest_sequence ? i : 0;
  auto final = static_cast<unsigned char>(in[i]);
  // Not a sequence after all: drop what was read and decode the stray byte on its own.
  if (!is_final(final)) return i;
  std::string_view params = in.substr(2, i - 2);
  const size_t length = i + 1;
  // Private forms (mouse reports, "?" answers) are no keys.
  if (!params.empty() && !(params[0] >= '0' && params[0] <= ';')) return length;
  int first = 0;
  bool has_first = false;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    if (first < 1000) first = first * 10 + (c - '0');
    has_first = true;
  }
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (!has_first) return length;
    for (const number_key& k : tilde_keys) {
      if (k.number == first) {
        push_scan(k.scan);
        break;
      }
    }
    return length;
  }
  for (const final_key& k : letter_keys) {
    if (k.final == static_cast<char>(final)) {
      push_scan(k.scan);
      break;
    }
  }
  return length;
}

size_t key_decoder::take_ss3(std::string_view in) {
  if (in.size() < 3) return 0;
  size_t i = 2;
  while (i < in.size() && is_parameter(static_cast<unsigned char>(in[i]))) ++i;
  if (i == in.size()) return in.size() > longest_sequence ? i : 0;
  auto final = static_cast<unsigned char>(in[i]);
  if (!is_final(final)) return i;
  for (const final_key& k : letter_keys) {
    if (k.final == static_cast<char>(final)) {
      push_scan(k.scan);
      return i + 1;
    }
  }
  for (const final_key& k : keypad_keys) {
    if (k.final == static_cast<char>(final)) {
      push(-k.scan);
      return i + 1;
    }
  }
  return i + 1;
}

size_t key_decoder::take_utf8(std::string_view in) {
  char32_t cp;
  const size_t length = utf8_next(in, cp);
  if (length == 0) return 0;  // the rest is still to come
  int code = cp >= 0x80 ? cp437_from_unicode(cp) : -1;
  if (code >= 0) push(code);
  return length;
}
