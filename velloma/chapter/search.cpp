// The search walks the chapter from its first line to each line that holds the text, passing
// over the bytes between, and places the buffer there as a walk line by line would have moved
// it; DC is the line being searched. A hit fills the whole screen: up to ten lines
// above the matching line, the line itself in swapped colours, the lines after it down to row
// 24, and the prompt on row 25.
#include "velloma/chapter/search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "velloma/chapter/buffer.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/toolkit/crt.h"
#include "velloma/toolkit/helpers.h"

pstring<70> SEARCHSTR;
int16_t HOLD = 0, D = 0, START = 0, STOP = 0;
bool FOUND = false;
char CAPITALELEMENT = 0;

namespace {

char lowered(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch;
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
  FIX();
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
  U = static_cast<char>(read_whole_key());
  if (U == key_enter) return true;
  DC = static_cast<int16_t>(DC + STOP);
  MENUBAR();
  return false;
}

// Bytes of manual text from the most to the least common; a byte not listed is rarer still.
constexpr std::string_view common_bytes = " ETAOINSRHLDCUMFPGWYB,.VK-XJQZ";

// The place in the text of its rarest byte: the search looks for that one with memchr and
// compares the whole text only where it stands, so most lines cost one or two memchr calls.
size_t rarest_place(const std::string& text) {
  size_t best = 0, best_rank = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t rank = std::min(common_bytes.find(text[i]), common_bytes.size());
    if (i == 0 || rank > best_rank) {
      best = i;
      best_rank = rank;
    }
  }
  return best;
}

// True when the text stands at `at`, each a to z of the line raised first.
bool text_at(const char* at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (raised(at[i]) != text[i]) return false;
  return true;
}

const char* find_byte(const char* from, const char* to, char ch) {
  return from < to ? static_cast<const char*>(std::memchr(from, ch, static_cast<size_t>(to - from)))
                   : nullptr;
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

namespace {

// The places of the text in buffer line DC, from left to right, each shown on the hit screen;
// false when the user ends the search at one. `rare` is the place in the text of its rarest byte.
bool search_line(const std::string& text, size_t rare) {
  const size_t m = text.size();
  // The rare byte as it may stand in a line: a letter in either case.
  const char forms[2] = {text[rare], lowered(text[rare])};
  const int form_count = forms[1] != forms[0] ? 2 : 1;
  // The buffer does not move while a hit is shown, so `line` holds on.
  const std::string& line = THING[DC].str();
  if (line.size() < m) return true;
  const char* data = line.data();
  // The rare byte of a match stands in [from, to).
  const char* from = data + rare;
  const char* to = data + (line.size() - m) + rare + 1;
  const char* next[2] = {find_byte(from, to, forms[0]),
                         form_count > 1 ? find_byte(from, to, forms[1]) : nullptr};
  while (next[0] != nullptr || next[1] != nullptr) {
    // Places in increasing order: the nearer of the two forms first.
    const int k = next[1] == nullptr || (next[0] != nullptr && next[0] < next[1]) ? 0 : 1;
    const char* at = next[k] - rare;
    next[k] = find_byte(next[k] + 1, to, forms[k]);
    if (!text_at(at, text)) continue;
    HOLD = static_cast<int16_t>(at - data + 1);
    CAPITALELEMENT = raised(*at);
    SUBSEARCH();
    if (FOUND && !show_hit()) return false;
  }
  return true;
}

}  // namespace

void CHECKFORMATCH() {
  DC = 1;
  const std::string& text = SEARCHSTR.str();
  // The walk passes over the chapter's bytes to each line that holds the text in what the
  // buffer keeps of it (its first 80 characters); the buffer is then placed as the walk line by
  // line would have left it, and the places in that line are shown one by one. An empty text
  // matches nowhere: the walk only counts the lines.
  line_walk walk = buffer_walk_from_start();
  walk.text = text;
  walk.within = pstring<80>::capacity;
  walk.rare_at = rarest_place(text);
  // A read error ends the walk, and the chapter for the search, where it stands.
  while (buffer_walk_on(walk) == walk_stop::found) {
    buffer_place(walk.lines, true);
    if (!search_line(text, walk.rare_at)) return;
  }
  // Past the chapter's last line, with the buffer holding its last part.
  buffer_place(walk.lines, true);
  DC = static_cast<int16_t>(LIMIT + 1);

  CLRSCR();
  WINDOW(1, 25, 80, 25);
  FIX();
  CLRSCR();
  WRITE("     Nothing found.                               Press any key to continue.");
  SOUNDDOWN();
  WINDOW(1, 1, 80, 24);
  reading_colours();
  read_whole_key();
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
