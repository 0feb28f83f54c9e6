// The car status list: every car's car line under the name of its file, straight to the
// screen, the printer and the run log; no prompt and no set-up codes.
#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"

void print_car_status_list() {
  printer_job_begin("CARSTATUS-" + car_status_file_number, "CAR STATUS " + car_status_file_name);
  printer_copy_flag = true;
  message_line.clear();
  message_suffix.clear();
  emit_line();
  message_line = "    Array Status, " + car_status_file_name;
  emit_line();
  for (int car = 1; car <= car_count; ++car) emit_car_line(car);
  printer_copy_flag = false;
  printer_job_done();
}
