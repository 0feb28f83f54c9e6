/*
 * Fills a fault from one system error number; 18 gives code 2.
 */
#include "platform/device_fault.h"

#include <cstring>

void device_fault_set(device_fault& fault, const std::string& device, int err) {
  fault.device = device;
  fault.code = err & 0x0F;
  fault.reason = std::strerror(err);
  fault.error = err;
}
