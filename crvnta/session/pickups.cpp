// Pickups: cars standing at customers ("DS" at their shipper, "DR" at their consignee) whose
// train runs are picked up, first wherever a track would overflow with today's setouts, then at
// random until the return size is reached. The car marks say which cars are still candidates
// for the random step: 0 a candidate, 1 any other car.
#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"

namespace {

// Looks up where the car stands and the train that serves it; false when it is not a car that
// can be picked up today.
bool pickup_location(int car) {
  const car_record& c = car_status_table[car];
  if (c.consignee == "RIP") return false;
  if (c.status == "DS") {
    location_lookup(c.shipper.view());
  } else if (c.status == "DR") {
    location_lookup(c.consignee.view());
  } else {
    return false;
  }
  train_lookup(current_location.serving_train);
  return current_train.run_state == run_will_run;
}

// The car whose location and train were just looked up.
void pick_up_car(int car) {
  car_record& c = car_status_table[car];
  assign_car_to_train(car, current_location.serving_train, train_move::pickup);
  location_table[current_location.index].cars_on_track--;
  if (c.status == "DS") c.interim_status = "PL";
  if (c.status == "DR") c.interim_status = "PE";
  emit_car_line(car);
}

}  // namespace

void priority_pickups() {
  if (local_setouts == 0) return;
  clear_text_window();
  phase_heading(18, "MARKING CARS FOR PICKUP");

  for (int t = 1; t <= train_count; ++t)
    if (train_type_of(t) == train_local) train_table[t].train_car_count = 0;

  // car_mark: 1 for a car the random pickups may not draw (at no pickup place, or picked up).
  for (int c = 1; c <= car_count; ++c) {
    car_mark[c] = 0;
    if (!pickup_location(c)) {
      car_mark[c] = 1;
      continue;
    }
    if (current_location.cars_on_track + current_location.setouts_today >
        current_location.track_capacity) {
      pick_up_car(c);
      car_mark[c] = 1;
    }
  }
  message_line =
      carriage_return_text + number_text(pickups) + " cars picked up to prevent track overflow";
  emit_line();
}

void random_pickups() {
  message_line = carriage_return_text + " Finding Random Cars";
  emit_line();
  while (pickups < return_size) {
    const int start = random_draw(car_count);
    int found = 0;
    for (int step = 0; step < car_count; ++step) {
      const int c = (start - 1 + step) % car_count + 1;
      if (car_mark[c] == 0) {
        found = c;
        break;
      }
    }
    if (found == 0) break;
    car_mark[found] = 1;
    pickup_location(found);
    pick_up_car(found);
  }
  message_line = carriage_return_text + number_text(pickups) + " cars picked up ";
  emit_line();
}
