// Fuzz target of the kept-paperwork readers and the pages: any bytes as a kept file, read as a
// text copy and as records, and shown as each page either can give.
#include <cstdint>
#include <string_view>

#include "crew/pages.h"
#include "crew/paperwork.h"

namespace {

void show_every_page(const kept_list& list) {
  catalogue pages;
  pages.etag = "\"1\"";
  session s;
  s.number = 2;
  s.lists.push_back(list);
  pages.sessions.push_back(s);
  crew_reply reply;
  crew_page(pages, "/", reply);
  const std::string address = std::string("/session/2/") + list_kind_slug(list.kind);
  crew_page(pages, address, reply);
  crew_page(pages, address + "/printed", reply);
  for (size_t i = 1; i <= list.trains.size(); ++i) {
    crew_page(pages, "/session/2/train/" + std::to_string(i), reply);
    crew_page(pages, "/session/2/train/" + std::to_string(i) + "/printed", reply);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kept_list list;
  if (paperwork_parse(bytes, list)) show_every_page(list);
  std::string why;
  kept_list records;
  if (paperwork_parse_records(bytes, records, why)) show_every_page(records);
  return 0;
}
