// Corrections from a physical inventory (main menu option 5).
#pragma once

/// The relocation dialogue; the caller stores a new car status file afterwards.
void relocate_cars_by_car_number();
