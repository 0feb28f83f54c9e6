// File steps and helpers shared by the data file readers. Every open, read and close runs
// through device_retry(), so a missing file or a read fault shows the device error screen and
// the step is tried again after a key.
#include "crvnta/data/data_files.h"

#include "crvnta/console/console.h"
#include "crvnta/console/device_error.h"
#include "crvnta/console/number_text.h"

void data_file_open(text_file& file, std::string_view dos_name) {
  device_retry(
      [&](device_fault& fault) { return file_open(file, dos_name, file_mode::read, fault); });
}

namespace {

// The most of a data file line a reader keeps: every field stands well inside it, and an offending
// line is shown as far as this. The rest of a longer line is read past without being held.
constexpr size_t data_line_capacity = 255;

}  // namespace

bool data_file_read_line(text_file& file, std::string& line) {
  read_result result = read_result::end;
  device_retry([&](device_fault& fault) {
    result = file_read_line(file, line, data_line_capacity, fault);
    return result != read_result::error;
  });
  return result == read_result::line;
}

void data_file_close(text_file& file) {
  device_retry([&](device_fault& fault) { return file_close(file, fault); });
}

bool data_file_read_lines(text_file& file, bool (*line_step)(const std::string&, int&)) {
  int counter = 0;
  std::string line;
  while (data_file_read_line(file, line)) {
    screen_text("*", false);
    if (!line_step(line, counter)) return true;
  }
  return false;
}

std::string line_columns(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return std::string();
  return std::string(line.substr(first - 1, last - first + 1));
}

std::string line_padded(std::string_view line, size_t width) {
  std::string padded(line.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

bool data_file_skips_line(std::string_view line, size_t number_columns) {
  const int n = number_value(line_columns(line, 1, number_columns));
  return n == 0 || n == (number_columns == 4 ? 1234 : 123);
}

bool car_status_line_is_car(std::string_view line) {
  return !line.empty() && line[0] != ' ' && line[0] != ';';
}

void data_file_fail(const std::string& offending_line, const std::string& file_name,
                    const std::string& reason) {
  message_line = carriage_return_text + offending_line;
  emit_line();
  message_line = "error in " + file_name + " file. " + reason;
  emit_line();
  message_line = "Terminating program";
  emit_line();
  wait_key();
  end_program_on_data_error();
}
