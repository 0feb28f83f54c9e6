// The frame encoder. Every cursor move is the cheapest of the ways the terminal offers (absolute,
// column only, CR LF to the next row, a few cells written again), attributes are changed only
// when the next cell needs others, and erasing is used for blank row ends where the terminal
// erases in the current background.
#include "platform/terminal_frame.h"

#include <algorithm>
#include <cstdlib>

namespace {

// PC colour numbers 0-7 as terminal colours: black, blue, green, cyan, red, magenta, brown, grey.
constexpr int pc_to_terminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int pen_unknown = -1;
constexpr int pen_plain = -2;

struct pen {
  int text = -1, back = -1;  // terminal colours; -1 the terminal's own
  bool bold = false, blink = false, reverse = false;
  bool blank = false;  // the glyph cannot be seen: send a blank
};

pen pen_of(frame_colours colours, int attr) {
  int text = screen_attr_text(static_cast<uint8_t>(attr));
  int back = screen_attr_back(static_cast<uint8_t>(attr));
  pen p;
  p.blink = screen_attr_blink(static_cast<uint8_t>(attr));
  switch (colours) {
    case frame_colours::sixteen:
      p.text = pc_to_terminal[text & 7] + (text & 8);
      p.back = pc_to_terminal[back];
      break;
    case frame_colours::eight:
      // Black on black borrows grey text: nothing shows either way.
      p.blank = back == 0 && (text & 7) == 0;
      p.text = p.blank ? 7 : pc_to_terminal[text & 7];
      p.back = pc_to_terminal[back];
      p.bold = (text & 8) != 0;
      break;
    case frame_colours::none:
      // Only a light background, or black text on any, shows as reverse.
      p.reverse = back == 7 || (back != 0 && (text & 7) == 0);
      p.bold = (text & 8) != 0;
      break;
  }
  return p;
}

// Erasing fills with the pen's background on these terminals, so blanks of that background need
// not be sent. Cells beyond the grid would be painted too, so only a terminal of the grid's width.
bool erase_fills(const frame_caps& caps, const frame_state& state) {
  return caps.back_colour_erase && caps.colours != frame_colours::none && state.cols == screen_cols;
}

bool pen_erases_clean(const frame_caps& caps, int attr) {
  pen p = pen_of(caps.colours, attr);
  return !p.blink && !p.reverse;
}

// True when the terminal shows what `want` looks like.
bool cell_ok(const frame_caps& caps, int32_t have, int32_t want) {
  if (have == want) return true;
  if (have > frame_erased(0) || have == frame_unknown) return false;
  int erased_attr = -2 - have;
  int ch = want & 0xFF, attr = want >> 8;
  if (ch != ' ' && ch != 0) return false;
  pen w = pen_of(caps.colours, attr);
  return !w.blink && !w.reverse && w.back == pen_of(caps.colours, erased_attr).back;
}

const std::string& glyph_of(const frame_caps& caps, int32_t value) {
  if (pen_of(caps.colours, value >> 8).blank) return caps.glyphs[0x20];
  return caps.glyphs[value & 0xFF];
}

void set_pen(const frame_caps& caps, frame_state& state, int attr, std::string& out) {
  if (state.pen == attr) return;
  pen want = pen_of(caps.colours, attr);
  pen have;
  bool reset = state.pen == pen_unknown;
  if (state.pen >= 0) {
    have = pen_of(caps.colours, state.pen);
    reset =
        (have.bold && !want.bold) || (have.blink && !want.blink) || (have.reverse && !want.reverse);
  }
  if (reset) {
    out += caps.attrs_off;
    have = pen{};
  }
  if (want.bold && !have.bold) out += caps.bold;
  if (want.blink && !have.blink) out += caps.blink;
  if (want.reverse && !have.reverse) out += caps.reverse;
  if (want.text != have.text && caps.text_colour) out += caps.text_colour(want.text);
  if (want.back != have.back && caps.back_colour) out += caps.back_colour(want.back);
  state.pen = attr;
}

// The shortest way from column 0 to column c on the same row.
std::string from_column_zero(const frame_caps& caps, int c) {
  if (c == 0) return {};
  std::string best = caps.column_to ? caps.column_to(c) : std::string();
  if (caps.right) {
    std::string r = caps.right(c);
    if (best.empty() || r.size() < best.size()) best = std::move(r);
  }
  return best;
}

// Moves the cursor to row r, column c; `want` is row r of the frame, whose cells before c may
// be sent again when that is the shortest way.
void move_to(const frame_caps& caps, frame_state& state, int r, int c, const int32_t* want,
             std::string& out) {
  if (state.row == r && state.col == c) return;
  std::string best = caps.cursor_to(r, c);
  bool sent_again = false;  // best is the cells before c
  auto consider = [&best, &sent_again](std::string way) {
    if (way.size() < best.size()) {
      best = std::move(way);
      sent_again = false;
    }
  };
  bool lacks_column_move = !caps.column_to && !caps.right;
  if (state.row == r) {
    if (caps.column_to) consider(caps.column_to(c));
    if (state.col >= 0 && c > state.col) {
      if (caps.right) consider(caps.right(c - state.col));
      // The cells between, sent as the frame wants them, when they are few and in the pen at
      // hand.
      std::string again;
      bool ok = want != nullptr;
      for (int k = state.col; k < c && ok; ++k) {
        ok = (want[k] >> 8) == state.pen && again.size() < best.size();
        if (ok) again += glyph_of(caps, want[k]);
      }
      if (ok && again.size() < best.size()) {
        best = std::move(again);
        sent_again = true;
      }
    }
    if (c == 0 || !lacks_column_move) consider("\r" + from_column_zero(caps, c));
  }
  // Line feeds, for a few rows down, where none of them is at the scroll region's bottom row
  // (there a line feed scrolls).
  if (state.row >= 0 && r > state.row && r - state.row <= 4 && state.region_bottom >= 0 &&
      !(state.row <= state.region_bottom && state.region_bottom < r)) {
    std::string down(static_cast<size_t>(r - state.row), '\n');
    if (c == 0 || !lacks_column_move) consider("\r" + down + from_column_zero(caps, c));
    if (state.col == c) consider(down);
  }
  if (sent_again)
    for (int k = state.col; k < c; ++k) state.shown[r][k] = want[k];
  out += best;
  state.row = r;
  state.col = c;
}

// Writes one cell where the cursor stands and moves the cursor on as the terminal does.
void put_cell(const frame_caps& caps, frame_state& state, int r, int c, const int32_t* want,
              std::string& out) {
  int32_t value = want[c];
  state.shown[r][c] = value;
  bool corner = r == state.rows - 1 && c == state.cols - 1;
  // A terminal that wraps at once would scroll on its last cell: that one stays undrawn.
  if (corner && !caps.wrap_is_lazy) return;
  move_to(caps, state, r, c, want, out);
  set_pen(caps, state, value >> 8, out);
  out += glyph_of(caps, value);
  if (c + 1 < state.cols) {
    state.col = c + 1;
  } else if (caps.wrap_is_lazy) {
    state.col = -1;  // waiting to wrap: only CR or an absolute move is sure
  } else {
    state.row = r + 1;
    state.col = 0;
  }
}

// The first column of the blank end of row r that erasing could make, or screen_cols.
int blank_tail(const frame_caps& caps, const int32_t* row) {
  int last = row[screen_cols - 1];
  if (!cell_ok(caps, frame_erased(last >> 8), last)) return screen_cols;
  int t = screen_cols - 1;
  while (t > 0 && cell_ok(caps, frame_erased(last >> 8), row[t - 1])) --t;
  return t;
}

// One capability `times` times, or its counted form when that is shorter.
std::string repeated(const std::string& once, std::string (*counted)(int), int times) {
  std::string by_count = counted ? counted(times) : std::string();
  if (!by_count.empty() && by_count.size() < once.size() * static_cast<size_t>(times))
    return by_count;
  std::string by_once;
  for (int i = 0; i < times; ++i) by_once += once;
  return by_once;
}

// Erases a row's blank start, up to and with its last blank, when that is shorter than sending
// the blanks. The cursor stays on that blank, so the text after it follows at the cost of that
// one blank sent again.
void erase_row_start(const frame_caps& caps, frame_state& state, int r, const int32_t* want,
                     std::string& out) {
  int attr = want[0] >> 8;
  if (!pen_erases_clean(caps, attr)) return;
  int lead = 0;
  while (lead < screen_cols && cell_ok(caps, frame_erased(attr), want[lead])) ++lead;
  if (lead == screen_cols) return;  // a blank row: erasing to its end does it
  int needed = 0;
  for (int k = 0; k < lead; ++k) needed += !cell_ok(caps, state.shown[r][k], want[k]);
  if (needed <= static_cast<int>(caps.erase_to_start.size())) return;
  move_to(caps, state, r, lead - 1, want, out);
  set_pen(caps, state, attr, out);
  out += caps.erase_to_start;
  for (int k = 0; k < lead; ++k) state.shown[r][k] = frame_erased(attr);
}

bool region_is_screen(const frame_state& state) {
  return state.region_top == 0 && state.region_bottom == state.rows - 1;
}

// The rows that come in are blank in the pen at hand; in the colours of the frame's row
// `new_row`, if erasing fills with them, so its blanks need not be sent again. Returns what the
// new rows hold.
int32_t prepare_new_rows(const frame_caps& caps, frame_state& state, const frame_target& next,
                         int new_row, std::string& out) {
  int32_t fill = frame_unknown;
  if (erase_fills(caps, state)) {
    int fill_attr = next.cells[new_row][screen_cols - 1] >> 8;
    bool keep = state.pen >= 0 && pen_erases_clean(caps, state.pen) &&
                pen_of(caps.colours, state.pen).back == pen_of(caps.colours, fill_attr).back;
    if (!keep && pen_erases_clean(caps, fill_attr)) set_pen(caps, state, fill_attr, out);
    if (state.pen >= 0 && pen_erases_clean(caps, state.pen)) fill = frame_erased(state.pen);
  } else if (caps.back_colour_erase && state.pen != pen_plain) {
    out += caps.attrs_off;  // so the rows beyond the grid stay in the terminal's colours
    state.pen = pen_plain;
  }
  return fill;
}

// Rows top..bottom move down: lines are inserted at the top of a scroll region made of them.
void scroll_rows_down(const frame_caps& caps, frame_state& state, const frame_target& next,
                      std::string& out) {
  int top = next.scroll_top, bottom = next.scroll_bottom, lines = -next.scroll_lines;
  int last = state.rows - 1;
  bool whole = top == 0 && bottom == last;
  bool standing = state.region_top == top && state.region_bottom == bottom;
  if (caps.insert_line.empty() || !(standing || caps.scroll_region)) return;
  std::string moves;
  if (!standing) moves += caps.scroll_region(top, bottom);
  moves += top == 0 && !caps.home.empty() ? caps.home : caps.cursor_to(top, 0);
  moves += repeated(caps.insert_line, caps.insert_lines, lines);
  bool region_stays = caps.wrap_is_lazy || whole;
  if (!region_stays) moves += caps.scroll_region(0, last);
  int32_t fill = prepare_new_rows(caps, state, next, top, out);
  out += moves;
  state.region_top = region_stays ? top : 0;
  state.region_bottom = region_stays ? bottom : last;
  state.row = region_stays ? top : -1;
  state.col = -1;
  for (int r = bottom; r >= top; --r) {
    if (r - lines >= top) {
      std::copy(std::begin(state.shown[r - lines]), std::end(state.shown[r - lines]),
                state.shown[r]);
    } else {
      std::fill(std::begin(state.shown[r]), std::end(state.shown[r]), fill);
    }
  }
}

void scroll_rows(const frame_caps& caps, frame_state& state, const frame_target& next,
                 std::string& out) {
  int top = next.scroll_top, bottom = next.scroll_bottom, lines = next.scroll_lines;
  if (lines == 0 || top < 0 || bottom >= screen_rows || std::abs(lines) > bottom - top) return;
  if (lines < 0) return scroll_rows_down(caps, state, next, out);
  int last = state.rows - 1;
  bool whole = top == 0 && bottom == last;
  bool standing = state.region_top == top && state.region_bottom == bottom;
  // The terminal's scroll region made rows top..bottom, or found so: the rows scroll by line
  // feeds at its bottom row or by lines deleted at its top row. The region is left set for the
  // next scroll, except on a terminal that wraps at once, where writing a row's last column at
  // the region's bottom would scroll it.
  std::string by_region;
  bool region_stays = false, by_feeds = false;
  int feeds_col = 0;  // where line feeds leave the cursor's column
  if (standing || caps.scroll_region) {
    // Setting the region may home the cursor; a standing one leaves it where it is.
    bool known_row = standing && state.row >= top && state.row <= bottom;
    if (!standing) by_region += caps.scroll_region(top, bottom);
    std::string feeds;
    if (known_row && bottom - state.row <= 4) {
      feeds.append(static_cast<size_t>(bottom - state.row), '\n');  // down to the bottom row
      feeds_col = state.col;
    } else {
      feeds += caps.cursor_to(bottom, 0);
    }
    feeds.append(static_cast<size_t>(lines), '\n');
    std::string deletes;
    if (!caps.delete_line.empty()) {
      deletes = top == 0 && !caps.home.empty() ? caps.home : caps.cursor_to(top, 0);
      deletes += repeated(caps.delete_line, caps.delete_lines, lines);
    }
    by_feeds = deletes.empty() || feeds.size() <= deletes.size();
    by_region += by_feeds ? feeds : deletes;
    region_stays = caps.wrap_is_lazy || whole;
    if (!region_stays) by_region += caps.scroll_region(0, last);
  }
  // The whole screen as the region: lines deleted at the top and inserted above the rows below.
  std::string by_lines;
  if (!caps.delete_line.empty() && (!caps.insert_line.empty() || bottom == last) &&
      (region_is_screen(state) || caps.scroll_region)) {
    if (!region_is_screen(state)) by_lines += caps.scroll_region(0, last);
    by_lines += top == 0 && !caps.home.empty() ? caps.home : caps.cursor_to(top, 0);
    by_lines += repeated(caps.delete_line, caps.delete_lines, lines);
    if (bottom < last) {
      by_lines += caps.cursor_to(bottom - lines + 1, 0);
      by_lines += repeated(caps.insert_line, caps.insert_lines, lines);
    }
  }
  if (by_region.empty() && by_lines.empty()) return;
  bool use_lines = !by_lines.empty() && (by_region.empty() || by_lines.size() < by_region.size());

  int32_t fill = prepare_new_rows(caps, state, next, bottom, out);
  out += use_lines ? by_lines : by_region;
  if (use_lines) {
    state.region_top = 0;
    state.region_bottom = last;
    state.row = bottom < last ? bottom - lines + 1 : top;
    state.col = -1;
  } else if (!region_stays) {
    state.region_top = 0;
    state.region_bottom = last;
    state.row = state.col = -1;  // setting the region may home the cursor
  } else {
    state.region_top = top;
    state.region_bottom = bottom;
    state.row = by_feeds ? bottom : top;
    state.col = by_feeds ? feeds_col : -1;
  }
  for (int r = top; r <= bottom; ++r) {
    if (r + lines <= bottom) {
      std::copy(std::begin(state.shown[r + lines]), std::end(state.shown[r + lines]),
                state.shown[r]);
    } else {
      std::fill(std::begin(state.shown[r]), std::end(state.shown[r]), fill);
    }
  }
}

bool anything_to_draw(const frame_caps& caps, const frame_state& state, const frame_target& next) {
  if (next.scroll_lines != 0) return true;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c)
      if (!cell_ok(caps, state.shown[r][c], next.cells[r][c])) return true;
  return false;
}

}  // namespace

void frame_forget(frame_state& state, int rows, int cols) {
  state.rows = rows;
  state.cols = cols;
  for (auto& row : state.shown) std::fill(std::begin(row), std::end(row), frame_unknown);
  state.pen = pen_unknown;
  state.row = state.col = -1;
  state.cursor_visible = -1;
  state.region_top = state.region_bottom = -1;
}

void frame_clear(const frame_caps& caps, frame_state& state, std::string& out) {
  int32_t fill = frame_unknown;
  if (erase_fills(caps, state)) {
    set_pen(caps, state, 0x07, out);  // the PC's blank screen
    fill = frame_erased(0x07);
  } else if (state.pen != pen_plain) {
    out += caps.attrs_off;
    state.pen = pen_plain;
  }
  // The whole screen as the scroll region: a terminal that cannot set one has no other.
  if (caps.scroll_region && !region_is_screen(state)) out += caps.scroll_region(0, state.rows - 1);
  state.region_top = 0;
  state.region_bottom = state.rows - 1;
  out += caps.clear;
  for (auto& row : state.shown) std::fill(std::begin(row), std::end(row), fill);
  state.row = state.col = -1;
}

void frame_encode(const frame_caps& caps, frame_state& state, const frame_target& next,
                  std::string& out) {
  if (anything_to_draw(caps, state, next)) {
    size_t start = out.size();
    int was_visible = state.cursor_visible;
    state.cursor_visible = 0;  // as far as the moves below know
    scroll_rows(caps, state, next, out);
    bool erase = erase_fills(caps, state) && !caps.erase_to_end.empty();
    for (int r = 0; r < screen_rows; ++r) {
      const int32_t* want = next.cells[r];
      int tail = erase ? blank_tail(caps, want) : screen_cols;
      if (erase && !caps.erase_to_start.empty()) erase_row_start(caps, state, r, want, out);
      for (int c = 0; c < screen_cols; ++c) {
        if (cell_ok(caps, state.shown[r][c], want[c])) continue;
        if (c >= tail) {
          // Erase the rest of the row when that is shorter than sending its blanks.
          int needed = 0;
          for (int k = c; k < screen_cols; ++k)
            needed += !cell_ok(caps, state.shown[r][k], want[k]);
          int fill_attr = want[screen_cols - 1] >> 8;
          bool keep = state.pen >= 0 && pen_erases_clean(caps, state.pen) &&
                      pen_of(caps.colours, state.pen).back == pen_of(caps.colours, fill_attr).back;
          if (needed > static_cast<int>(caps.erase_to_end.size()) + (keep ? 0 : 4)) {
            move_to(caps, state, r, c, want, out);
            if (!keep) set_pen(caps, state, fill_attr, out);
            out += caps.erase_to_end;
            for (int k = c; k < screen_cols; ++k) state.shown[r][k] = frame_erased(state.pen);
            break;
          }
          tail = screen_cols;  // not worth it: send the blanks
        }
        put_cell(caps, state, r, c, want, out);
      }
    }
    // A frame that reaches the terminal in pieces would show the cursor on its way.
    if (was_visible == 0 || (was_visible == 1 && out.size() - start <= caps.whole_frame_bytes))
      state.cursor_visible = was_visible;
    else
      out.insert(start, caps.hide_cursor);
  }
  if (next.cursor_visible) {
    move_to(caps, state, next.cursor_row, next.cursor_col, nullptr, out);
    if (state.cursor_visible != 1) out += caps.show_cursor;
    state.cursor_visible = 1;
  } else if (state.cursor_visible != 0) {
    out += caps.hide_cursor;
    state.cursor_visible = 0;
  }
}

void frame_finish(const frame_caps& caps, frame_state& state, std::string& out) {
  if (caps.scroll_region && !region_is_screen(state)) {
    // Setting the region may home the cursor: it goes back where it stood.
    out += caps.scroll_region(0, state.rows - 1);
    if (state.row >= 0 && state.col >= 0) {
      out += caps.cursor_to(state.row, state.col);
    } else {
      state.row = state.col = -1;
    }
    state.region_top = 0;
    state.region_bottom = state.rows - 1;
  }
  if (state.pen != pen_plain) out += caps.attrs_off;
  state.pen = pen_plain;
}
