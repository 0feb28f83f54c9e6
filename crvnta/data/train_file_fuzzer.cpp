// Fuzz target of the train file reader: any bytes as TRNNAMES.DAT.
#include "crvnta/testing/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    reader_test_start();
    test_write_file("TRNNAMES.DAT", fuzz_bytes(data, size));
    reader_ends_program(read_train_file);
    fuzz_check_tables();
    fuzz_collecting(read_train_file);
  });
  return 0;
}
