// Fuzz target of the railroad name file reader: any bytes as RLRDNAME.DAT.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    test_write_file("RLRDNAME.DAT", fuzz_bytes(data, size));
    reader_ends_program(read_railroad_name_file);
    fuzz_check_tables();
    fuzz_collecting(read_railroad_name_file);
  });
  return 0;
}
