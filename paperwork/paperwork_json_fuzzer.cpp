// Fuzz target of the records reader: any bytes as a JSON document. What it accepts it must write
// back as a document that reads the same, and whose rows give the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "paperwork/paperwork_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  paperwork_document document;
  std::string error;
  if (!paperwork_from_json(std::string_view(reinterpret_cast<const char*>(data), size), document,
                           error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string written = paperwork_to_json(document);
  paperwork_document again;
  if (!paperwork_from_json(written, again, error)) std::abort();
  if (paperwork_to_json(again) != written) std::abort();
  if (paperwork_text(again) != paperwork_text(document)) std::abort();
  return 0;
}
