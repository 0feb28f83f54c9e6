// The customer status report: location by location, the cars standing there and empty boxes up
// to the track capacity, for a physical inventory. Everything goes through the message line with
// the printer copy on, so the run log gets it too; only the set-up codes go to the printer alone.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/reports/reports.h"
#include "platform/clock.h"

namespace {

const int cells_per_line = 4;
const int rip_track_empty_cells = 12;
const char* const empty_cell = "____________ ";
// Customer name, blank, code, blank: the cells start at column 28.
const int cell_indent = 27;

void emit_empty_line() {
  message_line.clear();
  emit_line();
}

// After every fourth cell a new line, indented under the first cell.
void apply_wrap_rule(int cell_count) {
  if (cell_count % cells_per_line != 0) return;
  emit_empty_line();
  message_line = std::string(cell_indent, ' ');
  emit_inline();
}

void print_location_entry(const location_record& location) {
  message_line = location.customer_name + " " + location.customer_code + " ";
  emit_inline();
  int cell_count = 0;
  int cells_to_fill = number_value(location.track_capacity);
  mark_cars_at_location(location.customer_code);
  for (int car = 1; car <= car_count; ++car) {
    if (car_mark[car] != 1) continue;
    const car_record& c = car_status_table[car];
    message_line = c.waybill_number.str() + c.status.str() + "\\" + c.car_number.str() + " ";
    emit_inline();
    ++cell_count;
    apply_wrap_rule(cell_count);
  }
  if (location.customer_code == "RIP") cells_to_fill = cell_count + rip_track_empty_cells;
  if (cells_to_fill <= cell_count) {
    emit_empty_line();
    return;
  }
  for (;;) {
    message_line = empty_cell;
    emit_inline();
    ++cell_count;
    if (cell_count >= cells_to_fill) {
      emit_empty_line();
      return;
    }
    apply_wrap_rule(cell_count);
  }
}

}  // namespace

void print_customer_status_report() {
  if (!ready_to_print("READY TO PRINT CUSTOMER STATUS REPORT, turn on printer", 13)) return;
  printer_job_begin("CUSTOMERS-" + car_status_file_number,
                    "CUSTOMER STATUS REPORT #" + car_status_file_number);
  printer_copy_flag = true;
  send_setup_code(3, true);
  message_line = railroad_name_data.railroad_name;
  emit_line();
  message_line = "CUSTOMER STATUS REPORT #" + car_status_file_number + "   " + clock_today();
  emit_line();
  send_setup_code(4, true);
  message_line = "                waybill number & status code\\carnumber";
  emit_line();
  std::string previous_station;
  for (int i = 1; i <= location_count; ++i) {
    const location_record& location = location_table[i];
    if (location.station != previous_station) {
      message_line = "   " + location.station + std::string(68, '=');
      emit_line();
    }
    previous_station = location.station;
    print_location_entry(location);
  }
  printer_copy_flag = false;
  printer_job_done();
}
