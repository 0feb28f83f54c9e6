// Corrections from a physical inventory, customer by customer: the user types the car numbers
// found at a customer, and the car table is changed so that exactly those cars stand there. For
// the RIP track the user moves single cars into it or out of it instead. The dialogue writes to
// the screen only (the title alone goes through the message line); the caller stores the table.
#include "crvnta/inventory/relocate.h"

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"
#include "platform/keyboard.h"

namespace {

// Typing room: a code longer than three characters must still reach the lookup to be refused;
// a car number has at most six characters, so a seventh cannot silently pick another car.
constexpr size_t code_capacity = 5;
constexpr size_t car_number_capacity = 6;

const char* const introduction[] = {
    "         This option requires each car to have a unique number,",
    "         up to six digits long. If your car numbering system does",
    "         not meet this requirement ABORT now with [ENT] [ENT]",
    "",
    "         You should have a current CUSTOMER STATUS REPORT with",
    "         your correct car numbers annotated on it.  ",
};

/// Delivered to the customer (or put on the RIP track): a load standing at its consignee.
void move_car_to_customer(int car, const std::string& customer_code) {
  car_record& c = car_status_table[car];
  c.waybill_number = "   ";
  c.shipper = "---";
  c.consignee = customer_code;
  c.status = "DR";
}

/// Waybill and shipper cleared, back to the yard as an empty.
void empty_car_to_yard(int car) {
  car_record& c = car_status_table[car];
  c.waybill_number = "   ";
  c.shipper = "   ";
  c.status = "YE";
}

/// Marks the customer's cars and writes what to enter at row 12. At the RIP track the user
/// first says which way the cars move; any other key there starts the customer over.
entry_mode start_customer_entries(const std::string& customer_code, int capacity) {
  for (;;) {
    mark_cars_at_location(customer_code);
    set_text_window(12, 24);
    colour_normal();
    clear_text_window();
    locate(12, 8);
    colour_reversed();
    if (customer_code != "RIP") {
      screen_text("Enter ALL car numbers, (up to" + number_text(capacity) + " ) <Q>uit when done",
                  true);
      return mode_all_cars;
    }
    screen_text("Move cars to <R>IP or from RIP to <Y>ard?  Enter <R> or <Y>", false);
    wait_key();
    locate(12, 8);
    if (last_key == "R" || last_key == "r") {
      screen_text("        Enter ONLY the cars to take OUT of service         ", true);
      return mode_out_of_service;
    }
    if (last_key == "Y" || last_key == "y") {
      screen_text("           Enter ONLY the cars to put IN service            ", true);
      return mode_into_service;
    }
  }
}

/// Enters the cars of one customer: `capacity` entries at most, Q or q stops early.
void relocate_customer_cars(const std::string& customer_code, int capacity) {
  const entry_mode mode = start_customer_entries(customer_code, capacity);
  set_text_window(13, 23);
  colour_normal();

  for (int entry = 1; entry <= capacity;) {
    screen_text("          Entry #" + number_text(entry) + " : ", false);
    colour_reversed();
    const std::string typed = read_typed_line(car_number_capacity);
    colour_normal();
    if (!typed.empty() && (typed[0] == 'Q' || typed[0] == 'q')) break;
    const int car = find_car_by_number(typed);
    if (car == 0) {
      // A mistyped number uses up no entry.
      screen_text("     car is NOT recognized! RE-DO", true);
      continue;
    }
    switch (relocate_entered_car(car, customer_code, mode)) {
      case relocate_outcome::moved_to_yard_pool:
        screen_text("     moved to the Yard empty pool", true);
        break;
      case relocate_outcome::already_here:
        screen_text("     was already at this location", true);
        break;
      case relocate_outcome::moved_here:
        screen_text("     moved to this location", true);
        break;
    }
    ++entry;
  }

  // Cars the table placed here that nobody found go back to the yard.
  if (mode == mode_all_cars) {
    for (int car = 1; car <= car_count; ++car) {
      if (car_mark[car] == 1) relocate_not_found(car);
    }
  }
  for (int car = 1; car <= car_count; ++car) car_mark[car] = 0;
}

/// Y or y: another customer. N, n, Enter and Esc end the dialogue; Enter after an empty code is
/// the introduction's "[ENT] [ENT]". Other keys ask again.
bool ask_correct_more_customers() {
  for (;;) {
    screen_text("     CORRECT MORE CUSTOMERS, <Yes> or <No>", true);
    colour_normal();
    wait_key();
    if (last_key == "Y" || last_key == "y") return true;
    if (last_key == "N" || last_key == "n") return false;
    if (last_key == std::string(1, key_enter) || last_key == std::string(1, key_esc)) return false;
  }
}

}  // namespace

int find_car_by_number(const std::string& entry) {
  const std::string number = (entry + "      ").substr(0, 6);
  for (int car = 1; car <= car_count; ++car) {
    if (car_status_table[car].car_number == number) return car;
  }
  return 0;
}

relocate_outcome relocate_entered_car(int car, const std::string& customer_code, entry_mode mode) {
  if (mode == mode_into_service) {
    empty_car_to_yard(car);
    car_status_table[car].consignee = "---";
    return relocate_outcome::moved_to_yard_pool;
  }
  if (car_mark[car] == 1) {
    car_mark[car] = 0;
    return relocate_outcome::already_here;
  }
  move_car_to_customer(car, customer_code);
  return relocate_outcome::moved_here;
}

void relocate_not_found(int car) {
  empty_car_to_yard(car);
}

void relocate_cars_by_car_number() {
  clear_text_window();
  locate(2, 22);
  message_line = "RELOCATE CARS using car numbers";
  emit_highlighted();
  locate(3, 1);
  for (const char* line : introduction) screen_text(line, true);

  for (;;) {
    set_text_window(10, 24);
    colour_normal();
    clear_text_window();
    locate(10, 8);
    screen_text("Enter the 3 letter customer code in CAPS: ", false);
    locate(10, 49);
    colour_reversed();
    screen_text("   ", false);
    locate(10, 49);
    const std::string customer_code = read_typed_line(code_capacity);
    if (!customer_code.empty()) {
      location_lookup(customer_code);
      locate(10, 54);
      if (current_location.index > location_count) {
        screen_text("invalid code, hit any key", false);
        wait_key();
        continue;
      }
      screen_text(current_location.customer_name, true);
      relocate_customer_cars(customer_code, current_location.track_capacity);
    }
    if (!ask_correct_more_customers()) break;
  }

  set_text_window(1, 24);
  colour_normal();
}
