// Placeholder until the printed lists land: replaced by the reports' own files.
#include "crvnta/reports/reports.h"

void remake_switchlist_and_wheelers() {}
void print_switchlist() {}
void print_wheeler_lists() {}
void print_car_status_list() {}
void print_customer_status_report() {}
