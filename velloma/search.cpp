// The search walks the chapter buffer from the chapter's first line, moving the buffer forward
// as it goes; DC is the line being searched. A hit fills the whole screen: up to ten lines
// above the matching line, the line itself in swapped colours, the lines after it down to row
// 24, and the prompt on row 25.
#include "velloma/search.h"

#include <string>

#include "platform/keyboard.h"
#include "velloma/crt.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/viewer.h"

pstring<70> SEARCHSTR;
int16_t HOLD = 0, D = 0, START = 0, STOP = 0;
bool FOUND = false;
char CAPITALELEMENT = 0;

namespace {

char raised(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - ('a' - 'A')) : ch;
}

void reading_colours() {
  TEXTCOLOR(MAINTEXT);
  TEXTBACKGROUND(MAINBACK);
}

void box_colours() {
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
}

// Line `index` on row `row` of the whole-screen window; rows are placed one by one, so a
// full-width line takes one row.
void put_row(int row, int index) {
  GOTOXY(1, row);
  WRITE(THING[index]);
}

// Shows the hit in line DC and waits for the answer; false when the user ends the search.
bool show_hit() {
  TWINKLE();
  START = static_cast<int16_t>(DC - 10 < 1 ? 1 : DC - 10);
  WINDOW(1, 1, 80, 25);
  reading_colours();
  CLRSCR();
  int row = 1;
  for (int index = START; index < DC; ++index) put_row(row++, index);
  TEXTCOLOR(MAINBACK);
  TEXTBACKGROUND(MAINTEXT);
  put_row(row++, DC);
  reading_colours();
  // `row` is where the cursor stands after the highlighted line's line end.
  STOP = static_cast<int16_t>(24 - row);
  if (DC + STOP > LIMIT) STOP = static_cast<int16_t>(LIMIT - DC - 1);
  if (STOP >= 0) {
    for (int index = DC + 1; index <= DC + STOP; ++index) put_row(row++, index);
    ++STOP;
    put_row(row, DC + STOP);
  } else {
    STOP = 0;
  }

  WINDOW(1, 25, 80, 25);
  box_colours();
  CLRSCR();
  GOTOXY(9, 1);
  WRITE("Press [");
  TEXTCOLOR(WINTEXT + 128);
  WRITE("Enter");
  TEXTCOLOR(WINTEXT);
  WRITE("] to continue search. Press ");
  TEXTCOLOR(WINTEXT + 128);
  WRITE("any other key");
  TEXTCOLOR(WINTEXT);
  WRITE(" to cancel.");
  WINDOW(1, 1, 80, 24);
  reading_colours();

  key_discard();
  U = '~';
  U = static_cast<char>(viewer_read_whole_key());
  if (U == 13) return true;
  DC = static_cast<int16_t>(DC + STOP);
  MENUBAR();
  return false;
}

}  // namespace

void SUBSEARCH() {
  FOUND = true;
  D = 1;
  const std::string& line = THING[DC].str();
  int p = HOLD;
  while (D < static_cast<int>(SEARCHSTR.size())) {
    ++D;
    ++p;
    if (p > static_cast<int>(line.size()) || SEARCHSTR.str()[D - 1] != raised(line[p - 1])) {
      FOUND = false;
      return;
    }
  }
}

void CHECKFORMATCH() {
  DC = 1;
  while (DC <= LIMIT) {
    // The line is looked up again after each hit: the buffer does not move meanwhile.
    for (HOLD = 1; HOLD <= static_cast<int>(THING[DC].size()); ++HOLD) {
      CAPITALELEMENT = raised(THING[DC].str()[HOLD - 1]);
      // An empty search text has no first character, and matches nowhere.
      if (!SEARCHSTR.empty() && CAPITALELEMENT == SEARCHSTR.str()[0]) {
        SUBSEARCH();
        if (FOUND && !show_hit()) return;
      }
    }
    ++DC;
    if (DC > 375) GETMORE();
  }

  CLRSCR();
  WINDOW(1, 25, 80, 25);
  box_colours();
  CLRSCR();
  WRITE("     Nothing found.                               Press any key to continue.");
  SOUNDDOWN();
  WINDOW(1, 1, 80, 24);
  reading_colours();
  viewer_read_whole_key();
  SOUNDDOWN();
  SOUNDUP();
  MENUBAR();
}

void SEARCH() {
  GETFIRST();
  DC = 1;
  FOUND = false;
  CLRSCR();
  WHOLEBOX(10, 5, 60, 2);
  TEXTWINDOW(10, 5, 60, 2);
  CENTERTEXT(1, "What are you looking for? ");
  GOTOXY(1, 2);
  std::string typed;
  if (!key_read_line(typed, SEARCHSTR.capacity)) {
    // Ctrl-C takes back the question: the viewer goes on at the chapter's start.
    DC = static_cast<int16_t>(LIMIT > 23 ? 24 : LIMIT);
    WINDOW(1, 1, 80, 24);
    reading_colours();
    MENUBAR();
    key_discard();
    U = '~';
    return;
  }
  for (char& ch : typed) ch = raised(ch);
  SEARCHSTR = typed;
  WHOLEWINDOW();
  CLRSCR();
  WAIT();
  CHECKFORMATCH();
  key_discard();
  U = '~';
}
