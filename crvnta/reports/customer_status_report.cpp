// The customer status report: location by location, the cars standing there and empty boxes up
// to the track capacity, for a physical inventory. Everything goes through the message line with
// the printer copy on, so the run log gets it too; only the set-up codes go to the printer alone.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/list_records.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/reports/reports.h"
#include "platform/clock.h"

namespace {

const int cells_per_line = 4;
const int rip_track_empty_cells = 12;
const char* const empty_cell = "____________ ";
// Customer name, blank, code, blank: the cells start at column 28.
const int cell_indent = 27;

// A location's rows: its name and code, the cars standing there and empty cells up to its
// track capacity, four cells to a row, the rows after the first indented under the first cell.
paperwork_line location_entry(const location_record& location) {
  paperwork_line entry;
  entry.role = paperwork_role::customer;
  entry.customer = customer_record_of(location.customer_code, location.customer_name);
  std::string row = location.customer_name + " " + location.customer_code + " ";
  int cell_count = 0;
  // After every fourth cell a new row, indented under the first cell.
  auto add_cell = [&](const std::string& cell) {
    row += cell;
    ++cell_count;
    if (cell_count % cells_per_line != 0) return;
    entry.printed.push_back(row);
    row = std::string(cell_indent, ' ');
  };
  int cells_to_fill = number_value(location.track_capacity);
  mark_cars_at_location(location.customer_code);
  for (int car = 1; car <= car_count; ++car) {
    if (car_mark[car] != 1) continue;
    const car_record& c = car_status_table[car];
    add_cell(c.waybill_number.str() + c.status.str() + "\\" + c.car_number.str() + " ");
  }
  if (location.customer_code == "RIP") cells_to_fill = cell_count + rip_track_empty_cells;
  // The last empty cell ends the row instead of wrapping it.
  while (cell_count < cells_to_fill - 1) add_cell(empty_cell);
  if (cell_count < cells_to_fill) {
    row += empty_cell;
    ++cell_count;
  }
  entry.printed.push_back(row);
  return entry;
}

}  // namespace

void print_customer_status_report() {
  if (!ready_to_print("READY TO PRINT CUSTOMER STATUS REPORT, turn on printer", 13)) return;
  list_records_begin(job_kind::customers, "CUSTOMER STATUS REPORT #" + car_status_file_number);
  printer_copy_flag = true;
  send_setup_code(3, true);
  emit_record_line(record_line(paperwork_role::railroad, railroad_name_data.railroad_name));
  emit_record_line(
      record_line(paperwork_role::title,
                  "CUSTOMER STATUS REPORT #" + car_status_file_number + "   " + clock_today()));
  send_setup_code(4, true);
  emit_record_line(record_line(paperwork_role::columns,
                               "                waybill number & status code\\carnumber"));
  std::string previous_station;
  for (int i = 1; i <= location_count; ++i) {
    const location_record& location = location_table[i];
    if (location.station != previous_station) {
      paperwork_line heading =
          record_line(paperwork_role::station, "   " + location.station + std::string(68, '='));
      heading.station = paperwork_trimmed(location.station);
      emit_record_line(std::move(heading));
    }
    previous_station = location.station;
    emit_record_line(location_entry(location));
  }
  printer_copy_flag = false;
  list_records_done();
}
