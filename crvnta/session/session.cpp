// The session driver: the phases in their fixed order, each closed by a pause, then the store of
// the new car status file and the crews' paperwork. Also the operations the phases share.
// Nothing is written to disk before the store, so Ctrl-C at any pause leaves the previous car
// status file current.
#include "crvnta/session/session.h"

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"
#include "crvnta/session/session_internal.h"

int return_bias = 0;
bool single_step_flag = false;

int local_setouts = 0;
int outbound_interchange_cars = 0;
int pickups = 0;
int return_size = 0;
int call_number = 0;

namespace {
void pause_with(const std::string& text) {
  message_line = text;
  pause_screen();
}
}  // namespace

void session_reset() {
  return_bias = 0;
  single_step_flag = false;
  local_setouts = 0;
  outbound_interchange_cars = 0;
  pickups = 0;
  return_size = 0;
  call_number = 0;
  train_selection_reset();
}

int train_type_of(int train) {
  return number_value(train_table[train].train_type);
}

void assign_car_to_train(int car, int train, train_move move) {
  train_table[train].train_car_count++;
  car_status_table[car].train_number = std::string(1, train_digit(train));
  switch (move) {
    case train_move::setout:
      if (train_type_of(train) == train_local) {
        ++local_setouts;
      } else if (train_type_of(train) == train_outbound_interchange) {
        ++outbound_interchange_cars;
      }
      break;
    case train_move::pickup:
      ++pickups;
      break;
    case train_move::inbound_arrival:
      break;
  }
}

void empty_the_car(int car) {
  car_record& c = car_status_table[car];
  c.waybill_number.clear();
  c.shipper.clear();
  c.status = "YE";
}

void phase_heading(int col, const std::string& heading) {
  set_text_window(1, 24);
  clear_text_window();
  locate(2, col);
  message_line = heading;
  emit_highlighted();
  set_text_window(4, 24);
}

void train_summary() {
  colour_reversed();
  int row = 6;
  for (int t = 1; t <= train_count; ++t) {
    const train_record& train = train_table[t];
    if (train.train_code.empty()) continue;
    locate(row, 58);
    message_line = train.train_code + " train has" + number_text(train.train_car_count) + " cars";
    emit_inline();
    ++row;
  }
  colour_normal();
}

void run_operating_session() {
  clear_text_window();
  find_loads_in_yard();
  train_summary();
  pause_with("preliminary yard scan done");

  select_trains();
  add_loads_to_trains();
  pause_with("loads are assembled");

  accept_customer_calls();
  pause_with(number_text(call_number - 1) + " customer calls serviced");

  compute_return_size();
  pause_with("return size computed");

  priority_pickups();
  train_summary();
  pause_with("priority pickups are done");

  random_pickups();
  train_summary();
  pause_with("random pickups are done");

  old_interchanges_become_new_inbounds();
  train_summary();
  pause_with("interchange inbounds done");

  run_the_trains();
  pause_with("trains have ran");

  store_new_car_status();
  pause_with("car status is stored");

  // The store shows its status line, which puts the text window back to rows 1 to 24; the lists
  // and the menu rely on that whatever the phases left.
  set_text_window(1, 24);
  print_switchlist();
  print_wheeler_lists();
}
