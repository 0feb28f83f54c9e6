// The switchlist: for every running train but the inbound interchange, the cars that leave the
// yard on it. Its lines go to the screen and the printer only, never through the message line.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/car_entries.h"
#include "crvnta/reports/list_records.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/reports/reports.h"

// A refused prompt returns before list_records_begin, so no print job is opened. Codes 1 and 3
// precede the name and title, code 4 the date, and codes 2 and 4 close the list.
void print_switchlist() {
  if (!ready_to_print("READY TO PRINT SWITCHLIST, turn on printer", 16)) return;
  list_records_begin(job_kind::switchlist, "SWITCHLIST #" + car_status_file_number);
  send_setup_code(1, true);
  send_setup_code(3, true);
  print_record_line(record_line(paperwork_role::railroad, railroad_name_data.railroad_name));
  print_record_line(record_line(paperwork_role::title, "SWITCHLIST #" + car_status_file_number));
  send_setup_code(4, true);
  print_record_line(record_line(paperwork_role::date, printed_date_line()));
  for (int train = 1; train <= train_count; ++train) {
    train_lookup(train);
    if (current_train.run_state != run_will_run) continue;
    if (current_train.train_type == train_inbound_interchange) continue;
    list_records_part(current_train_record_of(train), false);
    print_record_line(record_line(paperwork_role::train,
                                  current_train.train_code + "     " + current_train.train_name));
    for (int car = 1; car <= car_count; ++car) {
      // Only the first character of the car's train number counts, so train_digit has to tell
      // train 10 apart in one character.
      if (car_status_table[car].train_number.text[0] != train_digit(train)) continue;
      paperwork_line entry;
      // A car on this train may still be left out: a false result drops the entry.
      if (switchlist_car_entry(car, entry)) print_record_line(std::move(entry));
    }
    print_record_line(record_line(paperwork_role::blank, ""));
  }
  send_setup_code(2, true);
  send_setup_code(4, true);
  list_records_done();
}

// Overwrites the run state of every train, cancelled ones too, and leaves it changed. Both lists
// select by that state, so the loop comes first. Each list has its own prompt; refusing one does
// not stop the other.
void remake_switchlist_and_wheelers() {
  for (int train = 1; train <= train_count; ++train) train_table[train].run_state = run_will_run;
  print_switchlist();
  print_wheeler_lists();
}
