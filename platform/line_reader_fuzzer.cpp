// Fuzz target of the line reader's bound: the first byte is how much of a line the reader keeps,
// the rest the file. Read keeping that much and read whole, the file gives the same lines, each
// kept line the start of its whole line, told longer exactly when the whole line is, and never
// held in more memory than its share; tell and seek return to every line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/fuzz_harness.h"

namespace {

struct read_line {
  std::string text;
  bool longer = false;
  int64_t start = 0;
};

std::vector<read_line> read_all(size_t keep, bool whole) {
  std::vector<read_line> lines;
  text_file file;
  device_fault fault;
  fuzz_check(file_open(file, "F.TXT", file_mode::read, fault), "the file opens");
  for (;;) {
    read_line line;
    line.start = file_tell(file);
    read_result got =
        file_read_line(file, line.text, whole ? std::string::npos : keep, fault, &line.longer);
    fuzz_check(got != read_result::error, "no read error");
    if (got == read_result::end) break;
    if (!whole) fuzz_check(line.text.capacity() <= 2 * keep + 32, "a line holds its share only");
    lines.push_back(line);
  }
  file_close(file, fault);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t keep = data[0] % 64;
  fuzz_run([&] {
    test_write_file("F.TXT", fuzz_bytes(data + 1, size - 1));
    const std::vector<read_line> kept = read_all(keep, false);
    const std::vector<read_line> whole = read_all(keep, true);
    fuzz_check(kept.size() == whole.size(), "the same number of lines");
    for (size_t i = 0; i < kept.size(); ++i) {
      fuzz_check(kept[i].start == whole[i].start, "lines start at the same offsets");
      fuzz_check(kept[i].text == whole[i].text.substr(0, keep), "a kept line starts its line");
      fuzz_check(kept[i].longer == (whole[i].text.size() > keep), "longer exactly when it is");
    }
    // Back to each line from its offset, the same line again.
    text_file file;
    device_fault fault;
    fuzz_check(file_open(file, "F.TXT", file_mode::read, fault), "the file opens again");
    for (size_t i = kept.size(); i-- > 0;) {
      std::string line;
      bool longer = false;
      fuzz_check(file_seek(file, kept[i].start, fault), "seek");
      fuzz_check(file_read_line(file, line, keep, fault, &longer) == read_result::line, "a line");
      fuzz_check(line == kept[i].text && longer == kept[i].longer, "the line after a seek");
    }
    file_close(file, fault);
  });
  return 0;
}
