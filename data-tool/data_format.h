// The published form of a railroad's files that crvnta-data exports and imports: for each file
// its columns, their names (the CSV header and the JSON keys) and the columns of the fixed-column
// line each stands in, and the conversion of one line into one row and back. Export and import
// both work from this one table, so the two directions cannot drift apart.
//
// A row is a record (one cell per column, the texts in code page 437 as the files hold them) or a
// comment (a line the reader skips, kept whole). Text cells lose the blanks that pad them to their
// columns; number cells hold the number's digits, or nothing for a blank field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

/// The version of the published form; a reader refuses a document of a later one.
inline constexpr int data_format_version = 1;
/// The name the published form goes by in its documents.
inline constexpr const char* data_format_name = "crvnta-data";

enum class cell_kind {
  text,         ///< the field's text, its padding blanks trimmed
  number,       ///< a whole number, right-aligned in its columns; empty for a blank field
  train_digit,  ///< a car's train#: the train's number 1 to 10 ("0" stands for 10)
  derived,      ///< shown for reading, not in the file (the meaning of a name record)
};

struct data_column {
  const char* name;
  int first;  ///< first column of the line (1-based); 0 for a derived column
  int last;
  cell_kind kind;
};

enum class data_file_id { railroad, trains, locations, waybills, cars };
inline constexpr int data_file_count = 5;

struct data_file_format {
  data_file_id id;
  const char* dos_name;  ///< the data file; empty for the car status file, which LASTRUN.FIL names
  const char* csv_name;
  const char* json_key;
  int number_columns;  ///< columns 1..n are read as the record number; 0 for the car status file
  int last_record;     ///< the reader stops after this record; 0 when it reads to the end
  std::vector<data_column> columns;  ///< the record's columns; "comment" follows in the data files
};

/// The five files, in the order crvnta reads them.
const std::vector<data_file_format>& data_formats();
const data_file_format& data_format_of(data_file_id id);
/// The column named "comment" of the four data files: the whole line of a comment row.
inline constexpr const char* comment_column = "comment";
/// Whether the file's documents have the comment column: the four data files, not the cars.
inline bool data_format_has_comments(const data_file_format& format) {
  return format.id != data_file_id::cars;
}

struct data_row {
  bool comment = false;
  std::string comment_text;        ///< a comment row's line, as it stands in the file
  std::vector<std::string> cells;  ///< a record row's cells, one per column
  int source = 0;  ///< the line of the file, or the row of the document, it came from
};

struct data_table {
  const data_file_format* format = nullptr;
  std::vector<data_row> rows;
};

/// The railroad as five tables, in the order of data_formats().
struct railroad_tables {
  data_table files[data_file_count];
  data_table& of(data_file_id id) { return files[static_cast<int>(id)]; }
  const data_table& of(data_file_id id) const { return files[static_cast<int>(id)]; }
};
railroad_tables railroad_tables_empty();

/// Whether the reader of the file skips `line` as a comment (a record number of 0, or a column
/// ruler numbered 123 or 1234).
bool data_line_is_comment(const data_file_format& format, std::string_view line);
/// The row a line of the file gives; `after_last` (the reader has stopped) makes it a comment.
data_row data_row_from_line(const data_file_format& format, std::string_view line, bool after_last);
/// All rows of a file's lines: the car status file's header lines and comments are left out.
data_table data_table_from_lines(const data_file_format& format,
                                 const std::vector<std::string>& lines);

/// One cell that can not go into its columns, or a row that is neither record nor comment.
struct cell_problem {
  int column = -1;  ///< the column's index; -1 for the row as a whole
  std::string value;
  std::string reason;
};
/// The line a record row makes: each cell placed in its columns, trailing blanks dropped (the
/// car status file's car line keeps its 41 columns). Problems are added to `problems`.
std::string data_line_from_row(const data_file_format& format, const data_row& row,
                               std::vector<cell_problem>& problems);

/// Whether a cell is written as a number in the documents (a number column; the customer calls
/// of the railroad name file).
bool data_cell_is_number(const data_file_format& format, const data_row& row, size_t column);
/// The meaning of a railroad name record, for the derived column.
std::string railroad_record_meaning(int record);

/// The text without the blanks before and after it.
std::string data_text_trimmed(std::string_view text);
/// The text without the blanks after it.
std::string data_text_trimmed_right(std::string text);

/// A UTF-8 text as code page 437 (the way there is the platform's cp437_to_utf8); `bad` gets
/// the first character that has no byte.
bool utf8_text_to_cp437(std::string_view text, std::string& out, std::string& bad);

/// A problem in an exported document being read back: where it stands and why.
struct document_problem {
  std::string document;  ///< "trains.csv", or "railroad.json"
  int row = 0;           ///< the spreadsheet's row (the header is row 1), or the entry from 1
  std::string column;    ///< the column's name; empty for the row or the document as a whole
  std::string value;     ///< UTF-8
  std::string reason;
  bool warning = false;
};
/// The problem as one line: "trains.csv row 4, column capacity, "x": not a whole number".
std::string document_problem_text(const document_problem& problem);
/// Turns the problems of one row's cells into document problems.
void document_problems_of_row(const data_file_format& format, const std::string& document, int row,
                              const std::vector<cell_problem>& cells,
                              std::vector<document_problem>& problems);
