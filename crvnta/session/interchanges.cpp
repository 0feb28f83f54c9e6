// Interchanges and the run of the trains. Cars that went off the railroad on an outbound
// interchange come back on its inbound, the next train in the table, when that runs; then every
// car takes the status its move of today leads to. Interim statuses stay, so the stored file
// still holds today's moves.
#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"

namespace {

struct run_move {
  const char* interim;
  const char* status;
  bool emptied;
};

const run_move run_moves[] = {
    {"SE", "DS", false}, {"SL", "DR", false}, {"PE", "YE", true},
    {"PL", "YL", false}, {"XE", "XS", false}, {"XL", "XR", false},
};

}  // namespace

void old_interchanges_become_new_inbounds() {
  phase_heading(22, "OLD INTERCHANGES become NEW INBOUNDS");
  for (int c = 1; c <= car_count; ++c) {
    car_record& car = car_status_table[c];
    const char* interim;
    if (car.status == "XS") {
      interim = "PL";
      location_lookup(car.shipper.view());
    } else if (car.status == "XR") {
      interim = "PE";
      location_lookup(car.consignee.view());
    } else {
      continue;
    }
    // A customer no longer in the location file has no outbound train and so no inbound: the
    // car waits off-line until the file names it again or an inventory moves it. An outbound
    // in the last position has no inbound either.
    const int outbound = current_location.serving_train;
    if (outbound < 1 || outbound >= train_count) continue;
    const int inbound = outbound + 1;
    if (train_table[inbound].run_state != run_will_run) continue;
    car.interim_status = interim;
    assign_car_to_train(c, inbound, train_move::inbound_arrival);
    emit_car_line(c);
  }
}

void run_the_trains() {
  phase_heading(21, "RUN THE TRAINS (new CAR STATUS record)");
  for (int c = 1; c <= car_count; ++c) {
    car_record& car = car_status_table[c];
    for (const run_move& move : run_moves) {
      if (!(car.interim_status == move.interim)) continue;
      car.status = move.status;
      if (move.emptied) empty_the_car(c);
      break;
    }
    emit_car_line(c);
  }
}
