// Fuzz target of the LASTRUN.FIL read: any bytes as LASTRUN.FIL beside the sample
// railroad's car status file. A name that finds no file gets the device error screen, and
// Ctrl-C there ends the program.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    fuzz_sample_file("TRNNAMES.DAT");
    fuzz_sample_file("LCTNCODE.DAT");
    fuzz_sample_file("CRVNTA.1");
    test_write_file("LASTRUN.FIL", fuzz_bytes(data, size));
    read_train_file();
    read_location_file();
    test_keys_type("\r");
    test_keys_push(3);  // Ctrl-C at the device error screen, or the key of a reader's failure
    reader_ends_program(prompt_and_load_car_status);
    fuzz_check_tables();
  });
  return 0;
}
