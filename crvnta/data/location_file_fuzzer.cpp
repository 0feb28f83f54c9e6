// Fuzz target of the location file reader: any bytes as LCTNCODE.DAT, after the sample railroad's
// trains.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    fuzz_sample_file("TRNNAMES.DAT");
    test_write_file("LCTNCODE.DAT", fuzz_bytes(data, size));
    read_train_file();
    reader_ends_program(read_location_file);
    fuzz_check_tables();
    fuzz_collecting(read_location_file);
  });
  return 0;
}
