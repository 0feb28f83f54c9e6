// Whole files through the platform's files, with their faults turned into sentences.
#include "data-tool/railroad_files.h"

#include "crvnta/data/data_files.h"
#include "platform/files.h"

namespace {

// A comment can be as long as the owner wrote it; no record is near this.
constexpr size_t line_capacity = 4096;

// The system's words, without the file's name the platform puts in front.
std::string fault_text(const device_fault& fault) {
  // Without a reason the device name has to serve. It lacks the colon and blank looked for next,
  // so it is kept whole.
  std::string reason = fault.reason.empty() ? fault.device : fault.reason;
  // rfind from position 0 tests only the start of the text. "X.DAT: not found" on the device X.DAT
  // becomes "not found"; the 2 takes off the colon and the blank.
  if (reason.rfind(fault.device + ": ", 0) == 0) reason.erase(0, fault.device.size() + 2);
  return reason;
}

}  // namespace

bool railroad_file_lines(const std::string& name, std::vector<std::string>& lines,
                         std::string& error) {
  // Cleared before the open, so a failed open leaves no lines of an earlier call. After a fault
  // midway the lines read so far remain, and the result must be looked at.
  lines.clear();
  text_file file;
  device_fault fault;
  if (!file_open(file, name, file_mode::read, fault)) {
    error = "cannot read " + name + ": " + fault_text(fault);
    return false;
  }
  std::string line;
  for (;;) {
    const read_result result = file_read_line(file, line, line_capacity, fault);
    if (result == read_result::end) break;
    if (result == read_result::error) {
      file_abandon(file);
      error = "cannot read " + name + ": " + fault_text(fault);
      return false;
    }
    lines.push_back(line);
  }
  file_close(file, fault);
  return true;
}

bool railroad_current_car_file(std::string& name, std::string& error) {
  std::vector<std::string> lines;
  if (!railroad_file_lines("LASTRUN.FIL", lines, error)) return false;
  // Only the first line counts. An empty file is treated as an empty line and ends in the error
  // below.
  name = last_run_name(lines.empty() ? std::string() : lines[0]);
  if (name.empty()) {
    error = "LASTRUN.FIL names no car status file";
    return false;
  }
  return true;
}

bool railroad_tables_read(const std::string& cars_name, railroad_tables& tables,
                          std::string& error) {
  // Stops at the first file that fails. The tables before it are then filled and the rest empty,
  // so they are of use only when the result is true.
  tables = railroad_tables_empty();
  for (const data_file_format& format : data_formats()) {
    const std::string name = format.id == data_file_id::cars ? cars_name : format.dos_name;
    std::vector<std::string> lines;
    if (!railroad_file_lines(name, lines, error)) return false;
    tables.of(format.id) = data_table_from_lines(format, lines);
  }
  return true;
}

bool railroad_file_replace(const std::string& path, const std::string& bytes, std::string& error) {
  device_fault fault;
  const size_t slash = path.rfind('/');
  // A slash at position 0 is the root, which needs no making. For "out/a.csv" the folder is "out".
  if (slash != std::string::npos && slash > 0 && !file_make_folder(path.substr(0, slash), fault)) {
    error = "cannot make the folder " + path.substr(0, slash) + ": " + fault_text(fault);
    return false;
  }
  text_file file;
  // The chain stops at the first step that fails, so fault still describes that step when the
  // message is built.
  if (!file_open(file, path, file_mode::replace, fault) || !file_write(file, bytes, fault) ||
      !file_close(file, fault)) {
    // A failed open leaves nothing to abandon, hence the test.
    if (file_is_open(file)) file_abandon(file);
    error = "cannot write " + path + ": " + fault_text(fault);
    return false;
  }
  return true;
}
