// Customer calls for empties: each call draws a waybill; when the shipper's train runs and has
// room and the shipper's track can take another car, one fitting yard empty, drawn among the
// candidates, gets the waybill and goes to the shipper. Two kinds of draw, in this order: one
// for the waybill of every call, one for the car of every call that finds a candidate.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session.h"
#include "crvnta/session/session_internal.h"

namespace {

void open_calls() {
  phase_heading(18, "ACCEPTING CUSTOMER CALLS FOR EMPTIES");
  locate(4, 18);
  message_line = "     Match waybills with cars";
  emit_line();
  locate(20, 50);
  message_line = "<SPACE-BAR> to single step ";
  emit_highlighted();
  locate(21, 50);
  message_line = "any other key to continue";
  emit_line();
  wait_key();
  single_step_flag = last_key == " ";
  set_text_window(5, 19);
}

// The rejection text of a call, or an empty text when the call can be served.
std::string call_rejection(const current_waybill_record& waybill, int train) {
  if (current_train.run_state == run_no_action)
    return carriage_return_text + "       Rejected, not running today";
  if (current_train.run_state == run_cancel)
    return carriage_return_text + "       Rejected, train is cancelled";
  if (current_train.train_capacity <= train_table[train].train_car_count)
    return carriage_return_text + "        Rejected, train is full";
  if (current_location.track_capacity <= current_location.setouts_today)
    return carriage_return_text + "          Rejected, " + waybill.shipper + " customer is full";
  return std::string();
}

// Marks the cars that fit the waybill (car_mark 1: a candidate for this call) and returns how
// many there are.
int mark_candidates(const std::string& car_type) {
  int candidates = 0;
  for (int c = 1; c <= car_count; ++c) {
    const car_record& car = car_status_table[c];
    car_mark[c] = 1;
    if (car.car_type.view() != car_type || !(car.status == "YE") || !(car.interim_status == "  ") ||
        car.consignee == "RIP")
      car_mark[c] = 0;
    candidates += car_mark[c];
  }
  return candidates;
}

// The k-th marked car in table order; every mark is cleared on the way.
int take_candidate(int k) {
  int chosen = 0;
  for (int c = 1; c <= car_count; ++c) {
    if (car_mark[c] == 1 && --k == 0) chosen = c;
    car_mark[c] = 0;
  }
  return chosen;
}

void make_call() {
  waybill_lookup(random_draw(waybill_count));
  // With no waybill loaded the draw falls on a record no line filled: the call shows empty
  // fields (not the record's zero characters) and is rejected, as for an unknown shipper.
  if (waybill_count < 1) current_waybill = current_waybill_record{};
  const current_waybill_record waybill = current_waybill;

  if (single_step_flag) {
    wait_key();
    if (last_key == " ") {
      clear_text_window();
    } else {
      single_step_flag = false;
    }
  }
  train_summary();
  locate(15, 1);
  message_line = "call# " + number_text(call_number);
  emit_line();

  location_lookup(waybill.shipper);
  const current_location_record shipper = current_location;
  const int train = shipper.serving_train;
  train_lookup(train);
  std::string call_line = "Waybill #" + waybill.waybill_number + "; Cartype " + waybill.car_type +
                          "; " + "Shipper is " + waybill.shipper + ";  Trn #" + number_text(train);
  const std::string rejection = call_rejection(waybill, train);
  message_line = call_line + rejection;
  emit_line();
  if (!rejection.empty()) return;

  message_line = "need a " + waybill.car_type + "- ";
  emit_inline();
  const int candidates = mark_candidates(waybill.car_type);
  if (candidates == 0) {
    message_line = "unable to find " + waybill.car_type;
    emit_line();
    return;
  }
  message_line = "found" + number_text(candidates) + " empty " + waybill.car_type + " cars- ";
  emit_line();
  const int chosen = take_candidate(random_draw(candidates));

  car_record& car = car_status_table[chosen];
  car.waybill_number = waybill.waybill_number;
  car.shipper = waybill.shipper;
  car.consignee = waybill.consignee;
  car.interim_status = current_train.train_type == train_outbound_interchange ? "XE" : "SE";
  location_table[shipper.index].setouts_today++;
  emit_car_line(chosen);
  assign_car_to_train(chosen, train, train_move::setout);
}

void close_calls() {
  clear_text_window();
  locate(5, 10);
  message_line = carriage_return_text + "   OUTBOUND local train(s) are complete,";
  emit_line();
  message_line = "   setout" + number_text(local_setouts) + " cars";
  emit_line();
  message_line = carriage_return_text + "   OUTBOUND interchange(s) are complete";
  emit_line();
  message_line = "   total" + number_text(outbound_interchange_cars) + " cars";
  emit_line();
  train_summary();
  set_text_window(1, 24);
}

}  // namespace

void accept_customer_calls() {
  open_calls();
  const int calls = railroad_name_data.customer_calls_per_session;
  for (call_number = 1; call_number <= calls; ++call_number) make_call();
  // Each stepped call waits at its start, so the last one would be cleared by the closing
  // before it could be read: one more key while stepping.
  if (single_step_flag && calls > 0) wait_key();
  close_calls();
}
