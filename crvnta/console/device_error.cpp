// The one handler of run-time errors. The notice is written at the cursor, wherever the caller's
// output stands; the status line shows the system's reason while the notice waits for its key.
#include "crvnta/console/device_error.h"

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "platform/screen.h"

void (*device_fault_stop)(const device_fault& fault) = nullptr;

namespace {

// The window and cursor of the caller's output, kept while the status line is written.
struct output_place {
  int left, top, right, bottom, row, col;
};

output_place save_place() {
  output_place p;
  screen_window_get(p.left, p.top, p.right, p.bottom);
  p.row = screen_cursor_row();
  p.col = screen_cursor_col();
  return p;
}

void restore_place(const output_place& p) {
  screen_window(p.left, p.top, p.right, p.bottom);
  screen_locate(p.row, p.col);
}

// Row 25 as it stood, so the reason can be shown there and taken away again.
struct saved_status_row {
  screen_cell cells[screen_cols];
};

saved_status_row save_status_row() {
  saved_status_row saved;
  for (int c = 1; c <= screen_cols; ++c) saved.cells[c - 1] = screen_cell_at(25, c);
  return saved;
}

void restore_status_row(const saved_status_row& saved) {
  const output_place place = save_place();
  int text = screen_text_colour_get(), back = screen_background_get();
  bool blink = screen_blink_get();
  screen_window_rows(25, 25);
  for (int c = 1; c <= screen_cols; ++c) {
    const screen_cell& cell = saved.cells[c - 1];
    screen_text_colour(screen_attr_text(cell.attr), screen_attr_blink(cell.attr));
    screen_background(screen_attr_back(cell.attr));
    screen_locate(25, c);
    screen_write(std::string(1, static_cast<char>(cell.ch)));
  }
  restore_place(place);
  screen_text_colour(text, blink);
  screen_background(back);
}

// The reason stands where the status line's texts stand (column 20); a longer one starts at the
// bar's left end instead, so that all of its 76 columns can hold it.
void show_reason(const std::string& reason) {
  const output_place place = save_place();
  std::string saved_message = message_line;
  message_line = reason.size() <= 58 ? reason : std::string();
  show_status();
  if (reason.size() > 58) {
    set_text_window(25, 25);
    colour_reversed();
    locate(25, 3);
    screen_write(reason.substr(0, 76));
    set_text_window(1, 24);
    colour_normal();
  }
  message_line = saved_message;
  restore_place(place);
}

}  // namespace

void device_error_screen(const device_fault& fault) {
  if (device_fault_stop) device_fault_stop(fault);
  saved_status_row saved = save_status_row();
  if (!fault.reason.empty()) show_reason(fault.reason);
  colour_warning();
  screen_text("Error in device " + fault.device + " code is" + number_text(fault.code & 0x0F) +
                  " " + " <^C> to abort or <ENTER> to try again",
              true);
  colour_normal();
  wait_key();
  restore_status_row(saved);
}

void device_retry(const std::function<bool(device_fault&)>& step) {
  for (;;) {
    device_fault fault;
    if (step(fault)) return;
    device_error_screen(fault);
  }
}
