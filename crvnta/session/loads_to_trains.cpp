// Adding loads to the trains: every yard load goes to the train that serves its consignee when
// that train runs and the consignee's track can take another car today. Cancelled trains' loads
// go back to the pool. The day's counting starts here.
#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"

void add_loads_to_trains() {
  phase_heading(28, "Adding LOADS to the trains");

  local_setouts = 0;
  outbound_interchange_cars = 0;
  pickups = 0;
  for (int t = 1; t <= train_count; ++t) train_table[t].train_car_count = 0;
  for (int l = 1; l <= max_locations; ++l) location_table[l].setouts_today = 0;

  for (int c = 1; c <= car_count; ++c) {
    car_record& car = car_status_table[c];
    if (!(car.status == "YL")) continue;
    location_lookup(car.consignee.view());
    const int train = current_location.serving_train;
    train_lookup(train);  // an unknown consignee gives train 0: no action
    if (current_train.run_state == run_no_action) {
      message_suffix = " not running today";
    } else if (current_train.run_state == run_cancel) {
      empty_the_car(c);
      message_suffix = " cancelled";
    } else if (current_location.track_capacity <= current_location.setouts_today) {
      message_suffix = "rejected, customer track is full";
    } else {
      location_table[current_location.index].setouts_today++;
      car.interim_status = current_train.train_type == train_outbound_interchange ? "XL" : "SL";
      assign_car_to_train(c, train, train_move::setout);
      message_suffix = " added to " + current_train.train_code;
    }
    emit_car_line(c);
  }
  train_summary();
}
