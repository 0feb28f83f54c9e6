// The records of the list being printed, and the two ways a list line reaches the printer: the
// switchlist and the wheeler lists write to the screen and the printer only, the car status list
// and the customer status report go through the message line (and so the run log).
#include "crvnta/reports/list_records.h"

#include <utility>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/print_preparation.h"
#include "paperwork/paperwork_json.h"
#include "platform/clock.h"

// Collects the rows of a printed list in one global document while the same rows go to the
// printer, then ends the print job with that document as JSON. The order of calls is
// list_records_begin, then list_records_part and the line functions, then list_records_done. Lines
// land in the last part, so a part has to be started before its lines are added. Starting a new
// list replaces whatever the previous one left here.
paperwork_document list_records;

namespace {

// Rows are separated by a bare carriage return with none after the last: A and B give A, CR, B,
// which print_list_line sends to the printer as A, CR LF, B, CR LF.
std::string joined_rows(const paperwork_line& line) {
  std::string text;
  for (size_t i = 0; i < line.printed.size(); ++i) {
    if (i > 0) text += '\r';
    text += line.printed[i];
  }
  return text;
}

// The returned reference points into a vector, so it holds only until the next line or part is
// added; both callers use it at once.
paperwork_line& add_line(paperwork_line line) {
  if (list_records.parts.empty()) list_records.parts.emplace_back();
  list_records.parts.back().lines.push_back(std::move(line));
  return list_records.parts.back().lines.back();
}

}  // namespace

void list_records_begin(job_kind kind, const std::string& title) {
  const std::string name = job_name(kind, car_status_file_number);
  printer_job_begin(name, title);
  list_records = paperwork_document{};
  list_records.kind = kind;
  list_records.name = name;
  list_records.title = title;
  list_records.railroad = railroad_name_data.railroad_name;
  list_records.car_status_file = car_status_file_name;
  list_records.file_number = car_status_file_number;
  list_records.date = clock_today();
  // Stations are compared after trimming and kept in order of first appearance, blank ones
  // skipped: entries "A ", "B", "A" give A, B. The table counts from 1.
  for (int i = 1; i <= location_count; ++i) {
    const std::string station = paperwork_trimmed(location_table[i].station);
    bool known = false;
    for (const std::string& seen : list_records.stations) known = known || seen == station;
    if (!known && !station.empty()) list_records.stations.push_back(station);
  }
  list_records.parts.emplace_back();
}

void list_records_part(const std::optional<paperwork_train>& train, bool new_page) {
  paperwork_part part;
  part.train = train;
  part.new_page = new_page;
  list_records.parts.push_back(std::move(part));
}

void print_record_line(paperwork_line line) {
  print_list_line(joined_rows(add_line(std::move(line))));
}

void emit_record_line(paperwork_line line) {
  for (const std::string& row : add_line(std::move(line)).printed) {
    message_line = row;
    emit_line();
  }
}

void list_records_done() {
  // A part before the first train that holds nothing (the wheeler lists) is no part.
  if (!list_records.parts.empty() && list_records.parts.front().lines.empty() &&
      !list_records.parts.front().train)
    list_records.parts.erase(list_records.parts.begin());
  printer_job_done(paperwork_to_json(list_records));
}

paperwork_line record_line(paperwork_role role, std::string row) {
  paperwork_line line;
  line.role = role;
  line.printed.push_back(std::move(row));
  return line;
}

// The number is only stored, not looked up: code, name and type come from whatever train
// current_train holds at the call.
paperwork_train current_train_record_of(int number) {
  paperwork_train train;
  train.number = number;
  train.code = paperwork_trimmed(current_train.train_code);
  train.name = paperwork_trimmed(current_train.train_name);
  switch (current_train.train_type) {
    case train_local:
      train.type = paperwork_train_type::local;
      break;
    case train_outbound_interchange:
      train.type = paperwork_train_type::outbound_interchange;
      break;
    case train_inbound_interchange:
      train.type = paperwork_train_type::inbound_interchange;
      break;
    default:
      train.type = paperwork_train_type::other;
      break;
  }
  return train;
}

paperwork_customer customer_record_of(const std::string& code, const std::string& name) {
  paperwork_customer customer;
  customer.code = paperwork_trimmed(code);
  customer.name = paperwork_trimmed(name);
  // Called for what it leaves in current_location, which the next line reads.
  location_lookup(code);
  customer.station = paperwork_trimmed(current_location.station);
  return customer;
}
