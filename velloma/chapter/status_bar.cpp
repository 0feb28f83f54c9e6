/*
 * Draws the status bar on row 25, each time by narrowing the window to that row, clearing it in
 * the box colours and then giving the text area and reading colours back to the caller. A waiting
 * notice is held in one string, so a newer one replaces it.
 */
#include "velloma/chapter/status_bar.h"

#include <string>

#include "platform/screen.h"
#include "velloma/menumake/menumake.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

namespace {

const char status_text[] =
    "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit. ";
const char loading_text[] = "                      Loading file, please wait one moment";

// A printer failure to show on the status bar until the next key.
std::string notice;

}  // namespace

void status_bar_reset() {
  notice.clear();
}

void status_bar_notice(std::string_view text) {
  notice = text;
}

bool status_bar_show_notice() {
  if (notice.empty()) return false;
  WINDOW(1, 25, 80, 25);
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(std::string_view(notice).substr(0, screen_cols));
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
  // Emptied once drawn, so the next call returns false and the notice appears only once.
  notice.clear();
  return true;
}

void WAIT() {
  WINDOW(1, 25, 80, 25);
  // Adding 128 to a text colour makes it blink.
  TEXTCOLOR(WINTEXT + 128);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(loading_text);
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
}

void MENUBAR() {
  WINBACK = static_cast<int16_t>(wrapped_colour(WINBACK));
  WINTEXT = static_cast<int16_t>(wrapped_colour(WINTEXT));
  WINDOW(1, 25, 80, 25);
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(status_text);
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
}
