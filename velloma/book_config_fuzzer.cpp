// Fuzz target of the book configuration: any bytes as BOOK.CFG, read, completed with QUIT and
// shown as the chapter menu, then Esc, which chooses QUIT. The title box and the menu box must
// stay on the screen whatever the file holds.
#include "platform/testing/fuzz_harness.h"
#include "velloma/menumake/menumake.h"
#include "velloma/program/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    test_write_file("BOOK.CFG", fuzz_bytes(data, size));
    test_keys_push(27);  // Esc at the menu, or the key a read failure waits for
    velloma_body();
  });
  fuzz_check(TOTAL <= max_chapters + 1, "chapter count");
  fuzz_check(TITLELENGTH <= 34, "title width");
  fuzz_check(MAXLENGTH <= 35 + 2, "menu width");
  return 0;
}
