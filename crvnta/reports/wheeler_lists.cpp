// The wheeler lists: one for every running train, the inbound interchange included, with the
// sections its train type has. Lines go to the screen and the printer only.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/car_entries.h"
#include "crvnta/reports/list_records.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/reports/reports.h"

namespace {

struct wheeler_section {
  int train_type;
  const char* heading;  // printed between empty rows
  char filter;          // first letter of the interim statuses listed
};

// A local sets out and picks up; the interchanges only take cars off or bring them back, under
// a heading of no words.
const wheeler_section wheeler_sections[] = {
    {train_local, "SETOUT", 'S'},
    {train_local, "PICKUP", 'P'},
    {train_outbound_interchange, "", 'X'},
    {train_inbound_interchange, "", 'P'},
};

void print_wheeler_section(int train, const wheeler_section& section) {
  paperwork_line heading;
  heading.role = paperwork_role::section;
  heading.section = section.heading;
  heading.printed = {""};
  if (*section.heading) heading.printed.push_back(section.heading);
  heading.printed.push_back("");
  print_record_line(std::move(heading));
  for (int car = 1; car <= car_count; ++car) {
    const car_record& c = car_status_table[car];
    if (c.train_number.text[0] != train_digit(train)) continue;
    if (c.interim_status.text[0] != section.filter) continue;
    print_record_line(wheeler_car_entry(car));
  }
}

}  // namespace

void print_wheeler_lists() {
  if (!ready_to_print("READY TO PRINT WHEELER LISTS turn on printer", 16)) return;
  list_records_begin(job_kind::wheelers, "WHEELER LISTS #" + car_status_file_number);
  send_setup_code(1, true);
  send_setup_code(3, true);
  bool first_train = true;
  for (int train = 1; train <= train_count; ++train) {
    train_lookup(train);
    if (current_train.run_state != run_will_run) continue;
    const int train_type = current_train.train_type;
    const std::string title = current_train.train_code + " WHEELER LIST #" + car_status_file_number;
    printer_train_begins(title);
    // Each train's list after the first starts a new sheet.
    list_records_part(current_train_record_of(train), !first_train);
    first_train = false;
    send_setup_code(3, true);
    print_record_line(record_line(paperwork_role::railroad, railroad_name_data.railroad_name));
    print_record_line(record_line(paperwork_role::title, title));
    send_setup_code(4, false);
    print_record_line(record_line(paperwork_role::date, printed_date_line()));
    for (const wheeler_section& section : wheeler_sections) {
      if (section.train_type == train_type) print_wheeler_section(train, section);
    }
    print_record_line(record_line(paperwork_role::rule, std::string(78, '-')));
  }
  send_setup_code(2, true);
  send_setup_code(4, true);
  list_records_done();
}
