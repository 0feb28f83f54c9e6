// The pieces the data file readers share, and each reader's line step, so a test or a fuzz target
// can feed a reader one line at a time. Every step on a file runs through the device error
// screen; a reader's failure shows its texts, waits for a key and ends the program through
// platform_exit(), which throws program_exit.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

/// Opens a file for reading, retrying through the device error screen until it opens.
void data_file_open(text_file& file, std::string_view dos_name);
/// Reads the next line into `line`, its first 255 characters; false at the end of the file.
/// Read faults are retried.
bool data_file_read_line(text_file& file, std::string& line);
/// Closes the file, retrying through the device error screen.
void data_file_close(text_file& file);
/// Hands each line of the open file, with a running counter from 0, to a reader's line step
/// (below), showing a star for each line read; true when the step stopped the reading before
/// the end of the file.
bool data_file_read_lines(text_file& file, bool (*line_step)(const std::string&, int&));

/// Characters first..last (1-based) of a line; a short line gives what it has.
std::string line_columns(std::string_view line, size_t first, size_t last);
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

/// The car status file name read from LASTRUN.FIL's first line: leading blanks skipped, ended
/// by a comma or the line end (trailing blanks dropped, as a DOS name has none).
std::string last_run_name(std::string_view line);
/// Empties the car table and the cars on track of every location, before a load.
void car_status_clear();
