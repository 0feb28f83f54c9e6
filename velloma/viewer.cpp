// The chapter viewer. The buffer THING holds up to 400 consecutive lines of INFILE; buffer line k
// is chapter line k + FILECOUNT - 400. INFILE always stands just after the last line the buffer
// read, so a forward move reads on sequentially. A backward move seeks to where its 300-line step
// began, found in an index recorded on the way forward, instead of reading from the top again.
// End and the search do not read their way through the chapter line by line: they walk over its
// bytes (platform/line_scan.h), recording the same index, and then load the buffer just as the
// line-by-line walk would have left it (viewer_place).
// The text area is rows 1-24 in the reading colours; the status bar is row 25.
#include "velloma/viewer.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/line_scan.h"
#include "platform/screen.h"
#include "velloma/crt.h"
#include "velloma/helpers.h"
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

// Moves the buffer 300 lines forward (GETMORE); keys typed meanwhile are dropped when `discard`.
void move_forward(bool discard) {
  if (!MORE) return;
  LESS = true;
  DC = static_cast<int16_t>(DC - step_lines);
  FILECOUNT += step_lines;
  for (int k = 1; k <= buffer_lines - step_lines; ++k) THING[k] = THING[k + step_lines].str();
  for (int k = buffer_lines - step_lines + 1; k <= buffer_lines; ++k) {
    if (!chapter_read(&THING[k])) {
      MORE = false;
      LIMIT = static_cast<int16_t>(k - 1);
      for (int rest = k; rest <= buffer_lines; ++rest) THING[rest] = "";
      MENUBAR();
      if (discard) key_discard();
      return;
    }
  }
  MORE = true;
  if (discard) key_discard();
}

// Fills the buffer from chapter line 300 `step` + 1 on, with the state a walk forward reaching
// it leaves: what GETFIRST leaves for step 0, what GETMORE leaves after its step-th move.
void chapter_load(int64_t step) {
  chapter_seek(step * step_lines);
  int count = 0;
  while (count < buffer_lines && chapter_read(&THING[count + 1])) ++count;
  for (int rest = count + 1; rest <= buffer_lines; ++rest) THING[rest] = "";
  LESS = step > 0;
  MORE = count == buffer_lines;
  LIMIT = MORE ? no_limit : static_cast<int16_t>(count);
  FILECOUNT = step > 0 || MORE ? step * step_lines + buffer_lines : count;
}

// The buffer as the walk forward through the chapter, moving it each time DC passes line 375
// while lines follow the buffer, leaves it with DC on chapter line `line` (line 0: the empty
// chapter). The walk moves at chapter lines 376, 676, ...; the last move but one is loaded and
// the last made as that walk makes it, for it may find the chapter's end.
void chapter_place(int64_t line, bool discard) {
  const int64_t moves = line > buffer_forward_edge ? (line - 76) / step_lines : 0;
  const int64_t loaded = moves > 0 ? moves - 1 : 0;
  chapter_load(loaded);
  DC = static_cast<int16_t>(line - loaded * step_lines);
  if (DC > buffer_forward_edge) move_forward(discard);
}

// End on a chapter that goes on past the buffer: its last screen is read back from the file's
// end and shown at once; the chapter's lines are then counted at the speed of a scan, and the
// buffer loaded as the walk to the end leaves it, which shows the same screen (unless a code 26
// earlier in the file ends the chapter sooner). Keys typed before the screen was shown are
// dropped, as a move drops them; those typed after it wait. False when the last screen cannot
// be found from the end (a code 26 among the last lines): the walk then goes line by line.
bool end_from_the_file_end() {
  int count = text_rows;
  int64_t start = 0;
  device_fault fault;
  if (!line_starts_back(INFILE, count, start, fault) || count < text_rows) return false;
  line_walk walk;
  walk.offset = file_tell(INFILE);
  walk.lines = lines_read;
  walk.mark_every = step_lines;
  walk.marks = &step_starts;

  // The buffer's first lines hold the last screen until the buffer is loaded again.
  file_seek(INFILE, start, fault);
  for (int k = 1; k <= text_rows; ++k) {
    file_read_line(INFILE, line_scratch, pstring<80>::capacity, fault);
    THING[k].text.swap(line_scratch);
  }
  DC = LIMIT = text_rows;
  MENUBAR();
  DOSOMETHING();  // the cursor after the bottom line, as the viewer leaves it
  key_discard();
  screen_show();

  line_walk_on(INFILE, walk, std::numeric_limits<int64_t>::max(), fault);  // a fault ends it
  chapter_place(walk.lines, false);
  return true;
}

int wrapped(int colour) {
  if (colour > 15) return 0;
  if (colour < 0) return 15;
  return colour;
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

// ---- the keys of the viewer ---------------------------------------------------------------------
// DISPLAY reads each key into U, a to z raised, and looks it up in these tables in this order:
// the command letters; the control keys, turned into the keys they stand for; the function and
// cursor keys (a 0, then the scan code in U); the moves. A letter whose code is that of a move
// moves as it does: H (72) is Up, I (73) PgUp, G (71) Home, O (79) End.

// A key and what it does.
struct viewer_key {
  int code;
  void (*action)();
};

// A control key that stands for another key.
struct key_alias {
  int code;
  char means;
};

// A key that reads a second key, as the editors of the time had them.
struct key_prefix {
  int code;
  void (*second_key)();
};

constexpr int ctrl(char letter) {
  return letter - '@';
}

void print_chapter() {
  PRINTIT();
  U = '~';
}
void sound_on_off() {
  MUSICON = !MUSICON;
}
void reading_back_down() {
  --MAINBACK;
}
void reading_back_up() {
  ++MAINBACK;
}
void reading_text_down() {
  --MAINTEXT;
}
void reading_text_up() {
  ++MAINTEXT;
}
void bar_back_down() {
  --WINBACK;
  MENUBAR();
}
void bar_back_up() {
  ++WINBACK;
  MENUBAR();
}
void bar_reading_text_down() {
  --WINTEXT;
  MENUBAR();
}
void bar_reading_text_up() {
  ++WINTEXT;
  MENUBAR();
}
void line_up() {
  if (DC > text_rows) --DC;
}
void line_down() {
  if (DC < LIMIT) ++DC;
}
void page_down() {
  DC = static_cast<int16_t>(DC + 23 < LIMIT ? DC + 23 : LIMIT);
}
void page_up() {
  DC = static_cast<int16_t>(DC > 47 ? DC - 23 : text_rows);
}
void chapter_start() {
  GETFIRST();
  DC = text_rows;
}
void chapter_end() {
  WAIT();
  if (!MORE || !end_from_the_file_end()) {
    while (DC < LIMIT) {
      ++DC;
      if (DC > buffer_forward_edge) GETMORE();
    }
  }
  MENUBAR();
}
// Ctrl-K X (or Ctrl-K Ctrl-X) leaves the chapter.
void ctrl_k_second_key() {
  U = raised(READKEY());
  if (U == ctrl('X') || U == 'X') U = key_esc;
}
// Ctrl-Q R and Ctrl-Q C go to the chapter's start and end, Ctrl-Q F searches (each letter also
// with Ctrl).
void ctrl_q_second_key() {
  U = raised(READKEY());
  if (U == ctrl('R') || U == 'R') U = scan_home;
  if (U == ctrl('C') || U == 'C') U = scan_end;
  if (U == ctrl('F') || U == 'F') SEARCH();
}

// P prints, S searches, T switches the sound off and on; Q, leaving, is DISPLAY's own.
const viewer_key command_keys[] = {
    {'P', print_chapter},
    {'S', SEARCH},
    {'T', sound_on_off},
};
const key_alias control_keys[] = {
    {ctrl('E'), scan_up},
    {ctrl('X'), scan_down},
    {ctrl('R'), scan_pgup},
};
const key_prefix prefix_keys[] = {
    {ctrl('K'), ctrl_k_second_key},
    {ctrl('Q'), ctrl_q_second_key},
};
// F1 the help; Left, Right and F3 to F10 step a colour to the next or previous of the 16, for
// the rest of the run: the text's background, the text, the status bar's background and text.
const viewer_key function_keys[] = {
    {scan_f1, HELP},
    {scan_left, reading_back_down},
    {scan_f3, reading_back_down},
    {scan_right, reading_back_up},
    {scan_f4, reading_back_up},
    {scan_f5, reading_text_down},
    {scan_f6, reading_text_up},
    {scan_f7, bar_back_down},
    {scan_f8, bar_back_up},
    {scan_f9, bar_reading_text_down},
    {scan_f10, bar_reading_text_up},
};
const viewer_key move_keys[] = {
    {scan_up, line_up},   {scan_down, line_down},     {scan_pgdn, page_down},
    {scan_pgup, page_up}, {scan_home, chapter_start}, {scan_end, chapter_end},
};

// Runs the action of the key in U, if the table has it.
template <size_t N>
void run_key(const viewer_key (&table)[N]) {
  for (const viewer_key& key : table) {
    if (U == key.code) {
      key.action();
      return;
    }
  }
}

// The next key into U, raised, with its click; a printer notice on the status bar stays there
// until this key.
void read_viewer_key() {
  if (!status_notice.empty()) show_status_notice();
  U = raised(READKEY());
  if (status_notice_shown) {
    status_notice.clear();
    status_notice_shown = false;
    MENUBAR();
  }
  PINK();
}

}  // namespace

void viewer_reset() {
  for (auto& line : THING) line = "";
  DC = LIMIT = REDUCE = AMOUNT = 0;
  FILECOUNT = 0;
  MORE = LESS = false;
  lines_read = 0;
  step_starts.clear();
  line_scratch.clear();
  status_notice.clear();
  status_notice_shown = false;
}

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
  move_forward(true);
}

line_walk viewer_chapter_walk() {
  line_walk walk;
  walk.mark_every = step_lines;
  walk.marks = &step_starts;
  return walk;
}

walk_stop viewer_walk_on(line_walk& walk) {
  device_fault fault;
  return line_walk_on(INFILE, walk, std::numeric_limits<int64_t>::max(), fault);
}

void viewer_place(int64_t line) {
  chapter_place(line, true);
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
  while (U != key_esc) {
    read_viewer_key();
    run_key(command_keys);
    if (U == 'Q') return;
    for (const key_alias& alias : control_keys)
      if (U == alias.code) U = alias.means;
    for (const key_prefix& prefix : prefix_keys)
      if (U == prefix.code) prefix.second_key();
    if (U == 0) {
      U = static_cast<char>(READKEY());
      run_key(function_keys);
    }
    MAINTEXT = static_cast<int16_t>(wrapped(MAINTEXT));
    MAINBACK = static_cast<int16_t>(wrapped(MAINBACK));
    reading_colours();
    run_key(move_keys);
    if (U >= '1' && U <= '9') AUTOMATIC();
    if (U == 'J') HELP();
    DOSOMETHING();
    if (DC > buffer_forward_edge) {
      WAIT();
      GETMORE();
      MENUBAR();
    }
    if (DC < buffer_backward_edge) {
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
    if (DC > buffer_forward_edge) {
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
