// Fuzz target of the door's look at a request head: any bytes, under a small and a large limit.
#include <cstdint>
#include <string_view>

#include "crew/request_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t limit : {size_t{64}, size_t{16384}}) {
    const int status = request_head_check(bytes, limit);
    if (status != 0 && status != 200 && status != 400 && status != 414 && status != 431 &&
        status != 505)
      __builtin_trap();
  }
  return 0;
}
