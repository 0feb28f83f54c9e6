// The ready-to-print prompt and the set-up codes. The prompt's lines pass through the message
// line (so the run log sees them); the help text and the set-up codes do not.
#include "crvnta/reports/print_preparation.h"

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "platform/clock.h"
#include "platform/printer.h"

bool send_codes_flag = true;

void print_preparation_reset() {
  send_codes_flag = true;
}

namespace {

struct prompt_line {
  int row;
  const char* text;
};

const prompt_line prompt_lines[] = {
    {8, "hit any key when ready "},
    {10, "  or"},
    {12, "<I>gnore printer setup codes"},
    {14, "<N>o print"},
    {16, "<H>elp"},
};

const int help_row = 18;
const char* const help_lines[] = {
    "      The commands that are sent to the printer for special features ",
    "      like narrow print and, wide or bold print are not standardized.",
    "      If your printer misbehaves, you may have to correct the codes  ",
    "      according to your printer manual or use the Option <I>gnore.   ",
    "",
    "      The printer set-up codes are entered in the RLRDNAME.DAT file: ",
};

bool last_key_is(char upper) {
  return last_key.size() == 1 && (last_key[0] == upper || last_key[0] == upper - 'A' + 'a');
}

void show_print_help() {
  locate(help_row, 1);
  colour_warning();
  for (const char* line : help_lines) screen_text(line, true);
  colour_normal();
}

}  // namespace

void ready_to_print_prompt() {
  for (;;) {
    for (const prompt_line& line : prompt_lines) {
      locate(line.row, 16);
      message_line = line.text;
      emit_line();
    }
    wait_key();
    send_codes_flag = !last_key_is('I');
    if (!last_key_is('H')) return;
    show_print_help();
  }
}

bool ready_to_print(const std::string& title, int column) {
  clear_text_window();
  locate(6, column);
  message_line = title;
  emit_highlighted();
  ready_to_print_prompt();
  return !last_key_is('N');
}

void send_setup_code(int code, bool line_end) {
  // Where the codes never reach the paper as bytes (plain text, PDF) they only mark narrow
  // print and headings, so I prints the same as any other key.
  if (!send_codes_flag && printer_sends_codes()) return;
  printer_send_code(code, railroad_name_data.printer_setup_codes[code], line_end);
}

void print_list_line(const std::string& text) {
  screen_text(text, true);
  // A carriage return inside a list line starts a new row on screen (a section heading, the
  // second part of a load). The PC's printing followed it with a line feed, so the paper showed
  // the same rows; a bare carriage return would print the second part over its car.
  std::string printed;
  for (char ch : text) {
    printed.push_back(ch);
    if (ch == '\r') printed.push_back('\n');
  }
  printer_send(printed + "\r\n");
}

std::string printed_date_line() {
  return std::string(10, ' ') + clock_today();
}
