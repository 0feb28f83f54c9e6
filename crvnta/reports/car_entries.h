// The car entries of the switchlist and the wheeler lists: a car's own fields followed by a
// tail, and on the wheeler lists a second part, built from the car's waybill by interim status.
#pragma once

#include <string>

/// The car's waybill into current_waybill, by the number value of its waybill number. A blank
/// number or one that names no loaded waybill gives every field as blanks of its width.
void lookup_car_waybill(int car);
/// Where the car's shipper or consignee differs from current_waybill's, puts the car's code and
/// that location's customer name there, and "defective wbill " as the commodity. Only the
/// current record changes, never the waybill table.
void defective_waybill_check(int car);
/// The car's switchlist line, or false when its interim status puts it on none.
bool switchlist_car_entry(int car, std::string& entry);
/// The car's wheeler list line, second part included; the caller has chosen the car.
std::string wheeler_car_entry(int car);
