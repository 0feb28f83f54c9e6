// What the printed lists share: the ready-to-print prompt and its send-codes flag, the printer
// set-up codes, and the list line that goes to the screen and the printer alike.
#pragma once

#include <string>

/// Set by every ready-to-print prompt: true when the list that follows sends its set-up codes.
extern bool send_codes_flag;

/// Start values (program start; the tests).
void print_preparation_reset();

/// Shows the six prompt lines (rows 8 to 16), waits for a key, shows the help on H and asks
/// again; leaves send_codes_flag and last_key behind.
void ready_to_print_prompt();
/// Clears the text window, shows `title` highlighted at row 6 and `column`, and runs the
/// prompt. False when the user chose not to print ("N"): the caller then writes nothing.
bool ready_to_print(const std::string& title, int column);
/// Sends set-up code 1 to 4 to the printer alone, in one write, when send_codes_flag is set.
void send_setup_code(int code, bool line_end);
/// The text as a line to the screen, then the same rows to the printer (every carriage return
/// followed by a line feed, CR LF at the end), in one write so that a retried write neither
/// repeats nor loses anything.
void print_list_line(const std::string& text);
/// Ten blanks and today's date, mm-dd-yyyy.
std::string printed_date_line();
