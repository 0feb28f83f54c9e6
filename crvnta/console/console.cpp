// The message line and its copies. Every emit writes to the screen first, then the printer, then
// the run log; printer and run-log faults go to the device error screen, which retries the write
// that failed, so each text reaches them once.
#include "crvnta/console/console.h"

#include "crvnta/console/device_error.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/new_file.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/screen.h"

std::string message_line;
std::string message_suffix;
bool printer_copy_flag = false;
bool run_log_flag = false;
text_file run_log;
std::string last_key;
int menu_choice = 0;
int key_wait_counter = 0;
const std::string carriage_return_text = "\r";
const char paperwork_folder[] = "PAPERWORK";

namespace {
constexpr int key_wait_counter_limit = 32675;

void run_log_send(const std::string& text, bool line_end) {
  device_retry([&](device_fault& fault) {
    return line_end ? file_write_line(run_log, text, fault) : file_write(run_log, text, fault);
  });
}

void emit(bool line_end) {
  key_discard();
  last_key.clear();
  screen_text(message_line, line_end);
  if (printer_copy_flag) printer_send(line_end ? message_line + "\r\n" : message_line);
  if (run_log_flag) run_log_send(message_line, line_end);
  message_line.clear();
  if (line_end) message_suffix.clear();
}
}  // namespace

void console_reset() {
  message_line.clear();
  message_suffix.clear();
  printer_copy_flag = false;
  run_log_flag = false;
  run_log = text_file{};
  last_key.clear();
  menu_choice = 0;
  key_wait_counter = 0;
  random_reset();
}

void console_colour(int text, int back) {
  screen_text_colour(text & 0x0F, (text & colour_blink) != 0);
  screen_background(back);
}
void colour_normal() {
  console_colour(colour_white, colour_blue);
}
void colour_highlighted() {
  console_colour(colour_yellow, colour_blue);
}
void colour_reversed() {
  console_colour(colour_blue, colour_white);
}
void colour_warning() {
  console_colour(colour_bright_white, colour_blue);
}

void locate(int row, int col) {
  screen_locate(row, col);
}
void set_text_window(int top, int bottom) {
  screen_window_rows(top, bottom);
}
void clear_text_window() {
  screen_clear_window();
}

void screen_text(const std::string& text, bool line_end) {
  if (line_end) {
    screen_write_line(text);
  } else {
    screen_write(text);
  }
}

void emit_line() {
  emit(true);
}
void emit_inline() {
  emit(false);
}

void emit_highlighted() {
  colour_highlighted();
  emit_inline();
  colour_normal();
}

void emit_reversed() {
  colour_reversed();
  emit_inline();
  colour_normal();
}

void show_status() {
  int left, top, right, bottom;
  screen_window_get(left, top, right, bottom);
  set_text_window(25, 25);
  colour_reversed();
  locate(25, 3);
  screen_write(std::string(76, ' '));
  locate(25, 20);
  screen_write(message_line);
  set_text_window(1, 24);
  colour_normal();
}

void wait_key() {
  last_key.clear();
  // The wait sleeps until a key comes. The counter still counts the polls of a wait that looks
  // for a key once a millisecond: one for each millisecond that passed, and the one that found
  // the key.
  const int64_t start = clock_ms();
  const int key = key_read();
  const int64_t polls = clock_ms() - start + 1;
  key_wait_counter = static_cast<int>((key_wait_counter + polls % key_wait_counter_limit) %
                                      key_wait_counter_limit);
  if (key == 0) {
    last_key = std::string(1, '\0') + static_cast<char>(key_read());
  } else {
    last_key = std::string(1, static_cast<char>(key));
  }
  if (key == key_ctrl_c) end_program_on_ctrl_c();
  menu_choice = number_value(last_key);
}

void pause_screen() {
  locate(20, 50);
  emit_highlighted();
  locate(21, 50);
  message_line = "hit any key to continue  ";
  emit_reversed();
  wait_key();
  clear_text_window();
}

std::string read_typed_line(size_t capacity, bool masked) {
  std::string text;
  if (!key_read_line(text, capacity, masked)) end_program_on_ctrl_c();
  return text;
}

void printer_job_begin(const std::string& name, const std::string& title) {
  printer_start_job(name, title);
}

void printer_send(const std::string& bytes) {
  device_retry([&](device_fault& fault) { return printer_write(bytes, fault); });
}

void printer_send_code(int code, const std::string& bytes, bool line_end) {
  device_retry([&](device_fault& fault) { return printer_code(code, bytes, line_end, fault); });
}

void printer_train_begins(const std::string& title) {
  device_retry([&](device_fault& fault) { return printer_train_start(title, fault); });
}

void printer_job_done(const std::string& records) {
  // Every list is also kept as text in PAPERWORK, whatever LPT1 and LPT1_FORMAT say, with its
  // records beside it. The copies are written once, before the job is handed over, so a printer
  // retried at the device error screen does not keep them twice.
  const print_job& job = printer_job();
  if (!job.name.empty()) {
    const std::string text = print_job_text(job);
    const std::string folder = file_resolve_name(paperwork_folder);
    std::vector<new_file_part> parts{{".TXT", text}};
    if (!records.empty()) parts.push_back({".json", records});
    std::vector<std::string> written;
    device_retry([&](device_fault& fault) {
      return file_write_new_set(folder, job.name, parts, written, fault);
    });
  }
  device_retry([](device_fault& fault) { return printer_end_job(fault); });
}

void end_program() {
  platform_exit(0);
}

void end_program_on_data_error() {
  platform_exit(1);
}

void end_program_on_ctrl_c() {
  platform_exit(exit_ctrl_c);
}
