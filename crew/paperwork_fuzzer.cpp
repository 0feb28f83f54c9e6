// Fuzz target of the kept-paperwork reader and the pages: any bytes as a kept file, read and
// shown as each page it can give.
#include <cstdint>
#include <string_view>

#include "crew/pages.h"
#include "crew/paperwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  catalogue pages;
  pages.etag = "\"1\"";
  kept_list list;
  if (!paperwork_parse(std::string_view(reinterpret_cast<const char*>(data), size), list)) return 0;
  session s;
  s.number = 2;
  s.lists.push_back(list);
  pages.sessions.push_back(s);
  crew_reply reply;
  crew_page(pages, "/", reply);
  crew_page(pages, std::string("/session/2/") + list_kind_slug(list.kind), reply);
  for (size_t i = 1; i <= list.trains.size(); ++i)
    crew_page(pages, "/session/2/train/" + std::to_string(i), reply);
  return 0;
}
