// Fuzz target of the waybill file reader: any bytes as WAYBILL.DAT, after the sample railroad's
// trains and locations.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    fuzz_sample_file("TRNNAMES.DAT");
    fuzz_sample_file("LCTNCODE.DAT");
    test_write_file("WAYBILL.DAT", fuzz_bytes(data, size));
    read_train_file();
    read_location_file();
    reader_ends_program(read_waybill_file);
    fuzz_check_tables();
    fuzz_collecting(read_waybill_file);
  });
  return 0;
}
