// The reader's program body: start-up values, the book configuration BOOK.CFG, the chapter menu
// and the one way out. All of it works on the program-wide state of reader.h and the toolkit.
#include "velloma/program/reader.h"

#include <algorithm>
#include <string>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "velloma/chapter/buffer.h"
#include "velloma/chapter/search.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"
#include "velloma/viewer/viewer.h"

pstring<34> TITLESTR[6];
uint8_t TITLELENGTH = 4, MAXLENGTH = 4, TOTAL = 0, PLACE = 3;
bool CENTER = false;

namespace {

constexpr const char* config_name = "book.cfg";
constexpr int title_lines = 5;
// The most of a BOOK.CFG line any of its strings can hold; the rest of a line is passed over.
constexpr size_t config_line_capacity = 255;

// The widest chapter name whose menu box still ends at column 80: the box of width w starts at
// column 40 + (40 - w) div 2 and its right edge stands 3 columns past the text.
constexpr int widest_menu_name = 35;

// The code the language runtime gave a failed disk read; the program ends with it.
constexpr int disk_read_error = 100;
// Without its book the reader has failed at its one job: a script or a menu entry must see it.
constexpr int book_missing = 1;

// The whole screen cleared to bright white on black, as the reader leaves it at its end.
void plain_screen() {
  WINDOW(1, 1, 80, 25);
  TEXTCOLOR(15);
  TEXTBACKGROUND(0);
  CLRSCR();
}

[[noreturn]] void config_read_failed(const device_fault& fault) {
  plain_screen();
  WRITELN();
  WRITELN("Runtime error " + std::to_string(disk_read_error) + ": disk read error in BOOK.CFG.");
  WRITELN(fault.reason);
  WRITELN("Press any key to return to DOS");
  READKEY();
  CLRSCR();
  platform_exit(disk_read_error);
}

// The next line of BOOK.CFG; past the end of the file every line reads as empty. The caller's
// string keeps as much as its capacity allows.
std::string next_config_line() {
  std::string line;
  device_fault fault;
  switch (file_read_line(INFILE, line, config_line_capacity, fault)) {
    case read_result::line:
      return line;
    case read_result::end:
      return {};
    case read_result::error:
      config_read_failed(fault);
  }
  return {};
}

void LENGTHEN(int i) {
  size_t width = static_cast<size_t>(MAXLENGTH) + 2;
  if (CENTER) {
    MENUSTR[i] = centred(MENUSTR[i], width);
  } else {
    std::string s = MENUSTR[i].str();
    s.resize(std::max(s.size(), width), ' ');
    MENUSTR[i] = s;
  }
}

void write_at(int col, int row, std::string_view text) {
  GOTOXY(col, row);
  WRITE(text);
}

void draw_instruction_box() {
  const std::string edge(35, '\xCD');
  write_at(3, 21, "\xC9" + edge + "\xBB");
  for (int row = 22; row <= 23; ++row) {
    write_at(3, row, "\xBA");
    write_at(39, row, "\xBA");
  }
  write_at(3, 24, "\xC8" + edge + "\xBC");
  write_at(5, 22, "Use arrow keys to select chapter,");
  write_at(5, 23, "  then press the [Enter] key.");
}

int floor_half(int n) {
  return n >= 0 ? n / 2 : -((-n + 1) / 2);
}

}  // namespace

void velloma_reset() {
  MAINTEXT = 0;
  MAINBACK = 15;
  WINTEXT = 15;
  WINBACK = 1;
  BORDER = 10;
  MUSICON = true;
  MC = 1;
  U = '~';
  for (auto& line : TITLESTR) line = "";
  for (auto& entry : MENUSTR) entry = "";
  for (auto& name : FILENAME) name = "";
  TITLELENGTH = 4;
  MAXLENGTH = 4;
  TOTAL = 0;
  PLACE = 3;
  CENTER = false;
  CC = 1;
  FIRSTTIME = true;
  TEMPSTR = "";
  file_abandon(INFILE);
  TEMP = 0;
  SOUNDCOUNT = 0;
  SEARCHSTR = "";
  HOLD = D = START = STOP = 0;
  FOUND = false;
  CAPITALELEMENT = 0;
  buffer_reset();
  status_bar_reset();
  AMOUNT = 0;
}

void velloma_body() {
  velloma_reset();
  GETCFG();
  ADDCFG();
  SOUNDUP();
  for (;;) {
    FIRSTTIME = true;
    MAINMENU();
    key_discard();
    U = '~';
  }
}

void GETCFG() {
  CC = 1;
  MAXLENGTH = 4;
  FILENAME[1] = config_name;
  CHECKFILE();

  for (int i = 1; i <= title_lines; ++i) TITLESTR[i] = next_config_line();
  TITLELENGTH = MAXLENGTH;
  for (int i = 1; i <= title_lines; ++i)
    if (TITLESTR[i].size() > TITLELENGTH) TITLELENGTH = static_cast<uint8_t>(TITLESTR[i].size());
  for (int i = 1; i <= title_lines; ++i) TITLESTR[i] = centred(TITLESTR[i], TITLELENGTH);

  TEMPSTR = next_config_line();
  if (TEMPSTR == "no sound") MUSICON = false;
  TEMPSTR = next_config_line();
  CENTER = TEMPSTR == "center";

  TOTAL = 0;
  for (int line = 1; line <= max_chapters; ++line) {
    TEMPSTR = next_config_line();
    if (TEMPSTR.empty()) continue;
    ++TOTAL;
    MENUSTR[TOTAL] = TEMPSTR;
    if (MENUSTR[TOTAL].size() > MAXLENGTH) MAXLENGTH = static_cast<uint8_t>(MENUSTR[TOTAL].size());
  }
  for (int i = 1; i <= TOTAL; ++i) FILENAME[i] = next_config_line();
}

void ADDCFG() {
  ++TOTAL;
  MENUSTR[TOTAL] = "QUIT";
  // Names too long for the screen are cut, so the menu box ends at column 80 at the latest.
  if (MAXLENGTH > widest_menu_name) MAXLENGTH = widest_menu_name;
  for (int i = 1; i <= TOTAL; ++i) {
    MENUSTR[i] = " " + MENUSTR[i].str().substr(0, MAXLENGTH) + " ";
    LENGTHEN(i);
  }
}

void MAINMENU() {
  WHOLEWINDOW();
  CLRSCR();
  draw_instruction_box();

  WHOLEBOX((40 - TITLELENGTH) / 2, 3, TITLELENGTH, 7);
  for (int i = 1; i <= title_lines; ++i) write_at(2, i + 1, TITLESTR[i]);

  PLACE = TOTAL < 20 ? 3 : 2;
  MENU(40 + floor_half(40 - MAXLENGTH), PLACE, MAXLENGTH, TOTAL);
  if (MC == TOTAL) EXITPROC();
  CC = MC;
  CHECKFILE();
  file_abandon(INFILE);
}

void CHECKFILE() {
  device_fault fault;
  const std::string name = FILENAME[CC].str();
  if (!file_open(INFILE, name, file_mode::read, fault)) {
    WHOLEWINDOW();
    CLRSCR();
    WRITELN("CANNOT READ FILE: " + name);
    WRITELN();
    WRITELN("Perhaps it is missing or misplaced.");
    if (name != config_name) {
      WRITELN("Press any key to return to menu.");
      WRITELN();
      READKEY();
      U = '~';
      CLRSCR();
      return;
    }
    plain_screen();
    WRITELN();
    WRITELN("Cannot find file BOOK.CFG, which is essential.");
    WRITELN("Press any key to return to DOS");
    READKEY();
    EXITPROC(book_missing);
  }
  if (name != config_name) {
    FIRSTTIME = true;
    FIRSTINFO();
  }
}

void EXITPROC(int code) {
  file_abandon(INFILE);
  SOUNDDOWN();
  plain_screen();
  platform_exit(code);
}
