/*
 * Forwards each call to whichever clock backend_clock() holds at that moment.
 */
#include "platform/clock.h"

#include "platform/backend.h"

std::string clock_today() {
  return backend_clock().today();
}
std::string clock_stamp() {
  return backend_clock().stamp();
}
int64_t clock_ms() {
  return backend_clock().now_ms();
}
