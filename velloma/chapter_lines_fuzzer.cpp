// Fuzz target of the chapter viewer's line reader: any bytes as a chapter, repeated until the
// chapter is long enough for the buffer to move forward and back, then viewed with End, PgUp,
// Home, PgDn, Up and Down before Esc leaves it.
#include <algorithm>

#include "platform/testing/fuzz_harness.h"
#include "velloma/program/reader.h"
#include "velloma/viewer/viewer.h"

namespace {

constexpr size_t long_chapter_lines = 900;  // past two buffer moves of 300 lines
constexpr size_t most_bytes = 256 * 1024;

std::string long_chapter(const std::string& bytes) {
  size_t ends = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
                static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
  std::string chapter = bytes;
  if (bytes.empty()) return chapter;
  while (ends > 0 && ends * (chapter.size() / bytes.size()) < long_chapter_lines &&
         chapter.size() + bytes.size() <= most_bytes)
    chapter += bytes;
  return chapter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run([&] {
    velloma_reset();
    test_write_file("CHAPTER.TXT", long_chapter(fuzz_bytes(data, size)));
    FILENAME[1] = "CHAPTER.TXT";
    CC = 1;
    test_keys_function(79);                               // End
    for (int i = 0; i < 30; ++i) test_keys_function(73);  // PgUp, back through the buffer moves
    test_keys_function(71);                               // Home
    for (int i = 0; i < 20; ++i) test_keys_function(81);  // PgDn
    test_keys_function(72);                               // Up
    test_keys_function(80);                               // Down
    test_keys_push(27);                                   // Esc
    CHECKFILE();
    fuzz_check(DC >= 0 && DC <= buffer_lines, "buffer line out of the buffer");
    fuzz_check(FILECOUNT >= 0, "lines before the buffer");
  });
  return 0;
}
