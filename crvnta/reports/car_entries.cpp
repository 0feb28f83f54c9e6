// The car entries. The tails are templates over the current waybill's fields, one table per
// list, so a list's look is read off its table; "{index}" is the waybill index as a number text.
#include "crvnta/reports/car_entries.h"

#include <string_view>

#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/list_records.h"

namespace {

// The waybill's customer at one end of a car's move; none is the yard.
enum class party { none, shipper, consignee };

// Where each move takes a car: from the yard to a shipper or a consignee (set-outs and the
// outbound interchange), from a customer to the yard or on (pick-ups).
struct move_ends {
  const char* interim;
  party to;
  party from;
};
const move_ends move_ends_table[] = {
    {"SE", party::shipper, party::none},   {"SL", party::consignee, party::shipper},
    {"XE", party::shipper, party::none},   {"XL", party::consignee, party::shipper},
    {"PE", party::none, party::consignee}, {"PL", party::consignee, party::shipper},
};

struct switchlist_tail {
  const char* interim;
  bool checked;  // the defective-waybill check runs first
  const char* tail;
};

// Pickups ("PE", "PL") and cars without a move are not on the switchlist.
const switchlist_tail switchlist_tails[] = {
    {"SE", false, " empty for       {shipper} {shipper name}"},
    {"SL", true, " {commodity}{consignee} {consignee name}"},
    {"XL", true, " {commodity}{consignee} {consignee name}"},
    {"XE", false, " empty for       {shipper}"},
};

struct wheeler_tail {
  const char* interim;
  const char* tail;
  const char* second_part;  // a row of its own under the car
};

// The wheeler lists check every listed car's waybill.
const wheeler_tail wheeler_tails[] = {
    {"SE", "empty for       {shipper} {shipper name}", ""},
    {"SL", "{commodity}{consignee} {consignee name}", "    shipper:   {shipper name} WB#{index}"},
    {"XL", "{commodity}{consignee} {consignee name}", "    shipper:   {shipper name} WB#{index}"},
    {"PE", "empty from      {consignee} {consignee name}", ""},
    {"PL", "{commodity}{shipper} {shipper name}", "    consignee: {consignee name} WB#{index}"},
    {"XE", "empty for       {shipper}", ""},
};

struct waybill_field {
  const char* name;
  std::string current_waybill_record::*field;
  size_t width;
};

const waybill_field waybill_fields[] = {
    {"waybill number", &current_waybill_record::waybill_number, 3},
    {"shipper", &current_waybill_record::shipper, 3},
    {"shipper name", &current_waybill_record::shipper_name, 19},
    {"car type", &current_waybill_record::car_type, 7},
    {"commodity", &current_waybill_record::commodity, 16},
    {"consignee", &current_waybill_record::consignee, 3},
    {"consignee name", &current_waybill_record::consignee_name, 19},
};

const char* const defective_commodity = "defective wbill ";

int car_waybill_index(int car) {
  return number_value(car_status_table[car].waybill_number.view());
}

// Fills a template from current_waybill; an unknown name is kept as written.
std::string expand_tail(std::string_view tail, int car) {
  std::string out;
  while (!tail.empty()) {
    size_t open = tail.find('{');
    size_t close = open == std::string_view::npos ? open : tail.find('}', open);
    if (close == std::string_view::npos) {
      out.append(tail);
      break;
    }
    out.append(tail.substr(0, open));
    std::string_view name = tail.substr(open + 1, close - open - 1);
    bool known = false;
    if (name == "index") {
      out += number_text(car_waybill_index(car));
      known = true;
    }
    for (const waybill_field& f : waybill_fields) {
      if (name != f.name) continue;
      out += current_waybill.*f.field;
      known = true;
    }
    if (!known) out.append(tail.substr(open, close - open + 1));
    tail.remove_prefix(close + 1);
  }
  return out;
}

std::optional<paperwork_customer> customer_at(party end) {
  switch (end) {
    case party::shipper:
      return customer_record_of(current_waybill.shipper, current_waybill.shipper_name);
    case party::consignee:
      return customer_record_of(current_waybill.consignee, current_waybill.consignee_name);
    case party::none:
      break;
  }
  return std::nullopt;
}

// The car's record from its fields and current_waybill as the entry printed it.
paperwork_car car_entry_record_of(int car) {
  const car_record& c = car_status_table[car];
  paperwork_car record;
  const std::string move = c.interim_status.str();
  record.role = move[0] == 'P'   ? car_role::pick_up
                : move[0] == 'X' ? car_role::interchange
                                 : car_role::set_out;
  record.move = move;
  record.car_type = paperwork_trimmed(c.car_type.view());
  record.reporting_marks = paperwork_trimmed(c.reporting_marks.view());
  record.car_number = paperwork_trimmed(c.car_number.view());
  record.load = move.size() == 2 && move[1] == 'L';
  if (record.load) record.commodity = paperwork_trimmed(current_waybill.commodity);
  for (const move_ends& ends : move_ends_table) {
    if (move != ends.interim) continue;
    record.to = customer_at(ends.to);
    record.from = customer_at(ends.from);
  }
  const int index = car_waybill_index(car);
  record.waybill = index >= 1 && index <= waybill_count ? index : 0;
  return record;
}

paperwork_line car_line_record(int car, std::vector<std::string> rows) {
  paperwork_line line;
  line.role = paperwork_role::car;
  line.printed = std::move(rows);
  line.car = car_entry_record_of(car);
  return line;
}

std::string car_entry_head(int car) {
  const car_record& c = car_status_table[car];
  std::string head;
  head.append(c.car_type.view()).push_back(' ');
  head.append(c.reporting_marks.view()).push_back(' ');
  head.append(c.car_number.view()).push_back(' ');
  return head;
}

}  // namespace

void lookup_car_waybill(int car) {
  int index = car_waybill_index(car);
  waybill_lookup(index);
  // A car without a loaded waybill would print an empty or zero-filled record; blanks keep the
  // entry's columns on screen and paper.
  bool loaded = index >= 1 && index <= waybill_count;
  for (const waybill_field& f : waybill_fields) {
    std::string& text = current_waybill.*f.field;
    if (!loaded) text.clear();
    for (char& ch : text) {
      if (ch == '\0') ch = ' ';
    }
    if (text.size() < f.width) text.resize(f.width, ' ');
  }
}

void defective_waybill_check(int car) {
  const car_record& c = car_status_table[car];
  if (c.shipper.view() != current_waybill.shipper) {
    location_lookup(c.shipper.view());
    current_waybill.shipper_name = current_location.customer_name;
    current_waybill.shipper = c.shipper.str();
    current_waybill.commodity = defective_commodity;
  }
  if (c.consignee.view() != current_waybill.consignee) {
    location_lookup(c.consignee.view());
    current_waybill.consignee_name = current_location.customer_name;
    current_waybill.consignee = c.consignee.str();
    current_waybill.commodity = defective_commodity;
  }
}

bool switchlist_car_entry(int car, paperwork_line& entry) {
  const car_record& c = car_status_table[car];
  for (const switchlist_tail& rule : switchlist_tails) {
    if (c.interim_status != rule.interim) continue;
    lookup_car_waybill(car);
    if (rule.checked) defective_waybill_check(car);
    entry = car_line_record(car, {car_entry_head(car) + expand_tail(rule.tail, car)});
    return true;
  }
  return false;
}

paperwork_line wheeler_car_entry(int car) {
  const car_record& c = car_status_table[car];
  lookup_car_waybill(car);
  defective_waybill_check(car);
  std::vector<std::string> rows{car_entry_head(car)};
  // A hand-edited status that no row names still lists the car, without a tail.
  for (const wheeler_tail& rule : wheeler_tails) {
    if (c.interim_status != rule.interim) continue;
    rows[0] += expand_tail(rule.tail, car);
    if (*rule.second_part) rows.push_back(expand_tail(rule.second_part, car));
    break;
  }
  return car_line_record(car, std::move(rows));
}
