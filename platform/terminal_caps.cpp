// What the terminal can do, as terminfo tells it: the strings of the frame encoder (frame_caps)
// and the parameterised moves made from terminfo's templates. Everything is read once, at start,
// after curses has loaded the terminal's entry; nothing here writes to the terminal.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"

// Last: see terminal_curses.h.
#include "platform/terminal_curses.h"

namespace {

// The terminfo strings the parameterised moves are made from; null when the terminal lacks one.
struct parameter_caps {
  const char* cup = nullptr;
  const char* hpa = nullptr;
  const char* cuf = nullptr;
  const char* csr = nullptr;
  const char* dl = nullptr;
  const char* il = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
};

parameter_caps pcaps;

const char* string_cap(const char* name) {
  char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// A capability as bytes to send: terminfo's padding marks ("$<5>", for terminals of old that
// needed time) are for tputs, which we do not use; today's terminals need no padding.
std::string without_padding(const char* cap) {
  std::string bytes;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && std::strchr("0123456789.*/", *end) != nullptr) ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    bytes += *p;
  }
  return bytes;
}

std::string with_parameters(const char* cap, int a, int b = 0) {
  if (cap == nullptr) return {};
  const char* s = tiparm(cap, a, b);
  return s == nullptr ? std::string() : without_padding(s);
}

std::string cap_column_to(int col) {
  return with_parameters(pcaps.hpa, col);
}
std::string cap_right(int cells) {
  return with_parameters(pcaps.cuf, cells);
}
std::string cap_scroll_region(int top, int bottom) {
  return with_parameters(pcaps.csr, top, bottom);
}
std::string cap_delete_lines(int lines) {
  return with_parameters(pcaps.dl, lines);
}
std::string cap_insert_lines(int lines) {
  return with_parameters(pcaps.il, lines);
}
std::string cap_text_colour(int colour) {
  return with_parameters(pcaps.setaf, colour);
}
std::string cap_back_colour(int colour) {
  return with_parameters(pcaps.setab, colour);
}

}  // namespace

std::string cap_cursor_to(int row, int col) {
  return with_parameters(pcaps.cup, row, col);
}

bool caps_can_place_cursor() {
  return pcaps.cup != nullptr;
}

void caps_load(frame_caps& caps, bool utf8) {
  // Moves the terminal cannot make are left out (null).
  auto text = [](const char* name) {
    const char* s = string_cap(name);
    return s == nullptr ? std::string() : without_padding(s);
  };
  caps.clear = text("clear");
  caps.attrs_off = text("sgr0");
  caps.bold = text("bold");
  caps.blink = text("blink");
  caps.reverse = text("rev");
  caps.hide_cursor = text("civis");
  caps.show_cursor = text("cnorm");
  caps.erase_to_end = text("el");
  caps.erase_to_start = text("el1");
  caps.delete_line = text("dl1");
  caps.insert_line = text("il1");
  caps.home = text("home");
  caps.back_colour_erase = tigetflag("bce") > 0;
  caps.wrap_is_lazy = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  pcaps.cup = string_cap("cup");
  pcaps.hpa = string_cap("hpa");
  pcaps.cuf = string_cap("cuf");
  pcaps.csr = string_cap("csr");
  pcaps.dl = string_cap("dl");
  pcaps.il = string_cap("il");
  pcaps.setaf = string_cap("setaf");
  pcaps.setab = string_cap("setab");
  caps.cursor_to = cap_cursor_to;
  caps.column_to = pcaps.hpa ? cap_column_to : nullptr;
  caps.right = pcaps.cuf ? cap_right : nullptr;
  caps.scroll_region = pcaps.csr ? cap_scroll_region : nullptr;
  caps.delete_lines = pcaps.dl ? cap_delete_lines : nullptr;
  caps.insert_lines = pcaps.il ? cap_insert_lines : nullptr;
  int colours = tigetnum("colors");
  caps.colours = pcaps.setaf == nullptr || pcaps.setab == nullptr || colours < 8
                     ? frame_colours::none
                 : colours >= 16 ? frame_colours::sixteen
                                 : frame_colours::eight;
  caps.text_colour = cap_text_colour;
  caps.back_colour = cap_back_colour;
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    caps.glyphs[b] =
        utf8 ? unicode_to_utf8(cp437_to_unicode(byte)) : std::string(1, cp437_to_ascii(byte));
  }
}

void caps_curses_reset_bytes(undo_step& step) {
  std::string bytes;
  auto add = [&bytes](const char* cap) {
    if (const char* s = string_cap(cap)) bytes += without_padding(s);
  };
  if (const char* csr = string_cap("csr")) bytes += with_parameters(csr, 0, LINES - 1);
  add("sgr0");
  add("cnorm");
  add("rmkx");
  add("rmcup");
  step.length = std::min(bytes.size(), sizeof step.bytes);
  std::memcpy(step.bytes, bytes.data(), step.length);
}
