// RLRDNAME.DAT: the railroad name, the customer calls per session and the printer set-up codes.
// Records 1 to 10 stand in order, each numbered in columns 1-3 with its text in columns 5-39;
// lines numbered 0 (comments) or 123 (a column ruler) are skipped.
#include <cerrno>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/device_error.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"

namespace {

const std::string name_file = "RLRDNAME.DAT";

[[noreturn]] void railroad_name_file_fail() {
  emit_line();  // ends the line of progress stars
  message_line = "error in RLRDNAME.DAT file.  Terminating program";
  emit_line();
  wait_key();
  end_program_on_data_error();
}

// Eight two-digit codes at record positions 1-2, 4-5 ... 22-23. A blank, missing or negative
// code gives a zero character, so the string is always 8 long.
std::string setup_code_string(const std::string& record) {
  std::string codes;
  for (size_t k = 1; k <= 8; ++k) {
    int code = number_value(line_columns(record, 3 * k - 2, 3 * k - 1));
    codes.push_back(static_cast<char>(code < 0 ? 0 : code));
  }
  return codes;
}

}  // namespace

bool railroad_name_file_line(const std::string& line, int& record_counter) {
  if (data_file_skips_line(line, 3)) return true;
  const int n =
      data_numbered_place(name_file, line, 3, name_record_count, "not a record number 1 to 10",
                          record_counter, railroad_name_file_fail);
  if (n == 0) return true;
  railroad_name_data.records[n] = line_columns(line, 5, 39);
  return n != name_record_count;
}

void railroad_name_file_finish() {
  railroad_name_data.railroad_name = railroad_name_data.records[1];
  railroad_name_data.customer_calls_per_session = number_value(railroad_name_data.records[2]);
  for (int code = 1; code <= 4; ++code)
    railroad_name_data.printer_setup_codes[code] =
        setup_code_string(railroad_name_data.records[code + 2]);
}

void railroad_name_file_read(data_line_source& source) {
  for (std::string& record : railroad_name_data.records) record.clear();
  data_file_read_lines(source, railroad_name_file_line);
  railroad_name_file_finish();
}

void read_railroad_name_file() {
  message_line = carriage_return_text + "reading in the RAILROAD NAME DATA FILE";
  emit_line();
  text_file file;
  // The first file of the railroad: where it is missing, the folder is most likely not a
  // railroad's at all, and the status line says how to make one.
  device_retry([&](device_fault& fault) {
    if (file_open(file, name_file, file_mode::read, fault)) return true;
    if (fault.error == ENOENT)
      fault.reason = "RLRDNAME.DAT missing: no railroad here; crvnta-new-railroad FOLDER makes one";
    return false;
  });
  data_line_source source = data_lines_of(file);
  railroad_name_file_read(source);
  data_file_close(file);
}
