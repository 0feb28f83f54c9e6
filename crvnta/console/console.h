// The main program's console: the message line and the emit operations that copy it to the
// screen, the printer and the run log (in that order), the status line, the key wait and the
// screen conventions. Rows 1 to 24 are the text window, row 25 the status line.
//
// Ways out: every call here that writes the screen or reads a key may end the program. Ctrl-C
// at a key wait, a typed line or the device error screen ends it through
// end_program_on_ctrl_c() (exit status 130); an ending signal or a terminal that is gone ends it
// at the next screen write or key read (platform/screen.h, platform/keyboard.h). Both go through
// platform_exit(), which closes the files, restores the terminal and throws program_exit.
#pragma once

#include <string>

#include "platform/files.h"

// Colours of the main program (PC palette numbers; a text colour + 16 blinks).
inline constexpr int colour_blue = 1;
inline constexpr int colour_white = 7;
inline constexpr int colour_yellow = 14;
inline constexpr int colour_bright_white = 15;
inline constexpr int colour_blink = 16;

extern std::string message_line;
/// Extra text a car line emit appends after a car line; emptied by emit_line().
extern std::string message_suffix;
extern bool printer_copy_flag;
extern bool run_log_flag;
/// The run log file RUNTIME.LOG while logging is on.
extern text_file run_log;
/// The key last read by wait_key(): one character, or a zero and a scan code.
extern std::string last_key;
/// number_value() of the last key: the digit for "0" to "9", else 0.
extern int menu_choice;
/// Keyboard polls of wait_key() in this run, as if it looked for a key once a millisecond: one
/// for each millisecond waited and one for each key. Kept in 0 to 32674.
extern int key_wait_counter;
/// One character, code 13: the prefix of the loaders' messages.
extern const std::string carriage_return_text;

/// Start values of the message line, the flags, the key wait and the random draw (program
/// start; the tests).
void console_reset();

/// Text colour (plus 16 to blink) and background, as the program's COLOR statement.
void console_colour(int text, int back);
void colour_normal();       ///< white on blue
void colour_highlighted();  ///< yellow on blue
void colour_reversed();     ///< blue on white
void colour_warning();      ///< bright white on blue

/// Cursor to an absolute row and column.
void locate(int row, int col);
/// The text window: full-width rows top..bottom.
void set_text_window(int top, int bottom);
/// Blanks the text window in the current background and homes the cursor.
void clear_text_window();
/// Writes text at the cursor, screen only, with or without a line end.
void screen_text(const std::string& text, bool line_end);

/// Drops waiting keys; message line + line end to screen, printer, run log; empties it and suffix.
void emit_line();
/// emit_line() without the line ends; only the message line is emptied, the suffix kept.
void emit_inline();
/// emit_inline() in yellow on blue, then back to white on blue.
void emit_highlighted();
/// emit_inline() in blue on white, then back to white on blue.
void emit_reversed();

/// Shows the message line on the status line, row 25, blue on white.
void show_status();
/// Waits for one key into last_key and menu_choice; Ctrl-C ends the program.
void wait_key();
/// The pause: the message line highlighted at row 20, column 50, "hit any key to continue  "
/// reversed below it, a key, then the text window cleared.
void pause_screen();
/// Echoed line input at the cursor; Ctrl-C ends the program.
std::string read_typed_line(size_t capacity, bool masked = false);

/// Starts a print job (one printed list), named after the list and the car status file's
/// number ("SWITCHLIST-2"); `title` stands at the foot of its PDF pages.
void printer_job_begin(const std::string& name, const std::string& title);
/// Sends bytes to the printer through the device error screen, so they arrive exactly once.
void printer_send(const std::string& bytes);
/// Sends printer set-up code `code` with its bytes, and CR LF when `line_end`.
void printer_send_code(int code, const std::string& bytes, bool line_end);
/// Marks where one train's wheeler list starts, with its title.
void printer_train_begins(const std::string& title);
/// Ends the current print job; a job that fails to go out is offered again whole. Before that,
/// the job is kept as text in the folder PAPERWORK, as a new file named after the job
/// (SWITCHLIST-2.TXT, a second print SWITCHLIST-2-2.TXT), and `records` (the job's records as
/// JSON, when it has them) beside it under the same name (SWITCHLIST-2-2.json).
void printer_job_done(const std::string& records = std::string());
/// The folder of the kept paperwork, in the railroad's folder.
extern const char paperwork_folder[];

/// Closes every file and ends the program.
[[noreturn]] void end_program();
/// Closes every file and ends the program after a bad data file, with exit code 1, so a script
/// that runs the program sees that it failed.
[[noreturn]] void end_program_on_data_error();
/// Closes every file and ends the program after Ctrl-C with status 130, as a shell reports an
/// interrupted command: an abort is never taken for success.
[[noreturn]] void end_program_on_ctrl_c();
