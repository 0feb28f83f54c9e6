// What the phases of the operating session share: the session counters, the operations that
// move a car onto a train or back into the pool, show the trains and open a phase, and the phases
// themselves in the order the driver runs them. All of it works in place on the tables.
#pragma once

#include <string>

// ---- session counters --------------------------------------------------------------------------

/// Cars given to local trains to be set out today (loads and empties).
extern int local_setouts;
/// Cars given to outbound interchange trains today (loads and empties).
extern int outbound_interchange_cars;
/// Cars marked for pickup today.
extern int pickups;
/// How many cars the locals should bring back today.
extern int return_size;
/// The customer call being made; one more than the calls made once the phase is over.
extern int call_number;

// ---- shared operations -------------------------------------------------------------------------

enum class train_move { setout, pickup, inbound_arrival };

/// Counts car `car` on train `train` (1 to 10), sets its train#, and counts the move in the
/// session counter it belongs to.
void assign_car_to_train(int car, int train, train_move move);
/// Takes the car's waybill away and puts it in the yard pool; consignee, interim status and
/// train# stay.
void empty_the_car(int car);
/// Each train that has a code, with its car count, from row 6, column 58, blue on white.
void train_summary();
/// The train of a train's type field: 1 local, 2 outbound, 3 inbound interchange.
int train_type_of(int train);
/// A phase's opening: the screen cleared, its heading highlighted at row 2, column `col`, and
/// rows 4 to 24 as the text window below it.
void phase_heading(int col, const std::string& heading);

// ---- phases ------------------------------------------------------------------------------------

void find_loads_in_yard();
void select_trains();
/// The selection cycle starts at 0 once per run of the program (start-up; the tests).
void train_selection_reset();
extern int selection_cycle;
void add_loads_to_trains();
void accept_customer_calls();
void compute_return_size();
/// The return size for S local setouts, bias P per cent and a uniform draw u in [0, 1).
int return_size_for(int setouts, int bias, double u);
void priority_pickups();
void random_pickups();
void old_interchanges_become_new_inbounds();
void run_the_trains();
