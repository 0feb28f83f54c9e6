// The car entries of the switchlist and the wheeler lists: a car's own fields followed by a
// tail, and on the wheeler lists a second part, built from the car's waybill by interim status;
// each entry also as the record of the car, its move and the customers at both ends.
#pragma once

#include "paperwork/paperwork.h"

/// The car's waybill into current_waybill, by the number value of its waybill number. A blank
/// number or one that names no loaded waybill gives every field as blanks of its width.
void lookup_car_waybill(int car);
/// Where the car's shipper or consignee differs from current_waybill's, puts the car's code and
/// that location's customer name there, and "defective wbill " as the commodity. Only the
/// current record changes, never the waybill table.
void defective_waybill_check(int car);
/// The car's switchlist entry (one row), or false when its interim status puts it on none.
bool switchlist_car_entry(int car, paperwork_line& entry);
/// The car's wheeler list entry, its second part as a second row; the caller has chosen the car.
paperwork_line wheeler_car_entry(int car);
