// File steps and helpers shared by the data file readers. Every open, read and close runs
// through device_retry(), so a missing file or a read fault shows the device error screen and
// the step is tried again after a key.
#include "crvnta/data/data_files.h"

#include <algorithm>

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

std::vector<data_problem>* data_problems = nullptr;
int data_file_line_number = 0;

namespace {

bool data_source_next_line(data_line_source& source, std::string& line) {
  if (source.file) return data_file_read_line(*source.file, line);
  if (!source.lines || source.next >= source.lines->size()) return false;
  line = (*source.lines)[source.next++].substr(0, data_line_capacity);
  return true;
}

}  // namespace

bool data_file_read_lines(data_line_source& source, bool (*line_step)(const std::string&, int&)) {
  int counter = 0;
  std::string line;
  data_file_line_number = 0;
  data_sequence_note(0, 0);
  while (data_source_next_line(source, line)) {
    ++data_file_line_number;
    screen_text("*", false);
    if (!line_step(line, counter)) return true;
  }
  return false;
}

namespace {
int noted_number = 0;    // the number of the last line out of sequence
int noted_expected = 0;  // the record it was taken as
}  // namespace

void data_sequence_note(int number, int expected) {
  noted_number = number;
  noted_expected = expected;
}

bool data_sequence_resumes(int number, int expected) {
  return data_problems && noted_expected > 0 && expected == noted_expected + 1 &&
         number == noted_number + 1 && number >= 1;
}

int data_sequence_place(const std::string& file_name, const std::string& line, size_t width,
                        int capacity, const std::string& full, int& counter, int& count) {
  const int last = static_cast<int>(width);
  const int n = number_value(line_columns(line, 1, width));
  ++counter;
  if (counter > capacity) {
    if (!data_problem_collected(file_name, line, 1, last, full))
      data_file_fail(line, file_name, full);
    return 0;
  }
  count = std::max(count, counter);
  if (counter == n) return n;
  if (!data_sequence_resumes(n, counter)) {
    if (!data_problem_collected(file_name, line, 1, last, line_number_reason(counter)))
      data_file_fail(line, file_name, "bad line number");
    data_sequence_note(n, counter);
    return counter;
  }
  // Records left out before this one: read on from its number.
  if (n > capacity) {
    data_problem_collected(file_name, line, 1, last, full);
    return 0;
  }
  counter = n;
  count = std::max(count, n);
  return n;
}

int data_numbered_place(const std::string& file_name, const std::string& line, size_t width,
                        int capacity, const std::string& outside, int& counter, void (*fail)()) {
  const int last = static_cast<int>(width);
  int n = number_value(line_columns(line, 1, width));
  if (n < 1 || n > capacity) {
    if (!data_problem_collected(file_name, line, 1, last, outside)) fail();
    return 0;
  }
  if (counter + 1 != n && !data_sequence_resumes(n, counter + 1)) {
    if (!data_problem_collected(file_name, line, 1, last, line_number_reason(counter + 1))) fail();
    data_sequence_note(n, counter + 1);
    n = counter + 1;
  }
  counter = n;
  return n;
}

bool data_problem_collected(const std::string& file_name, std::string_view line, int first,
                            int last, const std::string& reason, int line_number) {
  if (!data_problems) return false;
  data_problem problem;
  problem.file_name = file_name;
  problem.line_number = line_number >= 0 ? line_number : data_file_line_number;
  problem.first_column = first;
  problem.last_column = last;
  problem.value = first > 0
                      ? line_columns(line, static_cast<size_t>(first), static_cast<size_t>(last))
                      : std::string(line);
  problem.reason = reason;
  data_problems->push_back(problem);
  return true;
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

std::string line_number_reason(int expected) {
  return "bad line number (" + std::to_string(expected) + " comes next)";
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
