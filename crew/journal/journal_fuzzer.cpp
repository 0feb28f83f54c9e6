// Fuzz target of the journal's reader: any bytes as a journal. Every report it reads is one the
// format can hold, and its line, written again, reads back as the same report.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crew/journal/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  journal_contents contents;
  std::string error;
  if (!journal_parse(bytes, contents, error)) return 0;
  if (contents.whole_bytes > bytes.size()) std::abort();
  for (const journal_report& report : contents.reports) {
    if (!journal_report_check(report, error)) std::abort();
    const std::string line = journal_report_line(report);
    journal_contents again;
    if (!journal_parse(journal_header_line(contents.session) + line, again, error) ||
        again.reports.size() != 1 || journal_report_line(again.reports[0]) != line)
      std::abort();
  }
  return 0;
}
