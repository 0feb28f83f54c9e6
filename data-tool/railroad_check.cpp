// The readers run in the order of crvnta's loading sequence, with data_problems set so each
// notes every problem and reads on. A file that can not be read leaves out the readers that are
// checked against it, as crvnta would never reach them.
#include "data-tool/railroad_check.h"

#include <map>
#include <set>

#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "data-tool/railroad_files.h"

namespace {

// The line of each numbered record of a file, for the problems found in the tables.
std::map<int, int> record_lines(const data_file_format& format,
                                const std::vector<std::string>& lines) {
  // Cars carry no number of their own in the key, so they are counted in file order. The other
  // files take theirs from the first cell. Comment rows are passed over before the count: a
  // comment between the first and second car leaves the second car as 2.
  std::map<int, int> at;
  const data_table table = data_table_from_lines(format, lines);
  int car = 0;
  for (const data_row& row : table.rows) {
    if (row.comment) continue;
    const int key = format.id == data_file_id::cars ? ++car : number_value(row.cells[0]);
    // emplace keeps the first line when a number comes twice, so a warning points at the earlier
    // record.
    at.emplace(key, row.source);
  }
  return at;
}

// Columns are counted from 1 and include both ends. The warning flag is what makes
// data_problem_text begin with "warning:" instead of "error:".
void warn(std::vector<data_problem>& problems, const std::string& file, int line, int first,
          int last, const std::string& value, const std::string& reason) {
  data_problem p;
  p.file_name = file;
  p.line_number = line;
  p.first_column = first;
  p.last_column = last;
  p.value = value;
  p.reason = reason;
  p.warning = true;
  problems.push_back(p);
}

// Works on crvnta's filled tables, not on the lines. The lines serve only to find where a record
// stands, so the readers must have run on these same lines first.
void check_across_files(const railroad_lines& lines, std::vector<data_problem>& problems) {
  const data_file_format& waybill_format = data_format_of(data_file_id::waybills);
  const data_file_format& location_format = data_format_of(data_file_id::locations);
  const std::string waybills = waybill_format.dos_name;
  const std::string locations = location_format.dos_name;
  const auto waybill_at = record_lines(waybill_format, lines.of(data_file_id::waybills));
  const auto location_at = record_lines(location_format, lines.of(data_file_id::locations));
  const auto car_at =
      record_lines(data_format_of(data_file_id::cars), lines.of(data_file_id::cars));
  // A record without a line gives 0, and data_problem_text then leaves out both the line number
  // and the value.
  auto line_of = [](const std::map<int, int>& at, int key) {
    auto it = at.find(key);
    return it == at.end() ? 0 : it->second;
  };

  // Car types and the waybills that ask for them, compared exactly as the customer calls do.
  std::set<std::string> types_seen;
  for (int car = 1; car <= car_count; ++car) {
    const std::string type = car_status_table[car].car_type.str();
    if (!types_seen.insert(type).second) continue;  // each type once, at its first car
    bool asked = false;
    // Offset 29 for 7 characters is columns 30 to 36. The search ends at the first waybill that
    // asks for the type.
    for (int w = 1; w <= waybill_count && !asked; ++w)
      asked = waybill_table[w].compare(29, 7, type) == 0;
    if (!asked)
      warn(problems, lines.cars_name, line_of(car_at, car), 1, 7, type,
           "no waybill asks for this car type: these cars never get a load");
  }
  for (int w = 1; w <= waybill_count; ++w) {
    if (waybill_table[w][0] == '\0') continue;  // a number no line gave
    const std::string type = waybill_table[w].substr(29, 7);
    // The same comparison from the other side: one car of the type anywhere is enough. Waybills
    // are not grouped by type, so each unserved one gets its own warning.
    bool served = false;
    for (int car = 1; car <= car_count && !served; ++car)
      served = car_status_table[car].car_type == type;
    if (!served)
      warn(problems, waybills, line_of(waybill_at, w), 30, 36, type,
           "no car is of this car type: the waybill is never filled");
    // The commodity is columns 38 to 53, offsets 37 to 52, so offset 52 is its last column. A
    // blank there still parts it from what follows; any other character means that no gap is left.
    if (waybill_table[w][52] != ' ' && waybill_table[w][52] != '\0')
      warn(problems, waybills, line_of(waybill_at, w), 38, 53, waybill_table[w].substr(37, 16),
           "the commodity fills its 16 columns: on the lists it touches the consignee");
  }
  for (int i = 1; i <= location_count; ++i) {
    const location_record& location = location_table[i];
    // A track filled exactly to its capacity passes: with room for 3, 3 cars are fine and a fourth
    // gives the warning.
    const int capacity = number_value(location.track_capacity);
    if (location.cars_on_track > capacity)
      warn(problems, locations, line_of(location_at, i), 40, 41, location.track_capacity,
           "the track holds " + std::to_string(capacity) + " cars, and " +
               std::to_string(location.cars_on_track) + " stand there in " + lines.cars_name);
    // The RIP location is held to its capacity above but is not asked for a train that serves it.
    if (location.customer_code == "RIP") continue;
    const int train = number_value(location.serving_train);
    // The range test must come before the capacity test, as it keeps the index inside train_table.
    if (train >= 1 && train <= train_count && number_value(train_table[train].train_capacity) == 0)
      warn(problems, locations, line_of(location_at, i), 43, 46, train_table[train].train_code,
           "no train serves this customer: train " + std::to_string(train) + " (" +
               data_text_trimmed_right(train_table[train].train_name) +
               ") takes no cars, so it never runs");
  }
}

}  // namespace

// A fault does not end the reading: it becomes a problem, the file's readable flag stays false,
// and the next file is tried. railroad_check later goes by these flags.
railroad_lines railroad_lines_read(const std::string& cars_name,
                                   std::vector<data_problem>& problems) {
  railroad_lines lines;
  lines.cars_name = cars_name;
  std::string error;
  // No file name is set, because the error sentence already holds it; data_problem_text then
  // prints the sentence alone.
  auto unreadable = [&]() {
    data_problem p;
    p.reason = error;
    problems.push_back(p);
  };
  // If LASTRUN.FIL gives no name, cars_name stays empty and the loop below passes over the car
  // file, so that one fault is not told twice.
  if (lines.cars_name.empty() && !railroad_current_car_file(lines.cars_name, error)) unreadable();
  for (const data_file_format& format : data_formats()) {
    // The slot comes from the format's id, the same index that of() uses.
    const int i = static_cast<int>(format.id);
    const std::string name = format.id == data_file_id::cars ? lines.cars_name : format.dos_name;
    if (name.empty()) continue;
    lines.readable[i] = railroad_file_lines(name, lines.files[i], error);
    if (!lines.readable[i]) unreadable();
  }
  return lines;
}

// The tables are emptied first so that nothing of an earlier load mixes in. The readers then run
// from names to cars, adding to one list, and the comparison across files comes last because it
// needs the filled tables.
void railroad_check(const railroad_lines& lines, std::vector<data_problem>& problems) {
  tables_reset();
  std::vector<data_problem> found;
  // The readers report through this global pointer. It points at a local list, so it must be
  // cleared again before this function returns.
  data_problems = &found;
  auto readable = [&](data_file_id id) { return lines.readable[static_cast<int>(id)]; };
  auto read = [&](data_file_id id, void (*reader)(data_line_source&)) {
    data_line_source source = data_lines_of(lines.of(id));
    reader(source);
  };
  const bool names = readable(data_file_id::railroad);
  const bool trains = readable(data_file_id::trains);
  // Each flag takes in the one before it: without the trains file neither the locations nor the
  // waybills are read, even if both are readable. The cars depend on their own file alone.
  const bool locations = trains && readable(data_file_id::locations);
  const bool waybills = locations && readable(data_file_id::waybills);
  const bool cars = readable(data_file_id::cars);
  if (names) read(data_file_id::railroad, railroad_name_file_read);
  if (trains) read(data_file_id::trains, train_file_read);
  if (locations) read(data_file_id::locations, location_file_read);
  if (waybills) read(data_file_id::waybills, waybill_file_read);
  if (cars) {
    // Both names are set before the reader runs, as they describe the file it is about to load. In
    // CRVNTA.999, columns 8 to 10 are 999.
    car_status_file_name = lines.cars_name;
    car_status_file_number = line_columns(car_status_file_name, 8, 10);
    read(data_file_id::cars, car_status_file_read);
  }
  data_problems = nullptr;
  problems.insert(problems.end(), found.begin(), found.end());
  // With a file left out its table would be empty, and the comparison would warn of every car type
  // or waybill. Errors inside the records do not hold it back.
  if (names && waybills && cars) check_across_files(lines, problems);
}

std::string data_problem_text(const data_problem& p) {
  std::string text = p.warning ? "warning: " : "error: ";
  if (p.file_name.empty()) return text + p.reason;
  text += p.file_name;
  if (p.line_number > 0) text += " line " + std::to_string(p.line_number);
  // A first column of 0 means that no place in the line is known. Equal ends are written as one
  // column, "column 5" rather than "columns 5-5".
  if (p.first_column > 0) {
    text += p.first_column == p.last_column ? ", column " + std::to_string(p.first_column)
                                            : ", columns " + std::to_string(p.first_column) + "-" +
                                                  std::to_string(p.last_column);
  }
  if (p.line_number > 0) text += ", \"" + cp437_to_utf8(p.value) + "\"";
  return text + ": " + p.reason;
}
