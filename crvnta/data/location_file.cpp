// LCTNCODE.DAT: the locations in file order, numbered in columns 1-3, each with its customer
// code, station, name, track capacity and the code of its serving train, which is replaced at
// load by the number text of that train. The RIP track keeps its train columns as read.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"

namespace {
const std::string location_file_name = "LCTNCODE.DAT";
}

bool location_file_line(const std::string& line, int& location_counter) {
  if (data_file_skips_line(line, 3)) return true;
  message_line.clear();
  const int n = data_sequence_place(location_file_name, line, 3, max_locations,
                                    "more than 40 locations", location_counter, location_count);
  if (n == 0) return false;  // the table is full
  location_record& location = location_table[n];
  location.customer_code = line_columns(line, 5, 7);
  location.station = line_columns(line, 9, 15);
  location.customer_name = line_columns(line, 17, 38);
  location.track_capacity = line_columns(line, 40, 41);
  location.serving_train = line_padded(line_columns(line, 43, 46), 4);
  if (location.customer_code == "RIP") return true;
  for (int t = 1; t <= train_count; ++t) {
    train_lookup(t);
    if (location.serving_train == current_train.train_code) {
      location.serving_train = number_text(t);
      return true;
    }
  }
  if (!data_problem_collected(location_file_name, line, 43, 46, "train code is no good"))
    data_file_fail(line, location_file_name, "train code is no good");
  return true;
}

void location_file_read(data_line_source& source) {
  for (location_record& location : location_table) location = location_record{};
  location_count = 0;
  data_file_read_lines(source, location_file_line);
}

void read_location_file() {
  message_line = carriage_return_text + "reading in the LOCATION FILE";
  emit_line();
  text_file file;
  data_file_open(file, location_file_name);
  data_line_source source = data_lines_of(file);
  location_file_read(source);
  data_file_close(file);
}
