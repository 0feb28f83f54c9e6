// The tables, the lookups and the text helpers.
#include "crvnta/data/tables.h"

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"

car_record car_status_table[max_cars + 1];
int car_count = 0;
int car_mark[max_cars + 1];
location_record location_table[max_locations + 1];
int location_count = 0;
train_record train_table[train_count + 1];
// The strings are empty until tables_reset or waybill_file_read gives records 1 to 200 their 80
// zero characters.
std::string waybill_table[max_waybills + 1];
int waybill_count = 0;
railroad_name_data_t railroad_name_data;
std::string car_status_file_name;
std::string car_status_file_number;
current_location_record current_location;
current_train_record current_train;
current_waybill_record current_waybill;

void tables_reset() {
  for (auto& car : car_status_table) car = car_record{};
  for (int& mark : car_mark) mark = 0;
  car_count = 0;
  for (auto& location : location_table) location = location_record{};
  location_count = 0;
  for (auto& train : train_table) train = train_record{};
  // Record 0 stays empty, so waybill_lookup(0) gives empty fields, while a record not loaded gives
  // zero characters.
  waybill_table[0].clear();
  for (int i = 1; i <= max_waybills; ++i) waybill_table[i] = std::string(80, '\0');
  waybill_count = 0;
  railroad_name_data = railroad_name_data_t{};
  // Must follow the assignment above, which leaves the codes empty; each has to be eight
  // characters long.
  for (int code = 1; code <= 4; ++code)
    railroad_name_data.printer_setup_codes[code] = std::string(8, '\0');
  car_status_file_name.clear();
  car_status_file_number.clear();
  current_location = current_location_record{};
  current_train = current_train_record{};
  current_waybill = current_waybill_record{};
}

// The record is cleared before the search, so a miss keeps nothing of the last lookup. For the
// same reason location_key must not be a view of text inside current_location.
void location_lookup(std::string_view location_key) {
  current_location_record& loc = current_location;
  loc = current_location_record{};
  loc.location_key = std::string(location_key);
  for (int i = 1; i <= location_count; ++i) {
    const location_record& found = location_table[i];
    if (found.customer_code != location_key) continue;
    loc.index = i;
    loc.station = found.station;
    loc.customer_name = found.customer_name;
    loc.track_capacity = number_value(found.track_capacity);
    loc.cars_on_track = found.cars_on_track;
    loc.setouts_today = found.setouts_today;
    // A location without a serving train gives 0, as does a customer not found; waybill_file_line
    // rejects both by this one value.
    loc.serving_train = number_value(found.serving_train);
    return;
  }
  // One past the last location: 4 when there are 3, and 41 with a full table, which is outside
  // location_table. Compare with location_count before indexing.
  loc.index = location_count + 1;
}

void train_lookup(int train_number) {
  current_train_record& train = current_train;
  train = current_train_record{};
  train.number = train_number;
  // Train 0 or 11 keeps its number but gets empty texts and zeros, and the table is not touched.
  if (train_number < 1 || train_number > train_count) return;
  const train_record& found = train_table[train_number];
  train.train_name = found.train_name;
  train.train_code = found.train_code;
  train.train_capacity = number_value(found.train_capacity);
  train.train_type = number_value(found.train_type);
  train.run_state = found.run_state;
}

namespace {
// Columns first..last (1-based) of a record; a short record gives what it has.
std::string columns(const std::string& record, size_t first, size_t last) {
  // substr throws when it starts past the end, as it would for column 6 of an empty record.
  if (record.size() < first) return std::string();
  return record.substr(first - 1, last - first + 1);
}
}  // namespace

void waybill_lookup(int index) {
  current_waybill_record& wb = current_waybill;
  wb = current_waybill_record{};
  if (index < 0 || index > max_waybills) return;
  const std::string& record = waybill_table[index];
  wb.waybill_number = columns(record, 1, 3);
  wb.shipper = columns(record, 6, 8);
  wb.shipper_name = columns(record, 10, 28);
  wb.car_type = columns(record, 30, 36);
  wb.commodity = columns(record, 38, 53);
  wb.consignee = columns(record, 55, 57);
  wb.consignee_name = columns(record, 59, 77);
}

std::string car_line(int car) {
  return car_line(car_status_table[car]);
}

// The widths add up to 32 and the nine blanks make 41. Order and widths must match the columns in
// car_from_line.
std::string car_line(const car_record& c) {
  std::string line;
  line.reserve(41);
  auto add = [&line](std::string_view field) {
    line.append(field);
    line.push_back(' ');
  };
  add(c.car_type.view());
  add(c.reporting_marks.view());
  add(c.car_number.view());
  add(c.waybill_number.view());
  add(c.shipper.view());
  add(c.consignee.view());
  add(c.interim_status.view());
  add(c.status.view());
  add(c.train_number.view());
  return line;
}

// Each start is the one before plus its width and one blank: 0, 0+7+1=8, 8+5+1=14. A start beyond
// the end gives an empty view, which the field pads with blanks.
car_record car_from_line(std::string_view line) {
  auto field = [line](size_t start, size_t width) {
    return start < line.size() ? line.substr(start, width) : std::string_view();
  };
  car_record car;
  car.car_type = field(0, 7);
  car.reporting_marks = field(8, 5);
  car.car_number = field(14, 6);
  car.waybill_number = field(21, 3);
  car.shipper = field(25, 3);
  car.consignee = field(29, 3);
  car.interim_status = field(33, 2);
  car.status = field(36, 2);
  car.train_number = field(39, 1);
  return car;
}

void emit_car_line(int car) {
  message_line = car_line(car) + message_suffix;
  // The suffix serves one line; left in place it would also follow the next car.
  message_suffix.clear();
  emit_line();
}

// The remainder turns train 3 into '3' and train 10 into '0'. A 0 gives '0' too, so it can not
// stand for no train.
char train_digit(int train_number) {
  return static_cast<char>('0' + train_number % 10);
}
