// The car status list: every car's car line under the name of its file, straight to the
// screen, the printer and the run log; no prompt and no set-up codes.
#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/list_records.h"
#include "crvnta/reports/reports.h"

void print_car_status_list() {
  list_records_begin(job_kind::car_status, "CAR STATUS " + car_status_file_name);
  printer_copy_flag = true;
  message_suffix.clear();
  emit_record_line(record_line(paperwork_role::blank, ""));
  emit_record_line(record_line(paperwork_role::title, "    Array Status, " + car_status_file_name));
  for (int car = 1; car <= car_count; ++car)
    emit_record_line(record_line(paperwork_role::text, car_line(car)));
  printer_copy_flag = false;
  list_records_done();
}
