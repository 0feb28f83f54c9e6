// The printed lists.
#pragma once

#include <string_view>

/// Main menu option 2: every train "will run", then the switchlist and the wheeler lists.
void remake_switchlist_and_wheelers();
void print_switchlist();
void print_wheeler_lists();
/// Main menu option 3.
void print_car_status_list();
/// Main menu option 4.
void print_customer_status_report();
/// Sets car_mark to 1 for every car standing at the customer, 0 for all others.
void mark_cars_at_location(std::string_view customer_code);
