#include "platform/clock.h"

#include "platform/backend.h"

std::string clock_today() {
  return backend_clock().today();
}
int64_t clock_ms() {
  return backend_clock().now_ms();
}
