#include "platform/terminal_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

// An xterm's strings, written out as its terminfo entry gives them.
std::string num(int n) {
  return std::to_string(n);
}

frame_caps xterm_caps() {
  frame_caps caps;
  caps.clear = "\x1b[H\x1b[2J";
  caps.attrs_off = "\x1b(B\x1b[m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.reverse = "\x1b[7m";
  caps.hide_cursor = "\x1b[?25l";
  caps.show_cursor = "\x1b[?12l\x1b[?25h";
  caps.erase_to_end = "\x1b[K";
  caps.delete_line = "\x1b[M";
  caps.insert_line = "\x1b[L";
  caps.home = "\x1b[H";
  caps.back_colour_erase = true;
  caps.wrap_is_lazy = true;
  caps.colours = frame_colours::sixteen;
  caps.cursor_to = [](int r, int c) { return "\x1b[" + num(r + 1) + ";" + num(c + 1) + "H"; };
  caps.column_to = [](int c) { return "\x1b[" + num(c + 1) + "G"; };
  caps.right = [](int n) { return "\x1b[" + num(n) + "C"; };
  caps.scroll_region = [](int t, int b) { return "\x1b[" + num(t + 1) + ";" + num(b + 1) + "r"; };
  caps.delete_lines = [](int n) { return "\x1b[" + num(n) + "M"; };
  caps.insert_lines = [](int n) { return "\x1b[" + num(n) + "L"; };
  caps.text_colour = [](int c) {
    return c < 8 ? "\x1b[3" + num(c) + "m" : "\x1b[9" + num(c - 8) + "m";
  };
  caps.back_colour = [](int c) { return "\x1b[4" + num(c) + "m"; };
  for (int b = 0; b < 256; ++b) caps.glyphs[b] = std::string(1, b >= 32 && b < 127 ? char(b) : '?');
  return caps;
}

// A frame of blanks in `attr`, with `text` written at (row, col) in the same attribute.
struct frame_builder {
  frame_target target;
  explicit frame_builder(int attr = 0x07) {
    for (auto& row : target.cells)
      for (auto& cell : row) cell = frame_cell(screen_cell{' ', static_cast<uint8_t>(attr)});
  }
  frame_builder& text(int row, int col, const std::string& s, int attr = 0x07) {
    for (size_t i = 0; i < s.size(); ++i)
      target.cells[row][col + static_cast<int>(i)] =
          frame_cell(screen_cell{static_cast<uint8_t>(s[i]), static_cast<uint8_t>(attr)});
    return *this;
  }
  // Rows 1-24 hold `prefix` and a number counted from `first`; row 25 stays as it is.
  frame_builder& numbered(const std::string& prefix, int first, int attr = 0x07) {
    for (int r = 0; r < 24; ++r) text(r, 0, prefix + std::to_string(r + first), attr);
    return *this;
  }
  // The frame's hint: rows `top` to `bottom` (from 0) scrolled up by `lines`.
  frame_builder& scrolled(int top, int bottom, int lines) {
    target.scroll_top = top;
    target.scroll_bottom = bottom;
    target.scroll_lines = lines;
    return *this;
  }
};

// The terminal after a clear and a first frame, and the bytes of a second frame.
class FrameTest : public ::testing::Test {
 protected:
  frame_caps caps = xterm_caps();
  frame_state state;
  std::string first(const frame_target& target) {
    std::string out;
    frame_forget(state, screen_rows, screen_cols);
    frame_clear(caps, state, out);
    frame_encode(caps, state, target, out);
    return out;
  }
  std::string next(const frame_target& target) {
    std::string out;
    frame_encode(caps, state, target, out);
    return out;
  }
};

TEST_F(FrameTest, AFirstFrameClearsAndSendsOnlyWhatIsNotBlank) {
  frame_builder f;
  f.text(0, 0, "MAIN MENU").text(2, 4, "1 Run", 0x1F);
  EXPECT_EQ(first(f.target),
            "\x1b(B\x1b[m\x1b[37m\x1b[40m"  // plain grey on black
            "\x1b[1;25r\x1b[H\x1b[2J"       // the whole screen as the scroll region, clear
            "\x1b[?25l"                     // the cursor, in an unknown state
            "\x1b[1;1HMAIN MENU"
            "\x1b[3;5H\x1b[97m\x1b[44m1 Run");
}

TEST_F(FrameTest, AnUnchangedFrameSendsNothing) {
  frame_builder f;
  f.text(5, 5, "same", 0x4E);
  f.target.cursor_visible = true;
  f.target.cursor_row = 24;
  f.target.cursor_col = 10;
  first(f.target);
  EXPECT_EQ(next(f.target), "");
}

struct move_case {
  const char* name;
  int row1, col1;  // where the cursor stands after the first change ...
  int row2, col2;  // ... and the second change
  const char* bytes;
};

TEST_F(FrameTest, EachMoveIsTheShortestWay) {
  // "a" is written at (row1, col1) and "b" at (row2, col2); the bytes between them are the move.
  const move_case cases[] = {
      {"next cell", 3, 10, 3, 12, "a b"},  // the blank between is sent again
      {"further on the row", 3, 10, 3, 40, "a\x1b[41Gb"},
      {"next row's start", 3, 40, 4, 0, "a\r\nb"},
      {"next row, further on", 10, 40, 11, 5, "a\r\n\x1b[6Gb"},
      {"two rows down", 3, 40, 5, 0, "a\r\n\nb"},
      {"next row, same column", 3, 40, 4, 41, "a\nb"},
      {"far away", 3, 40, 20, 7, "a\x1b[21;8Hb"},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_builder blank;
    first(blank.target);
    frame_builder f;
    f.text(c.row1, c.col1, "a").text(c.row2, c.col2, "b");
    std::string bytes = next(f.target);
    std::string start = caps.cursor_to(c.row1, c.col1);
    ASSERT_EQ(bytes.substr(0, start.size()), start);
    EXPECT_EQ(bytes.substr(start.size()), c.bytes);
  }
}

TEST_F(FrameTest, AFullRowGoesOnWithCrLfAfterTheLastColumn) {
  frame_builder blank;
  first(blank.target);
  frame_builder f;
  f.text(3, 0, std::string(80, 'x')).text(4, 0, "y");
  EXPECT_EQ(next(f.target), "\x1b[4;1H" + std::string(80, 'x') + "\r\ny");
}

TEST_F(FrameTest, AttributesChangeOnlyWhereTheNextCellNeedsOthers) {
  frame_builder blank;
  first(blank.target);
  frame_builder f;
  f.text(0, 0, "ab", 0x07).text(0, 2, "cd", 0x0F).text(0, 4, "ef", 0x8F).text(0, 6, "gh", 0x0F);
  EXPECT_EQ(next(f.target),
            "\x1b[1;1Hab"
            "\x1b[97mcd"
            "\x1b[5mef"                       // blink added
            "\x1b(B\x1b[m\x1b[97m\x1b[40mgh"  // blink can only be turned off by a reset
  );
}

TEST_F(FrameTest, ARowEndThatBecameBlankIsErased) {
  frame_builder f;
  f.text(2, 0, "a long line of text that will be cut short");
  first(f.target);
  frame_builder g;
  g.text(2, 0, "a long");
  // The blank after "long" is there already.
  EXPECT_EQ(next(g.target), "\x1b[8G\x1b[K");
  // Erased blanks are what the frame wants: nothing is sent for them again.
  EXPECT_EQ(next(g.target), "");
}

TEST_F(FrameTest, ARowsBlankStartIsErasedUpToTheBlankBeforeItsText) {
  caps.erase_to_start = "\x1b[1K";
  frame_builder f;
  f.text(4, 0, "old text on the row");
  first(f.target);
  frame_builder g;
  g.text(4, 10, "new", 0x1F).text(4, 0, std::string(10, ' '), 0x1F);
  // The cursor stops on the last blank, so sending that blank again is the move to the text.
  // The rest of the old text is cleared with blanks: too few for a change of colours and an erase.
  EXPECT_EQ(next(g.target), "\x1b[10G\x1b[97m\x1b[44m\x1b[1K new\x1b[37m\x1b[40m      ");
}

TEST_F(FrameTest, AFewBlanksAreSentRatherThanErased) {
  frame_builder f;
  f.text(2, 0, "abcdef");
  first(f.target);
  frame_builder g;
  g.text(2, 0, "abcd");
  EXPECT_EQ(next(g.target), "\x1b[5G  ");
}

TEST_F(FrameTest, WithoutBackColourEraseBlanksAreSent) {
  caps.back_colour_erase = false;
  frame_builder f;
  f.text(0, 0, "x");
  std::string out = first(f.target);
  // The clear leaves the terminal's own colours, so every cell is sent once.
  EXPECT_EQ(out.substr(0, 42),
            "\x1b(B\x1b[m\x1b[1;25r\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[37m\x1b[40m");
  EXPECT_EQ(out.size(), 42 + 2000 + 24 * 2);  // then 2000 cells, CR LF between rows
  frame_builder g;
  g.text(0, 0, "xyz");
  EXPECT_EQ(next(g.target), "\x1b[1;2Hyz");
}

TEST_F(FrameTest, AScrolledWindowIsScrolledByTheTerminal) {
  // Rows 1-24 are a window of black on grey text above a status row; it scrolls by one.
  frame_builder f(0x70);
  f.numbered("line ", 1, 0x70);
  f.text(24, 0, "status", 0x1F);
  first(f.target);
  frame_builder g(0x70);
  g.numbered("line ", 2, 0x70);
  g.text(24, 0, "status", 0x1F);
  g.scrolled(0, 23, 1);
  // The rows above the status row become the scroll region, and a line is deleted at its top.
  EXPECT_EQ(next(g.target), "\x1b[1;24r\x1b[H\x1b[M\x1b[24;1Hline 25");
  g.target.scroll_lines = 0;
  EXPECT_EQ(next(g.target), "");

  // The region stays: the next scroll is a line feed on the bottom row, where the cursor is.
  frame_builder h(0x70);
  h.numbered("line ", 3, 0x70);
  h.text(24, 0, "status", 0x1F);
  h.scrolled(0, 23, 1);
  EXPECT_EQ(next(h.target), "\n\rline 26");
  // 23 rows at once: deleted at the region's top, shorter than 23 line feeds.
  frame_builder k(0x70);
  k.numbered("line ", 26, 0x70);
  k.text(24, 0, "status", 0x1F);
  k.scrolled(0, 23, 23);
  EXPECT_EQ(next(k.target).substr(0, 8), "\x1b[H\x1b[23M");

  // Another window needs the whole screen back first.
  frame_builder w(0x70);
  w.numbered("line ", 27, 0x70);
  w.text(24, 0, "status", 0x1F);
  w.text(23, 0, "line 50", 0x70);
  w.scrolled(0, 24, 1);
  EXPECT_EQ(next(w.target).substr(0, 13), "\x1b[1;25r\x1b[H\x1b[M");

  std::string out;
  frame_finish(caps, state, out);
  EXPECT_EQ(out.substr(0, 8), "\x1b(B\x1b[m") << "the region is the whole screen already";
}

TEST_F(FrameTest, LineFeedsMoveTheCursorOnlyWhereTheyDoNotScroll) {
  frame_builder f;
  f.numbered("r", 0);
  first(f.target);
  frame_builder g;
  g.numbered("r", 1);
  g.scrolled(0, 23, 1);
  next(g.target);  // rows 1-24 are the region now; the cursor is on row 24
  // From row 23 to row 25 a line feed would scroll at row 24: an absolute move instead.
  frame_builder h = g;
  h.target.scroll_lines = 0;
  h.text(22, 10, "a").text(24, 0, "b");
  EXPECT_EQ(next(h.target), "\x1b[23;11Ha\x1b[25;1Hb");
  // Within the region, above its bottom, line feeds still serve.
  frame_builder k = h;
  k.text(20, 10, "c").text(22, 11, "d");
  EXPECT_EQ(next(k.target), "\x1b[21;11Hc\n\nd");
}

TEST_F(FrameTest, FinishingPutsTheWholeScreenBackAsTheScrollRegion) {
  frame_builder f;
  f.numbered("r", 0);
  first(f.target);
  frame_builder g;
  g.numbered("r", 1);
  g.scrolled(0, 23, 1);
  g.target.cursor_visible = true;
  g.target.cursor_row = 10;
  g.target.cursor_col = 4;
  next(g.target);
  std::string out;
  frame_finish(caps, state, out);
  // Setting the region homes the cursor: it goes back to where the frame put it.
  EXPECT_EQ(out, "\x1b[1;25r\x1b[11;5H\x1b(B\x1b[m");
}

TEST_F(FrameTest, ATerminalThatWrapsAtOnceGetsTheWholeScreenBackAfterEachScroll) {
  caps.wrap_is_lazy = false;
  caps.delete_line.clear();
  caps.delete_lines = nullptr;
  frame_builder f;
  f.numbered("r", 0);
  first(f.target);
  frame_builder g;
  g.numbered("r", 1);
  g.text(23, 0, std::string(80, 'x'));
  g.scrolled(0, 23, 1);
  // Writing row 24's last column would scroll a region that ended there.
  EXPECT_EQ(next(g.target), "\x1b[1;24r\x1b[24;1H\n\x1b[1;25r\x1b[24;1H" + std::string(80, 'x'));
}

TEST_F(FrameTest, ARegionScrollsWhereLinesCannotBeInserted) {
  caps.delete_line.clear();
  caps.delete_lines = nullptr;
  frame_builder f;
  f.numbered("r", 0);
  first(f.target);
  frame_builder g;
  g.numbered("r", 2);
  g.scrolled(0, 23, 2);
  EXPECT_EQ(next(g.target), "\x1b[1;24r\x1b[24;1H\n\n\x1b[23;1Hr24\r\nr25");
}

TEST_F(FrameTest, AVisibleCursorIsHiddenOnlyForAFrameSentInPieces) {
  frame_builder f;
  f.target.cursor_visible = true;
  f.target.cursor_row = 24;
  f.target.cursor_col = 0;
  first(f.target);
  frame_builder g = f;
  g.text(24, 0, "ab");
  g.target.cursor_col = 2;
  EXPECT_EQ(next(g.target), "ab");

  caps.whole_frame_bytes = 4;
  frame_builder h = g;
  h.text(24, 0, "cdef");
  h.target.cursor_col = 4;
  EXPECT_EQ(next(h.target), "\x1b[?25l\rcdef\x1b[?12l\x1b[?25h");

  h.target.cursor_visible = false;
  EXPECT_EQ(next(h.target), "\x1b[?25l");
  EXPECT_EQ(next(h.target), "");
}

TEST_F(FrameTest, EightColoursShowBrightTextInBoldAndBlackOnBlackAsBlanks) {
  caps.colours = frame_colours::eight;
  frame_builder blank;
  first(blank.target);
  frame_builder f;
  f.text(0, 0, "A", 0x0E).text(0, 1, "B", 0x00);
  EXPECT_EQ(next(f.target), "\x1b[1;1H\x1b[1m\x1b[33mA\x1b(B\x1b[m\x1b[37m\x1b[40m ");
}

TEST_F(FrameTest, WithoutColoursALightBackgroundIsReverse) {
  caps.colours = frame_colours::none;
  frame_builder blank;
  first(blank.target);
  frame_builder f;
  f.text(0, 0, "A", 0x70).text(0, 1, "B", 0x07);
  EXPECT_EQ(next(f.target), "\x1b[1;1H\x1b[7mA\x1b(B\x1b[mB");
}

TEST_F(FrameTest, ATerminalThatWrapsAtOnceKeepsItsLastCellUndrawn) {
  caps.wrap_is_lazy = false;
  frame_builder blank;
  first(blank.target);
  frame_builder f;
  f.text(23, 79, "a").text(24, 0, "b").text(24, 79, "z");
  // After the last column the cursor is on the next row already.
  EXPECT_EQ(next(f.target), "\x1b[24;80Hab");
}

TEST_F(FrameTest, FinishingLeavesThePlainAttributes) {
  frame_builder f;
  f.text(0, 0, "x", 0x1E);
  first(f.target);
  std::string out;
  frame_finish(caps, state, out);
  EXPECT_EQ(out, "\x1b(B\x1b[m");
  out.clear();
  frame_finish(caps, state, out);
  EXPECT_EQ(out, "");
}

// ---- a model of the terminal, to check that frames show what they must ------------------------

// The part of an xterm the encoder's bytes use, on a 25 x 80 screen.
struct model_terminal {
  struct cell {
    char ch = ' ';
    int text = -1, back = -1;  // -1: the terminal's own colour
    bool blink = false;
  };
  cell cells[screen_rows][screen_cols];
  int row = 0, col = 0;
  bool wrap_pending = false;
  int top = 0, bottom = screen_rows - 1;
  cell pen;
  bool erase_takes_back = true;

  cell blank() const {
    cell b;
    if (erase_takes_back) b.back = pen.back;
    return b;
  }
  void scroll_up(int from, int to) {
    for (int r = from; r < to; ++r) std::copy(cells[r + 1], cells[r + 1] + screen_cols, cells[r]);
    std::fill(cells[to], cells[to] + screen_cols, blank());
  }
  void scroll_down(int from, int to) {
    for (int r = to; r > from; --r) std::copy(cells[r - 1], cells[r - 1] + screen_cols, cells[r]);
    std::fill(cells[from], cells[from] + screen_cols, blank());
  }
  void line_feed() {
    if (row == bottom) {
      scroll_up(top, bottom);
    } else if (row < screen_rows - 1) {
      ++row;
    }
  }
  void sgr(int n) {
    if (n == 0) pen = cell{};
    if (n == 5) pen.blink = true;
    if (n >= 30 && n <= 37) pen.text = n - 30;
    if (n >= 90 && n <= 97) pen.text = n - 90 + 8;
    if (n >= 40 && n <= 47) pen.back = n - 40;
  }
  void control(char final, const std::vector<int>& p, bool private_mode) {
    auto arg = [&p](size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    if (private_mode) return;  // the cursor's shape and visibility
    wrap_pending = false;
    switch (final) {
      case 'H':
        row = arg(0, 1) - 1;
        col = arg(1, 1) - 1;
        break;
      case 'G':
        col = arg(0, 1) - 1;
        break;
      case 'C':
        col = std::min(col + arg(0, 1), screen_cols - 1);
        break;
      case 'K':
        if (arg(0, 0) == 1) {
          std::fill(cells[row], cells[row] + col + 1, blank());
        } else {
          std::fill(cells[row] + col, cells[row] + screen_cols, blank());
        }
        break;
      case 'J':
        for (auto& r : cells) std::fill(r, r + screen_cols, blank());
        break;
      case 'M':  // lines deleted and inserted inside the scroll region only
        if (row >= top && row <= bottom)
          for (int i = 0; i < arg(0, 1); ++i) scroll_up(row, bottom);
        col = 0;
        break;
      case 'L':
        if (row >= top && row <= bottom)
          for (int i = 0; i < arg(0, 1); ++i) scroll_down(row, bottom);
        col = 0;
        break;
      case 'r':
        top = arg(0, 1) - 1;
        bottom = arg(1, screen_rows) - 1;
        row = col = 0;
        break;
      case 'm':
        if (p.empty()) sgr(0);
        for (int n : p) sgr(n);
        break;
      default:
        ADD_FAILURE() << "unexpected control " << final;
    }
  }
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      char b = bytes[i];
      if (b == '\x1b') {
        if (bytes[i + 1] == '(') {
          i += 2;  // character set
          continue;
        }
        size_t j = i + 2;
        bool private_mode = bytes[j] == '?';
        if (private_mode) ++j;
        std::vector<int> p;
        int n = -1;
        for (; !std::isalpha(static_cast<unsigned char>(bytes[j])); ++j) {
          if (bytes[j] == ';') {
            p.push_back(n);
            n = -1;
          } else {
            n = (n < 0 ? 0 : n * 10) + (bytes[j] - '0');
          }
        }
        if (n >= 0 || !p.empty()) p.push_back(n);
        control(bytes[j], p, private_mode);
        i = j;
      } else if (b == '\r') {
        col = 0;
        wrap_pending = false;
      } else if (b == '\n') {
        line_feed();
        wrap_pending = false;
      } else {
        if (wrap_pending) {
          col = 0;
          line_feed();
          wrap_pending = false;
        }
        cell c = pen;
        c.ch = b;
        cells[row][col] = c;
        if (col == screen_cols - 1) {
          wrap_pending = true;
        } else {
          ++col;
        }
      }
    }
  }
};

constexpr int pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Fails where the model does not look like the frame: glyph, background, blink, and the text
// colour of what is not blank.
void expect_shows(const model_terminal& term, const frame_target& target, int step) {
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_cols; ++c) {
      const model_terminal::cell& got = term.cells[r][c];
      int ch = target.cells[r][c] & 0xFF, attr = target.cells[r][c] >> 8;
      int text = pc_to_ansi[attr & 7] + (attr & 8), back = pc_to_ansi[(attr >> 4) & 7];
      bool same = got.ch == ch && got.back == back && got.blink == ((attr & 0x80) != 0) &&
                  (ch == ' ' || got.text == text);
      if (!same) {
        ADD_FAILURE() << "frame " << step << ", row " << r << ", column " << c << ": shows '"
                      << got.ch << "' " << got.text << " on " << got.back << ", wants '"
                      << static_cast<char>(ch) << "' " << text << " on " << back;
        return;
      }
    }
  }
}

// Screens like the programs': windows of text in a few colours, scrolled, cleared, blinking.
void run_random_frames(const frame_caps& caps, bool erase_takes_back, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int attrs[] = {0x07, 0x70, 0x1F, 0x1E, 0x4F, 0x8F, 0x0F, 0x30};
  frame_state state;
  model_terminal term;
  term.erase_takes_back = erase_takes_back;
  frame_target target;
  for (auto& row : target.cells)
    for (auto& cell : row) cell = frame_cell(screen_cell{});
  std::string out;
  frame_forget(state, screen_rows, screen_cols);
  frame_clear(caps, state, out);
  for (int step = 0; step < 400; ++step) {
    target.scroll_lines = 0;
    int what = pick(10);
    int attr = attrs[pick(8)];
    if (what < 3) {
      // A window scrolls up or down and its new rows get text.
      int top = pick(12), bottom = top + 2 + pick(screen_rows - top - 2), lines = 1 + pick(3);
      if (lines > bottom - top) lines = 1;
      const bool down = pick(3) == 0;
      if (down) {
        for (int r = bottom; r >= top; --r)
          for (int c = 0; c < screen_cols; ++c)
            target.cells[r][c] = r - lines >= top
                                     ? target.cells[r - lines][c]
                                     : frame_cell(screen_cell{' ', static_cast<uint8_t>(attr)});
      } else {
        for (int r = top; r <= bottom; ++r)
          for (int c = 0; c < screen_cols; ++c)
            target.cells[r][c] = r + lines <= bottom
                                     ? target.cells[r + lines][c]
                                     : frame_cell(screen_cell{' ', static_cast<uint8_t>(attr)});
      }
      const int first_new = down ? top : bottom - lines + 1;
      for (int r = first_new; r < first_new + lines; ++r)
        for (int c = 0, n = pick(screen_cols); c < n; ++c)
          target.cells[r][c] = frame_cell(screen_cell{
              static_cast<uint8_t>(pick(4) ? 'a' + pick(26) : ' '), static_cast<uint8_t>(attr)});
      target.scroll_top = top;
      target.scroll_bottom = bottom;
      target.scroll_lines = down ? -lines : lines;
    } else if (what < 4) {
      // A box is cleared in one colour.
      int top = pick(20), left = pick(60);
      for (int r = top; r < top + 1 + pick(screen_rows - top); ++r)
        for (int c = left; c < screen_cols && c < left + 30; ++c)
          target.cells[r][c] = frame_cell(screen_cell{' ', static_cast<uint8_t>(attr)});
    } else {
      // Text is written somewhere, sometimes to a row's last column.
      int r = pick(screen_rows), c = pick(screen_cols), n = 1 + pick(screen_cols);
      for (int k = 0; k < n && c + k < screen_cols; ++k)
        target.cells[r][c + k] = frame_cell(screen_cell{
            static_cast<uint8_t>(pick(3) ? 'A' + pick(26) : ' '), static_cast<uint8_t>(attr)});
    }
    target.cursor_visible = pick(2) == 0;
    target.cursor_row = pick(screen_rows);
    target.cursor_col = pick(screen_cols);
    frame_encode(caps, state, target, out);
    term.feed(out);
    out.clear();
    expect_shows(term, target, step);
    if (target.cursor_visible) {
      EXPECT_EQ(term.row, target.cursor_row) << "frame " << step;
      EXPECT_EQ(term.col, target.cursor_col) << "frame " << step;
    }
    if (::testing::Test::HasFailure()) return;
  }
  frame_finish(caps, state, out);
  term.feed(out);
  EXPECT_EQ(term.top, 0) << "the scroll region after the end";
  EXPECT_EQ(term.bottom, screen_rows - 1);
}

TEST(FrameModelTest, EveryFrameShowsWhatTheGridHolds) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    frame_caps caps = xterm_caps();
    caps.erase_to_start = "\x1b[1K";
    run_random_frames(caps, true, seed);
    caps.back_colour_erase = false;  // erasing leaves the terminal's own colours
    run_random_frames(caps, false, seed);
    caps = xterm_caps();
    caps.delete_line.clear();  // scrolling through a region
    caps.delete_lines = nullptr;
    run_random_frames(caps, true, seed);
  }
}

}  // namespace
