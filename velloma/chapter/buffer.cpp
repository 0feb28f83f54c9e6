// The chapter buffer. THING holds up to 400 consecutive lines of INFILE; buffer line k is chapter
// line k + FILECOUNT - 400. INFILE always stands just after the last line the buffer read, so a
// forward move reads on sequentially. A backward move seeks to where its 300-line step began,
// found in an index recorded on the way forward, instead of reading from the top again.
// End and the search do not read their way through the chapter line by line: they walk over its
// bytes (platform/line_scan.h), recording the same index, and the buffer is then loaded just as
// the line-by-line walk would have left it (buffer_place).
#include "velloma/chapter/buffer.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/line_scan.h"
#include "velloma/chapter/book.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

pstring<80> THING[buffer_lines + 1];
int16_t DC = 0, LIMIT = 0, REDUCE = 0;
int64_t FILECOUNT = 0;
bool MORE = false, LESS = false;

namespace {

constexpr int16_t no_limit = 30000;  // LIMIT while the chapter's end lies beyond the buffer
constexpr int step_lines = 300;      // lines by which the buffer moves

// Chapter lines taken from INFILE since its first line: the number of the next line, less one.
int64_t lines_read = 0;
// step_starts[j]: file offset of chapter line 300 j + 1, recorded as the reads pass it.
std::vector<int64_t> step_starts;
std::string line_scratch;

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

line_walk recording_walk() {
  line_walk walk;
  walk.mark_every = step_lines;
  walk.marks = &step_starts;
  return walk;
}

}  // namespace

line_walk buffer_walk_from_start() {
  return recording_walk();
}

line_walk buffer_walk_from_here() {
  line_walk walk = recording_walk();
  walk.offset = file_tell(INFILE);
  walk.lines = lines_read;
  return walk;
}

walk_stop buffer_walk_on(line_walk& walk) {
  device_fault fault;
  return line_walk_on(INFILE, walk, std::numeric_limits<int64_t>::max(), fault);
}

// The walk moves at chapter lines 376, 676, ...: the last move but one is loaded, and the last
// made as that walk makes it, for it may find the chapter's end.
void buffer_place(int64_t line, bool discard) {
  const int64_t moves = line > buffer_forward_edge ? (line - 76) / step_lines : 0;
  const int64_t loaded = moves > 0 ? moves - 1 : 0;
  chapter_load(loaded);
  DC = static_cast<int16_t>(line - loaded * step_lines);
  if (DC > buffer_forward_edge) move_forward(discard);
}

bool buffer_last_lines(int count) {
  int found = count;
  int64_t start = 0;
  device_fault fault;
  if (!line_starts_back(INFILE, found, start, fault) || found < count) return false;
  file_seek(INFILE, start, fault);
  for (int k = 1; k <= count; ++k) {
    file_read_line(INFILE, line_scratch, pstring<80>::capacity, fault);
    THING[k].text.swap(line_scratch);
  }
  return true;
}

void buffer_reset() {
  for (auto& line : THING) line = "";
  DC = LIMIT = REDUCE = 0;
  FILECOUNT = 0;
  MORE = LESS = false;
  lines_read = 0;
  step_starts.clear();
  line_scratch.clear();
}

void buffer_file_restore() {
  chapter_seek(lines_read);
}

void put_row(int row, int index) {
  GOTOXY(1, row);
  WRITE(THING[index]);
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
