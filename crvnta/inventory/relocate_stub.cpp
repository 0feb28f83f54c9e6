// Placeholder until the inventory corrections land.
#include "crvnta/inventory/relocate.h"

void relocate_cars_by_car_number() {}
