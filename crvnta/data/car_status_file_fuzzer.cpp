// Fuzz target of the car status file reader: any bytes as the car status file LASTRUN.FIL names,
// after the sample railroad's trains and locations, so cars are counted at real locations.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    fuzz_sample_file("TRNNAMES.DAT");
    fuzz_sample_file("LCTNCODE.DAT");
    test_write_file("LASTRUN.FIL", "CRVNTA.1\r\n");
    test_write_file("CRVNTA.1", fuzz_bytes(data, size));
    read_train_file();
    read_location_file();
    test_keys_type("\r");  // load the file LASTRUN.FIL names
    reader_ends_program(prompt_and_load_car_status);
    fuzz_check_tables();
    test_keys_type("\r");
    fuzz_collecting(prompt_and_load_car_status);
  });
  return 0;
}
