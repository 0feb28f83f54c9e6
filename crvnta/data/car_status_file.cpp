// The car status files: LASTRUN.FIL names the current one, CRVNTA.<n> holds one car line per car
// under a commented header. Loading replaces the whole car table and recounts the cars standing
// at every location; storing writes the next numbered file and only then points LASTRUN.FIL at
// it, each file written under a temporary name and renamed when complete, so a crash at any
// moment leaves LASTRUN.FIL naming a whole file and never touches an older one. A file the store
// replaces is first kept in the folder HISTORY, so no file of the history is ever lost.
#include <functional>
#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/console/device_error.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"
#include "platform/clock.h"

namespace {

constexpr size_t car_line_width = 41;
constexpr size_t typed_name_capacity = 40;
constexpr int last_file_number = 999;

const char* const fixed_header_lines[] = {
    ";car type (7 chrs)",
    ";       reporting marks (4 initials)",
    ";       |     car number (6 digits)",
    ";       |     |      waybill number",
    ";       |     |      |   shipper",
    ";       |     |      |   |   consignee",
    ";       |     |      |   |   |   interim status",
    ";       |     |      |   |   |   |  status ",
    ";       |     |      |   |   |   |  |  train#",
    ";       0     1      2   2   3   3  3  4   ",
    ";234567890123456789012345678901234567890",
    ";",
};

void count_car_at(const fixed_text<3>& code) {
  location_lookup(code.view());
  if (current_location.index >= 1 && current_location.index <= location_count)
    ++location_table[current_location.index].cars_on_track;
}

std::string read_last_run_name() {
  text_file file;
  data_file_open(file, last_run_file_name);
  std::string line;
  data_file_read_line(file, line);
  data_file_close(file);
  return last_run_name(line);
}

// Writes the message line to the file, then shows it like any other line (write line).
void write_line(text_file& file) {
  device_retry([&](device_fault& fault) { return file_write_line(file, message_line, fault); });
  emit_line();
}

// Closes a file being replaced. False when the close lost what was written, so the caller
// must write the file again; a failed rename is retried here.
bool close_replaced_file(text_file& file) {
  for (;;) {
    device_fault fault;
    if (file_close(file, fault)) return true;
    device_error_screen(fault);
    if (!file_is_open(file)) return false;
  }
}

// Writes a whole file under a temporary name and renames it over `dos_name`. `write_lines`
// is run again if the close loses the data; `first` says whether this is the first time.
void write_replaced_file(const std::string& dos_name,
                         const std::function<void(text_file&, bool first)>& write_lines) {
  for (bool first = true;; first = false) {
    text_file file;
    device_retry(
        [&](device_fault& fault) { return file_open(file, dos_name, file_mode::replace, fault); });
    write_lines(file, first);
    if (close_replaced_file(file)) return;
  }
}

}  // namespace

void data_file_keep_replaced(const std::string& dos_name) {
  const std::string kept_name = dos_name + "." + clock_stamp();
  std::string kept_as;
  device_retry([&](device_fault& fault) {
    return file_keep_copy(dos_name, history_folder, kept_name, kept_as, fault);
  });
}

std::string car_status_next_number(std::string_view number) {
  int n = number_value(number) + 1;
  if (n > last_file_number || n < 1) n = 1;
  return number_text(n).substr(1);
}

std::vector<std::string> car_status_file_header(const std::string& number,
                                                const std::string& date) {
  std::vector<std::string> lines = {";" + railroad_name_data.railroad_name,
                                    ";CAR STATUS RECORD #" + number + "  " + date};
  for (const char* header_line : fixed_header_lines) lines.emplace_back(header_line);
  return lines;
}

std::string last_run_name(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  std::string_view name = line.substr(start);
  name = name.substr(0, name.find(','));
  size_t end = name.find_last_not_of(' ');
  return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void car_status_clear() {
  for (car_record& car : car_status_table) car = car_record{};
  for (int& mark : car_mark) mark = 0;
  car_count = 0;
  for (location_record& location : location_table) location.cars_on_track = 0;
}

bool car_status_file_line(const std::string& read_line, int& car_counter) {
  std::string line = line_padded(read_line, car_line_width);
  if (!car_status_line_is_car(line)) return true;
  if (car_counter >= max_cars) {
    if (!data_problem_collected(car_status_file_name, read_line, 1, 7, "more than 120 cars"))
      data_file_fail(read_line, car_status_file_name, "more than 120 cars");
    return false;  // the table is full
  }
  car_count = ++car_counter;
  car_record& car = car_status_table[car_counter];
  car = car_from_line(line);
  if (car.consignee.blank()) car.status = "YE";
  if (car.status == "DS") {
    count_car_at(car.shipper);
  } else if (car.status == "DR") {
    count_car_at(car.consignee);
  } else if (car.consignee == "RIP") {
    car.status = "--";
    count_car_at(car.consignee);
  }
  return true;
}

void car_status_file_read(data_line_source& source) {
  car_status_clear();
  data_file_read_lines(source, car_status_file_line);
}

void prompt_and_load_car_status() {
  car_status_file_name = read_last_run_name();
  colour_normal();
  clear_text_window();
  locate(20, 15);
  message_line = "Load the " + car_status_file_name + " file <RET>, or name another:";
  emit_highlighted();
  std::string typed = read_typed_line(typed_name_capacity);
  if (number_value(line_columns(typed, 8, 10)) > 0) car_status_file_name = typed;
  car_status_file_number = line_columns(car_status_file_name, 8, 10);

  message_line = carriage_return_text + "reading in the Car Status File ";
  emit_line();
  text_file file;
  data_file_open(file, car_status_file_name);
  data_line_source source = data_lines_of(file);
  car_status_file_read(source);
  message_line = "Loaded CAR STATUS file: " + car_status_file_name;
  show_status();
  data_file_close(file);
}

void store_new_car_status() {
  locate(9, 5);
  message_line = "The CAR STATUS file was " + car_status_file_name;
  emit_line();
  car_status_file_number = car_status_next_number(car_status_file_number);
  car_status_file_name = car_status_prefix + car_status_file_number;
  locate(11, 5);
  message_line = "Saving new CAR STATUS as " + car_status_file_name;
  emit_line();
  message_line = "Trains have ran, new CAR STATUS is " + car_status_file_name;
  show_status();

  const std::string date = clock_today();
  data_file_keep_replaced(car_status_file_name);
  write_replaced_file(car_status_file_name, [&](text_file& file, bool first) {
    // Shown once: a file written again after a lost close is written quietly.
    auto put = [&]() {
      if (first) {
        write_line(file);
      } else {
        device_retry(
            [&](device_fault& fault) { return file_write_line(file, message_line, fault); });
        message_line.clear();
      }
    };
    for (const std::string& header_line : car_status_file_header(car_status_file_number, date)) {
      message_line = header_line;
      put();
    }
    for (int car = 1; car <= car_count; ++car) {
      message_line = car_line(car);
      put();
    }
  });
  write_replaced_file(last_run_file_name, [&](text_file& file, bool) {
    device_retry(
        [&](device_fault& fault) { return file_write_line(file, car_status_file_name, fault); });
  });
}
