// Key reads on the installed key source. Every read draws the screen first, so what the user
// answers is what the user sees.
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/screen.h"

namespace {
void draw_now() {
  if (display* d = backend_display()) d->flush();
}
}  // namespace

int key_poll() {
  draw_now();
  return backend_keys().next_key(1);
}

int key_read() {
  draw_now();
  return backend_keys().next_key(-1);
}

void key_discard() {
  backend_keys().discard();
}

bool key_pressed() {
  return backend_keys().key_waiting();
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
      // Step back over the echoed character and blank it.
      int row = screen_cursor_row(), col = screen_cursor_col();
      if (col > 1) {
        screen_locate(row, col - 1);
        screen_write(" ");
        screen_locate(row, col - 1);
      }
      continue;
    }
    if (key < 32 || key > 255 || text.size() >= capacity) continue;
    text.push_back(static_cast<char>(key));
    screen_write(masked ? std::string_view("*") : std::string_view(&text.back(), 1));
  }
}
