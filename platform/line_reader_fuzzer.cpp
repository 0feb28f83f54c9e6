// Fuzz target of the line reader's bound: the first byte is how much of a line the reader keeps,
// the rest the file. Read keeping that much and read whole, the file gives the same lines, each
// kept line the start of its whole line, told longer exactly when the whole line is, and never
// held in more memory than its share; tell and seek return to every line. The line walks count
// the same lines, mark where every third begins, find a text in the lines that hold it within
// `keep` bytes, and step back from the end to the starts of the last lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/line_scan.h"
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

    std::vector<int64_t> marks;
    line_walk walk;
    walk.mark_every = 3;
    walk.marks = &marks;
    fuzz_check(line_walk_on(file, walk, INT64_MAX, fault) == walk_stop::ended, "a walk ends");
    fuzz_check(walk.lines == static_cast<int64_t>(whole.size()), "the walk counts the lines");
    for (size_t k = 0; 3 * k < whole.size(); ++k)
      fuzz_check(k < marks.size() && marks[k] == whole[3 * k].start, "the marks are the starts");

    const std::string text = "AB";
    line_walk find;
    find.text = text;
    find.within = keep;
    find.rare_at = 1;
    std::vector<int64_t> found;
    while (line_walk_on(file, find, INT64_MAX, fault) == walk_stop::found) {
      fuzz_check(find.lines >= 1 && find.found_at == whole[find.lines - 1].start, "found at");
      found.push_back(find.lines - 1);
    }
    std::vector<int64_t> want;
    for (size_t i = 0; i < whole.size(); ++i) {
      std::string head = whole[i].text.substr(0, keep);
      for (char& c : head)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (head.find(text) != std::string::npos) want.push_back(static_cast<int64_t>(i));
    }
    fuzz_check(found == want, "the walk finds the lines that hold the text");

    int count = 5;
    int64_t start = -1;
    const std::string bytes = fuzz_bytes(data + 1, size - 1);
    if (bytes.find('\x1a') == std::string::npos) {
      fuzz_check(line_starts_back(file, count, start, fault), "steps back");
      const size_t have = whole.size();
      fuzz_check(count == static_cast<int>(have < 5 ? have : 5), "back over the last lines");
      if (count > 0) fuzz_check(start == whole[have - count].start, "to the start of a line");
    }
    file_close(file, fault);
  });
  return 0;
}
