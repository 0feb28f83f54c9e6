// The readers of the four data files and the car status file, and the store of a new car status
// file. A reader that meets bad data shows its error text, waits for a key and ends the program.
#pragma once

void read_railroad_name_file();
void read_train_file();
void read_location_file();
void read_waybill_file();
/// Reads LASTRUN.FIL, asks which car status file to load and loads it.
void prompt_and_load_car_status();
/// Writes the next numbered car status file from the car table and makes it the current one.
void store_new_car_status();
