// Key reads on the installed key source. Every read draws the screen first, so what the user
// answers is what the user sees.
#include "platform/keyboard.h"

#include <deque>

#include "platform/backend.h"
#include "platform/screen.h"

namespace {
std::deque<int> held_keys;  // typed while the printer was busy, oldest first

int held_key() {
  const int key = held_keys.front();
  held_keys.pop_front();
  return key;
}

// Steps back over the last echoed character and blanks it. A long line may have wrapped, so the
// character can stand at the end of the row above, or under the cursor while it waits to wrap.
void erase_echoed_character() {
  int left, top, right, bottom;
  screen_window_get(left, top, right, bottom);
  int row = screen_cursor_row(), col = screen_cursor_col();
  const bool inside = col >= left && col <= right;
  const int first_col = inside ? left : 1;
  const int last_col = inside ? right : screen_cols;
  if (!screen_wrap_waiting()) {
    if (col > first_col) {
      --col;
    } else if (row > top) {
      --row;
      col = last_col;
    } else {
      return;
    }
  }
  screen_locate(row, col);
  screen_write(" ");
  screen_locate(row, col);
}
}  // namespace

int key_poll() {
  screen_show();
  if (!held_keys.empty()) return held_key();
  return backend_keys().next_key(1);
}

int key_read() {
  screen_show();
  if (!held_keys.empty()) return held_key();
  return backend_keys().next_key(-1);
}

void key_discard() {
  held_keys.clear();
  backend_keys().discard();
}

bool key_pressed() {
  return !held_keys.empty() || backend_keys().key_waiting();
}

void key_hold(int code) {
  held_keys.push_back(code);
}

bool key_read_line(std::string& text, size_t capacity, bool masked) {
  text.clear();
  for (;;) {
    int key = key_read();
    if (key == key_ctrl_c) return false;
    if (key == key_enter) {
      screen_line_end();
      return true;
    }
    if (key == 0) {  // a function key: its scan code follows and means nothing here
      key_read();
      continue;
    }
    if (key == key_backspace) {
      if (text.empty()) continue;
      text.pop_back();
      erase_echoed_character();
      continue;
    }
    if (key < 32 || key > 255 || text.size() >= capacity) continue;
    text.push_back(static_cast<char>(key));
    screen_write(masked ? std::string_view("*") : std::string_view(&text.back(), 1));
  }
}
