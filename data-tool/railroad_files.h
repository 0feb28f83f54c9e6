// The railroad's files as crvnta-data reads and writes them: whole files as lines through the
// platform's files (exact name first, then any case; CR LF, LF or CR; code 26 ends a file), and
// whole files written crash-safely under a temporary name. A fault comes back as a sentence for
// the user, never as a device error screen: this program has no keyboard to wait on.
#pragma once

#include <string>
#include <vector>

#include "data-tool/data_format.h"

/// The lines of the file `name`, without their line ends. False with `error` set.
bool railroad_file_lines(const std::string& name, std::vector<std::string>& lines,
                         std::string& error);
/// The current car status file: the name LASTRUN.FIL holds. False with `error` set.
bool railroad_current_car_file(std::string& name, std::string& error);
/// The railroad's five files as tables: the four data files and the car status file `cars_name`.
bool railroad_tables_read(const std::string& cars_name, railroad_tables& tables,
                          std::string& error);
/// Writes `bytes` as the whole file `path`, replacing it only when complete. A missing folder of
/// it is made first. False with `error` set and the old file as it was.
bool railroad_file_replace(const std::string& path, const std::string& bytes, std::string& error);
