// Placeholder until the data file readers land: replaced by the readers' own files.
#include "crvnta/data/loading.h"

void read_railroad_name_file() {}
void read_train_file() {}
void read_location_file() {}
void read_waybill_file() {}
void prompt_and_load_car_status() {}
void store_new_car_status() {}
