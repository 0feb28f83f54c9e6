/*
 * Gives the reader's parts shared text and colour routines; put_row and reading_colours act on the
 * current window, the others only return values.
 */
#include "velloma/helpers.h"

#include "velloma/crt.h"
#include "velloma/menumake/menumake.h"
#include "velloma/viewer.h"

char raised(int code) {
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<char>(code);
}

void reading_colours() {
  TEXTCOLOR(MAINTEXT);
  TEXTBACKGROUND(MAINBACK);
}

void put_row(int row, int index) {
  GOTOXY(1, row);
  WRITE(THING[index]);
}

std::string centred(std::string_view text, size_t width) {
  std::string line(text);
  while (line.size() < width) {
    line.push_back(' ');
    // Checked again so an odd gap stops at the width: "ab" to 5 gives " ab  ".
    if (line.size() < width) line.insert(line.begin(), ' ');
  }
  return line;
}
