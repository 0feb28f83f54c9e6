// WAYBILL.DAT: the standing waybills, each its whole line padded or cut to 80 characters,
// numbered in columns 1-4. Both customers of a waybill must be known locations with a serving
// train, so the RIP track can not be named on one.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"

namespace {

const std::string waybill_file_name = "WAYBILL.DAT";

// The line starts a row of its own, off the progress stars, so the carets stand under the code.
[[noreturn]] void unknown_customer(const std::string& line, const std::string& caret_line) {
  message_line = carriage_return_text + line;
  emit_line();
  message_line = caret_line;
  emit_line();
  data_file_fail(line, waybill_file_name, "or LCTNCODE.DAT file");
}

}  // namespace

bool waybill_file_line(const std::string& line, int& waybill_counter) {
  if (data_file_skips_line(line, 4)) return true;
  // The table ends long before the thousandth line at which reading would stop quietly.
  const int n = data_sequence_place(waybill_file_name, line, 4, max_waybills,
                                    "more than 200 waybills", waybill_counter, waybill_count);
  if (n == 0) return false;  // the table is full
  std::string& record = waybill_table[n];
  record = line_padded(line, 80);
  location_lookup(record.substr(5, 3));
  if (current_location.serving_train == 0 &&
      !data_problem_collected(waybill_file_name, line, 6, 8, "unknown customer"))
    unknown_customer(line, "     ^^^ unknown customer");
  location_lookup(record.substr(54, 3));
  if (current_location.serving_train == 0 &&
      !data_problem_collected(waybill_file_name, line, 55, 57, "unknown customer"))
    unknown_customer(line, "unknown customer" + std::string(38, ' ') + "^^^");
  return true;
}

void waybill_file_read(data_line_source& source) {
  for (int i = 1; i <= max_waybills; ++i) waybill_table[i] = std::string(80, '\0');
  waybill_count = 0;
  data_file_read_lines(source, waybill_file_line);
}

void read_waybill_file() {
  message_line = carriage_return_text + "reading in the WAYBILL FILE";
  emit_line();
  text_file file;
  data_file_open(file, waybill_file_name);
  data_line_source source = data_lines_of(file);
  waybill_file_read(source);
  data_file_close(file);
}
