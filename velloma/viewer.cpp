// The chapter viewer. The buffer THING holds up to 400 consecutive lines of INFILE; buffer line k
// is chapter line k + FILECOUNT - 400. INFILE always stands just after the last line the buffer
// read, so a forward move reads on sequentially. A backward move seeks to where its 300-line step
// began, found in an index recorded on the way forward, instead of reading from the top again.
// The text area is rows 1-24 in the reading colours; the status bar is row 25.
#include "velloma/viewer.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "velloma/crt.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/print.h"
#include "velloma/reader.h"
#include "velloma/search.h"

pstring<80> THING[buffer_lines + 1];
int16_t DC = 0, LIMIT = 0, REDUCE = 0, AMOUNT = 0;
int64_t FILECOUNT = 0;
bool MORE = false, LESS = false;

namespace {

constexpr int16_t no_limit = 30000;  // LIMIT while the chapter's end lies beyond the buffer
constexpr int step_lines = 300;      // lines by which the buffer moves
constexpr int text_rows = 24;

const char status_text[] =
    "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit. ";
const char loading_text[] = "                      Loading file, please wait one moment";

// Chapter lines taken from INFILE since its first line: the number of the next line, less one.
int64_t lines_read = 0;
// step_starts[j]: file offset of chapter line 300 j + 1, recorded as the reads pass it.
std::vector<int64_t> step_starts;
std::string line_scratch;
// A printer failure to show on the status bar until the next key.
std::string status_notice;
bool status_notice_shown = false;

// The next chapter line into `line` (cut to its capacity); false at the end of the file. A read
// error ends the chapter there: the buffer keeps what was read before it.
bool chapter_read(pstring<80>* line) {
  if (lines_read % step_lines == 0 &&
      static_cast<int64_t>(step_starts.size()) == lines_read / step_lines)
    step_starts.push_back(file_tell(INFILE));
  device_fault fault;
  // Only what a buffer line holds is kept; the rest of a longer line is read past.
  if (file_read_line(INFILE, line_scratch, pstring<80>::capacity, fault) != read_result::line)
    return false;
  // Swapped in rather than copied: a long chapter is read at the speed of the file scan.
  if (line) line->text.swap(line_scratch);
  ++lines_read;
  return true;
}

// Puts INFILE before chapter line n + 1, through the nearest recorded step at or before it.
void chapter_seek(int64_t n) {
  int64_t step = n / step_lines;
  if (step >= static_cast<int64_t>(step_starts.size()))
    step = static_cast<int64_t>(step_starts.size()) - 1;
  device_fault fault;
  if (step < 0) {
    file_seek(INFILE, 0, fault);
    lines_read = 0;
  } else {
    file_seek(INFILE, step_starts[static_cast<size_t>(step)], fault);
    lines_read = step * step_lines;
  }
  while (lines_read < n && chapter_read(nullptr)) {
  }
}

char raised(int code) {
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<char>(code);
}

void reading_colours() {
  TEXTCOLOR(MAINTEXT);
  TEXTBACKGROUND(MAINBACK);
}

int wrapped(int colour) {
  if (colour > 15) return 0;
  if (colour < 0) return 15;
  return colour;
}

// Writes buffer line `index` on row `row` of the current window. Each row is placed by itself,
// so a full-width line never pushes the next one down.
void put_row(int row, int index) {
  GOTOXY(1, row);
  WRITE(THING[index]);
}

// True when screen row `row` shows exactly buffer line `index` in the reading colours.
bool row_shows(int row, int index) {
  uint8_t attr = static_cast<uint8_t>((MAINTEXT & 0x0F) | ((MAINBACK & 0x07) << 4));
  const std::string& text = THING[index].str();
  for (int col = 1; col <= screen_cols; ++col) {
    const screen_cell& cell = screen_cell_at(row, col);
    uint8_t ch = col <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[col - 1]) : ' ';
    if (cell.ch != ch || cell.attr != attr) return false;
  }
  return true;
}

// When the text area shows the wanted screen moved up or down by a few lines, scrolls it by that
// much and writes only the new rows: the same picture, and the terminal can scroll instead of
// redrawing. True when done that way.
bool scroll_into_place(int top_index) {
  for (int shift = 0; shift < text_rows; ++shift) {
    bool fits = true;
    for (int row = shift + 1; row <= text_rows && fits; ++row)
      fits = row_shows(row, top_index + row - shift - 1);
    if (!fits) continue;
    if (shift == 0) {  // already there: only the cursor goes back after the bottom line
      put_row(text_rows, top_index + text_rows - 1);
      return true;
    }
    GOTOXY(1, text_rows);
    for (int i = 0; i < shift; ++i) screen_line_end();
    for (int row = text_rows - shift + 1; row <= text_rows; ++row)
      put_row(row, top_index + row - 1);
    return true;
  }
  // The wanted screen is the one shown moved down (Up, PgUp): the rows shown move down.
  for (int shift = 1; shift < text_rows; ++shift) {
    bool fits = true;
    for (int row = 1; row <= text_rows - shift && fits; ++row)
      fits = row_shows(row, top_index + row + shift - 1);
    if (!fits) continue;
    screen_scroll_down(shift);
    for (int row = 1; row <= shift; ++row) put_row(row, top_index + row - 1);
    put_row(text_rows, top_index + text_rows - 1);  // the cursor after the bottom line
    return true;
  }
  return false;
}

void show_status_notice() {
  WINDOW(1, 25, 80, 25);
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(std::string_view(status_notice).substr(0, screen_cols));
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
  status_notice_shown = true;
}

}  // namespace

void viewer_status_notice(std::string_view text) {
  status_notice = text;
}

void viewer_file_restore() {
  chapter_seek(lines_read);
}

int viewer_read_whole_key() {
  int key = READKEY();
  if (key == 0) READKEY();  // a function key's scan code would otherwise act in the viewer
  return key;
}

void WAIT() {
  WINDOW(1, 25, 80, 25);
  TEXTCOLOR(WINTEXT + 128);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(loading_text);
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
}

void MENUBAR() {
  WINBACK = static_cast<int16_t>(wrapped(WINBACK));
  WINTEXT = static_cast<int16_t>(wrapped(WINTEXT));
  WINDOW(1, 25, 80, 25);
  TEXTCOLOR(WINTEXT);
  TEXTBACKGROUND(WINBACK);
  CLRSCR();
  WRITE(status_text);
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
}

void GETFIRST() {
  WAIT();
  LIMIT = no_limit;
  LESS = false;
  DC = 0;
  step_starts.clear();
  chapter_seek(0);
  for (;;) {
    if (!chapter_read(&THING[DC + 1])) {
      LIMIT = DC;
      FILECOUNT = DC;
      MORE = false;
      MENUBAR();
      return;
    }
    ++DC;
    if (DC == text_rows && FIRSTTIME) FIRSTDISPLAY();
    if (DC >= buffer_lines) {
      MORE = true;
      FILECOUNT = DC;
      MENUBAR();
      return;
    }
  }
}

void FIRSTDISPLAY() {
  SOUNDUP();
  FIRSTTIME = false;
  WINDOW(1, 1, 80, text_rows);
  reading_colours();
  CLRSCR();
  for (int row = 1; row <= text_rows; ++row) put_row(row, row);
}

void GETMORE() {
  if (!MORE) return;
  LESS = true;
  DC = static_cast<int16_t>(DC - step_lines);
  FILECOUNT += step_lines;
  for (int k = 1; k <= buffer_lines - step_lines; ++k) THING[k] = THING[k + step_lines].str();
  for (int k = buffer_lines - step_lines + 1; k <= buffer_lines; ++k) {
    if (!chapter_read(&THING[k])) {
      MORE = false;
      LIMIT = static_cast<int16_t>(k - 1);
      MENUBAR();
      key_discard();
      return;
    }
  }
  MORE = true;
  key_discard();
}

void GETLESS() {
  if (!LESS) return;
  MORE = true;
  int64_t before = FILECOUNT - buffer_lines;
  if (before > step_lines) {
    REDUCE = step_lines;
    LESS = true;
  } else {
    REDUCE = static_cast<int16_t>(before);
    LESS = false;
  }
  before -= REDUCE;
  chapter_seek(before);
  // These lines exist: the buffer passed over them on its way forward.
  for (int k = 1; k <= buffer_lines; ++k) chapter_read(&THING[k]);
  FILECOUNT = before + buffer_lines;
  DC = static_cast<int16_t>(DC + REDUCE);
  LIMIT = no_limit;
  key_discard();
}

void DOSOMETHING() {
  if (DC > LIMIT) DC = LIMIT;
  int left = 0, top = 0, right = 0, bottom = 0;
  screen_window_get(left, top, right, bottom);
  if (left != 1 || top != 1 || right != screen_cols || bottom != text_rows)
    WINDOW(1, 1, 80, text_rows);  // the text area, whatever window the last dialogue left
  if (DC >= text_rows && scroll_into_place(DC - text_rows + 1)) return;
  // Every row is written whole, blanks included, rather than cleared first: the picture is that
  // of a cleared text area, and the terminal is sent only the cells that changed.
  int first = DC > text_rows - 1 ? DC - text_rows + 1 : 1;
  for (int row = 1; row <= text_rows; ++row) {
    int index = first + row - 1;
    std::string_view text = index <= DC ? std::string_view(THING[index]) : std::string_view();
    GOTOXY(1, row);
    WRITE(text);
    if (text.size() < screen_cols) WRITE(std::string(screen_cols - text.size(), ' '));
  }
  // The cursor stands after the bottom line drawn, as if the lines had been written one by one.
  if (DC <= 0) {
    GOTOXY(1, 1);
  } else if (THING[DC].size() < screen_cols) {
    GOTOXY(static_cast<int>(THING[DC].size()) + 1, DC - first + 1);
  } else {
    put_row(DC - first + 1, DC);
  }
}

void FIRSTINFO() {
  GETFIRST();
  MENUBAR();
  DC = LIMIT > text_rows - 1 ? text_rows : LIMIT;
  DISPLAY();
  SOUNDDOWN();
}

void DISPLAY() {
  if (LIMIT < text_rows) {
    TWINKLE();
    DOSOMETHING();
  }
  if (LIMIT > text_rows - 1) {
    DC = text_rows;
    TWINKLE();
    DOSOMETHING();
  }
  while (U != 27) {
    if (!status_notice.empty()) show_status_notice();
    U = raised(READKEY());
    if (status_notice_shown) {
      status_notice.clear();
      status_notice_shown = false;
      MENUBAR();
    }
    PINK();
    if (U == 'P') {
      PRINTIT();
      U = '~';
    }
    if (U == 'S') SEARCH();
    if (U == 'Q') return;
    if (U == 'T') MUSICON = !MUSICON;
    if (U == 5) U = 72;   // Ctrl-E: Up
    if (U == 24) U = 80;  // Ctrl-X: Down
    if (U == 18) U = 73;  // Ctrl-R: PgUp
    if (U == 11) {        // Ctrl-K X: leave the chapter
      U = raised(READKEY());
      if (U == 24 || U == 'X') U = 27;
    }
    if (U == 17) {  // Ctrl-Q R, C, F: Home, End, search
      U = raised(READKEY());
      if (U == 18 || U == 'R') U = 71;
      if (U == 3 || U == 'C') U = 79;
      if (U == 6 || U == 'F') SEARCH();
    }
    if (U == 0) {
      U = static_cast<char>(READKEY());
      switch (U) {
        case 59:
          HELP();
          break;
        case 75:
        case 61:
          --MAINBACK;
          break;
        case 77:
        case 62:
          ++MAINBACK;
          break;
        case 63:
          --MAINTEXT;
          break;
        case 64:
          ++MAINTEXT;
          break;
        case 65:
          --WINBACK;
          MENUBAR();
          break;
        case 66:
          ++WINBACK;
          MENUBAR();
          break;
        case 67:
          --WINTEXT;
          MENUBAR();
          break;
        case 68:
          ++WINTEXT;
          MENUBAR();
          break;
        default:
          break;
      }
    }
    MAINTEXT = static_cast<int16_t>(wrapped(MAINTEXT));
    MAINBACK = static_cast<int16_t>(wrapped(MAINBACK));
    reading_colours();
    switch (U) {
      case 72:
        if (DC > text_rows) --DC;
        break;
      case 80:
        if (DC < LIMIT) ++DC;
        break;
      case 81:
        DC = static_cast<int16_t>(DC + 23 < LIMIT ? DC + 23 : LIMIT);
        break;
      case 73:
        DC = static_cast<int16_t>(DC > 47 ? DC - 23 : text_rows);
        break;
      case 71:
        GETFIRST();
        DC = text_rows;
        break;
      case 79:
        WAIT();
        while (DC < LIMIT) {
          ++DC;
          if (DC > 375) GETMORE();
        }
        MENUBAR();
        break;
      default:
        break;
    }
    if (U >= '1' && U <= '9') AUTOMATIC();
    if (U == 74) HELP();  // J
    DOSOMETHING();
    if (DC > 375) {
      WAIT();
      GETMORE();
      MENUBAR();
    }
    if (DC < 25) {
      WAIT();
      GETLESS();
      MENUBAR();
    }
  }
}

void AUTOMATIC() {
  static const int16_t amounts[] = {500, 250, 120, 60, 30, 15, 8, 4, 2};
  while (U >= '1' && U <= '9') {
    AMOUNT = amounts[U - '1'];
    AUTO2();
  }
  U = '~';
}

void AUTO2() {
  while (!KEYPRESSED()) {
    ++DC;
    if (DC > 375) {
      WAIT();
      GETMORE();
      MENUBAR();
    }
    PINK();
    DOSOMETHING();
    for (int i = 0; i < 10; ++i) {
      DELAY(AMOUNT);
      if (KEYPRESSED()) return;
    }
  }
  U = raised(READKEY());
  if (U == 0) U = raised(READKEY());
}
