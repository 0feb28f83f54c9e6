// Finding loads in the yard: clears yesterday's moves from every car, settles the RIP track and
// the cars without a consignee, returns yard empties to the pool and counts the yard loads that
// wait for each train.
#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"

void find_loads_in_yard() {
  phase_heading(28, "Finding LOADS in the Yard");

  for (int t = 1; t <= train_count; ++t) train_table[t].train_car_count = 0;

  for (int c = 1; c <= car_count; ++c) {
    car_record& car = car_status_table[c];
    // Every car's train# is cleared: a train# kept from an earlier session would only survive
    // into the stored file and mislead whoever reads it.
    car.train_number.clear();
    car.interim_status.clear();
    if (car.consignee == "RIP") car.status = "--";
    if (car.consignee == "   ") car.status = "YE";
    if (car.status == "YE") empty_the_car(c);
    if (car.status == "YL") {
      location_lookup(car.consignee.view());
      emit_car_line(c);
      const int train = current_location.serving_train;
      if (train >= 1 && train <= train_count) train_table[train].train_car_count++;
    }
  }
  set_text_window(1, 24);
}
