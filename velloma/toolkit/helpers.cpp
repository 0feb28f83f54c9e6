/*
 * Helpers that work on their arguments alone, plus two that go through the console calls to set
 * colours and take keys.
 */
#include "velloma/toolkit/helpers.h"

#include "velloma/menumake/menumake.h"
#include "velloma/toolkit/crt.h"

char raised(int code) {
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<char>(code);
}

void reading_colours() {
  TEXTCOLOR(MAINTEXT);
  TEXTBACKGROUND(MAINBACK);
}

int wrapped_colour(int colour) {
  // Not a modulo: 16 and 20 both give 0.
  if (colour > 15) return 0;
  if (colour < 0) return 15;
  return colour;
}

int read_whole_key() {
  int key = READKEY();
  if (key == 0) READKEY();  // a function key's scan code would otherwise act in the viewer
  return key;
}

std::string centred(std::string_view text, size_t width) {
  std::string line(text);
  while (line.size() < width) {
    line.push_back(' ');
    // Tested again because the blank behind may have filled the width: "abc" to 6 gets one before,
    // two behind.
    if (line.size() < width) line.insert(line.begin(), ' ');
  }
  return line;
}
