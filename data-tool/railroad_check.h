// The check of a railroad: its files loaded into crvnta's tables by crvnta's own readers, every
// problem noted rather than the first ending the load, then what looks wrong across the files
// though crvnta would load it. check runs it on the files in the folder; import on the lines it
// would write, before it writes any.
#pragma once

#include <string>
#include <vector>

#include "crvnta/data/data_files.h"
#include "data-tool/data_format.h"

/// The lines of the railroad's five files, in the order of data_formats().
struct railroad_lines {
  std::vector<std::string> files[data_file_count];
  bool readable[data_file_count] = {};
  std::string cars_name;  ///< the car status file's name, as the problems give it
  std::vector<std::string>& of(data_file_id id) { return files[static_cast<int>(id)]; }
  const std::vector<std::string>& of(data_file_id id) const { return files[static_cast<int>(id)]; }
};

/// Reads the railroad's files in the current folder (the car status file LASTRUN.FIL names, or
/// `cars_name`); a file that can not be read is a problem.
railroad_lines railroad_lines_read(const std::string& cars_name,
                                   std::vector<data_problem>& problems);

/// Loads the lines as crvnta's loading sequence does and checks them; every problem is added,
/// in file order, the warnings after the errors. On return crvnta's tables hold the railroad.
void railroad_check(const railroad_lines& lines, std::vector<data_problem>& problems);

/// A problem as one line: "error: LCTNCODE.DAT line 7, columns 43-46, "BADX": train code is no
/// good", the value in UTF-8.
std::string data_problem_text(const data_problem& problem);
