// The railroad's tables as CSV files, one per file, through libcsv: a header row of the column
// names, then one row per record or comment, in UTF-8 with CR LF row ends. Text cells are quoted,
// so a spreadsheet told to take quoted fields as text keeps "004004" and a column ruler as they
// are; numbers are not.
#pragma once

#include <string>
#include <vector>

#include "data-tool/data_format.h"

/// The CSV file of one table.
std::string csv_from_table(const data_table& table);
/// Reads the CSV file of `format` back into `table`, adding a problem for every cell or row that
/// can not be taken (the cell stays empty). False when the file as a whole can not be read (no
/// CSV, a column missing or unknown).
bool csv_to_table(const data_file_format& format, const std::string& bytes, data_table& table,
                  std::vector<document_problem>& problems);

/// The file that names the published form and its version, beside the five.
inline constexpr const char* csv_format_file_name = "format.csv";
std::string csv_format_file();
/// Checks a format.csv read back: false with a problem when it is not this form or is of a later
/// version.
bool csv_format_check(const std::string& bytes, std::vector<document_problem>& problems);
