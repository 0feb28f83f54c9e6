// Corrections from a physical inventory (main menu option 5), and its moves one car at a time
// for the crews' floor reports (crvnta-data apply-reports), so both move cars alike.
#pragma once

#include <string>

/// The relocation dialogue; the caller stores a new car status file afterwards.
void relocate_cars_by_car_number();

/// What the entered car numbers mean for the customer being corrected.
enum entry_mode {
  mode_all_cars = 0,        ///< the cars entered are all the cars standing there
  mode_out_of_service = 1,  ///< the cars entered go onto the RIP track
  mode_into_service = 2,    ///< the cars entered leave the RIP track for the yard pool
};

/// What entering a car did to it.
enum class relocate_outcome { moved_here, already_here, moved_to_yard_pool };

/// The first car, in table order, whose car number is the entry padded to six characters; 0
/// when none is.
int find_car_by_number(const std::string& entry);

/// Enters `car` at `customer_code` in `mode`, with the cars there marked
/// (mark_cars_at_location): a marked car is already here and loses its mark, another one moves
/// here (in mode_into_service: to the yard pool).
relocate_outcome relocate_entered_car(int car, const std::string& customer_code, entry_mode mode);

/// A car the table placed at a customer that the inventory did not find there: back to the
/// yard as an empty.
void relocate_not_found(int car);
