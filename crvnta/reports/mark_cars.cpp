// Which cars stand at a customer: the selection the customer status report lists and the
// inventory corrections work on.
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"

void mark_cars_at_location(std::string_view customer_code) {
  for (int car = 1; car <= car_count; ++car) {
    const car_record& c = car_status_table[car];
    car_mark[car] = 0;
    bool at_shipper = c.shipper == customer_code && (c.status == "DS" || c.status == "XS");
    bool at_consignee = c.consignee == customer_code && (c.status == "DR" || c.status == "XR");
    bool on_rip_track = c.consignee == customer_code && customer_code == "RIP";
    if (at_shipper || at_consignee || on_rip_track) car_mark[car] = 1;
  }
}
