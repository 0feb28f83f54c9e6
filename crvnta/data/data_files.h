// The pieces the data file readers share, and each reader's line step, so a test or a fuzz target
// can feed a reader one line at a time. Every step on a file runs through the device error
// screen; a reader's failure shows its texts, waits for a key and ends the program through
// platform_exit(), which throws program_exit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

/// Opens a file for reading, retrying through the device error screen until it opens.
void data_file_open(text_file& file, std::string_view dos_name);
/// Reads the next line into `line`, its first 255 characters; false at the end of the file.
/// Read faults are retried.
bool data_file_read_line(text_file& file, std::string& line);
/// Closes the file, retrying through the device error screen.
void data_file_close(text_file& file);
/// Where a reader's lines come from: the open file crvnta reads, or lines already in memory
/// (crvnta-data checks the lines it would write with the readers' own rules). Lines in memory
/// are cut to what a file's reading keeps.
struct data_line_source {
  text_file* file = nullptr;
  const std::vector<std::string>* lines = nullptr;
  size_t next = 0;
};
inline data_line_source data_lines_of(text_file& file) {
  return data_line_source{&file, nullptr, 0};
}
inline data_line_source data_lines_of(const std::vector<std::string>& lines) {
  return data_line_source{nullptr, &lines, 0};
}
/// Hands each line of the source, with a running counter from 0, to a reader's line step
/// (below), showing a star for each line read and counting the lines in data_file_line_number;
/// true when the step stopped the reading before the end of the file.
bool data_file_read_lines(data_line_source& source, bool (*line_step)(const std::string&, int&));

// ---- every problem, or the first ----------------------------------------------------------------
// crvnta ends at a data file's first problem. crvnta-data check wants them all: while
// data_problems is set, the readers note each problem there and read on, past the line or with
// what it gives; otherwise each problem ends the program exactly as it always has.

/// A problem a reader found in its file.
struct data_problem {
  std::string file_name;
  int line_number = 0;   ///< the line of the file; 0 for the file as a whole
  int first_column = 0;  ///< the columns the problem stands in; 0 for the whole line
  int last_column = 0;
  std::string value;  ///< what stands there
  std::string reason;
  bool warning = false;  ///< crvnta would load it, but it looks wrong (crvnta-data's own checks)
};
/// Where the readers put every problem; null while crvnta runs, so a problem ends the program.
extern std::vector<data_problem>* data_problems;
/// The line of its file the reader is at, counted from 1 by data_file_read_lines().
extern int data_file_line_number;
/// A problem in columns first..last of `line` (0, 0: the line; line_number 0: the file). True
/// when it was noted and the reader is to read on; false when the reader must end the program.
bool data_problem_collected(const std::string& file_name, std::string_view line, int first,
                            int last, const std::string& reason, int line_number = -1);

/// check's way past a line number out of sequence. The line is taken as the record expected
/// there (a wrong number, most likely) and its number noted; when the very next record's number
/// follows the noted one instead (records left out), the reader goes on from that number without
/// a second problem. Never true while crvnta runs.
void data_sequence_note(int number, int expected);
bool data_sequence_resumes(int number, int expected);

/// The table place of a line of a file whose records follow one another, numbered in columns 1
/// to `width`: the place after `counter`, or the line's own number where check found records left
/// out before it; 0 when the table of `capacity` is full (`full` says so). A number out of
/// sequence is a problem of `file_name`. Moves `counter` on, and `count` up to it.
int data_sequence_place(const std::string& file_name, const std::string& line, size_t width,
                        int capacity, const std::string& full, int& counter, int& count);
/// The record number of a line of a file of records numbered 1 to `capacity` in columns 1 to
/// `width`, in order: the line's number, or the one after `counter` where check takes a number
/// out of sequence as that record; 0 for a number outside 1 to `capacity` (`outside` says so),
/// a line passed over. A problem of `file_name` not noted ends the program through `fail`.
/// Sets `counter` to the number.
int data_numbered_place(const std::string& file_name, const std::string& line, size_t width,
                        int capacity, const std::string& outside, int& counter, void (*fail)());

/// The readers without their messages, opening and closing: each empties its tables, reads the
/// lines and applies the end-of-file rules.
void railroad_name_file_read(data_line_source& source);
void train_file_read(data_line_source& source);
void location_file_read(data_line_source& source);
void waybill_file_read(data_line_source& source);
/// The car status file named car_status_file_name, into an emptied car table.
void car_status_file_read(data_line_source& source);

/// Characters first..last (1-based) of a line; a short line gives what it has.
std::string line_columns(std::string_view line, size_t first, size_t last);
/// The reason of a record whose number is not the next one: "bad line number", and which was.
std::string line_number_reason(int expected);
/// The line padded with blanks or cut to `width` characters.
std::string line_padded(std::string_view line, size_t width);
/// Whether a data file's reader skips the line: its first `number_columns` characters read as
/// 0 (a comment, an empty line) or as 123 or 1234 (a column ruler).
bool data_file_skips_line(std::string_view line, size_t number_columns);
/// Whether a car status file line is a car: its first character is neither a blank nor ";".
bool car_status_line_is_car(std::string_view line);

/// The shared ending of the location, waybill and car status readers: a carriage return and
/// the offending line, the error text of the file and its reason, "Terminating program", a key,
/// the end of the program.
[[noreturn]] void data_file_fail(const std::string& offending_line, const std::string& file_name,
                                 const std::string& reason);

// ---- the line steps ----------------------------------------------------------------------------
// Each takes one line as read and its reader's running counter; it returns false when reading
// stops there without error. Bad data ends the program from inside the step.

/// RLRDNAME.DAT: stores a numbered record; false once record 10 is read.
bool railroad_name_file_line(const std::string& line, int& record_counter);
/// After the last record: the railroad name, the calls per session and the set-up codes.
void railroad_name_file_finish();
/// TRNNAMES.DAT: stores a train and checks its pairing; false once train 10 is read.
bool train_file_line(const std::string& line, int& train_counter);
/// The end of TRNNAMES.DAT before train 10: the file's failure.
[[noreturn]] void train_file_fail();
/// LCTNCODE.DAT: stores a location and replaces its train code by the train's number.
bool location_file_line(const std::string& line, int& location_counter);
/// WAYBILL.DAT: stores a waybill after checking both customers.
bool waybill_file_line(const std::string& line, int& waybill_counter);
/// A car status file line: a car, counted at its location, or a skipped header line.
bool car_status_file_line(const std::string& line, int& car_counter);

// ---- the car status files and the history ------------------------------------------------------

inline const std::string last_run_file_name = "LASTRUN.FIL";
inline const std::string car_status_prefix = "CRVNTA.";
/// Where a file that a store or an import replaces is kept first.
inline const std::string history_folder = "HISTORY";

/// Keeps the file of that name, when there is one, in HISTORY under its name and the moment it
/// was replaced, through the device error screen.
void data_file_keep_replaced(const std::string& dos_name);
/// The file number after `number`: one more, from 999 back to 1, without leading blank or zero.
std::string car_status_next_number(std::string_view number);
/// The fourteen lines a stored car status file begins with: the railroad name, the record's
/// number and date, the column header.
std::vector<std::string> car_status_file_header(const std::string& number, const std::string& date);

/// The car status file name read from LASTRUN.FIL's first line: leading blanks skipped, ended
/// by a comma or the line end (trailing blanks dropped, as a DOS name has none).
std::string last_run_name(std::string_view line);
/// Empties the car table and the cars on track of every location, before a load.
void car_status_clear();
