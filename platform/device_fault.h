// A device fault: what a failed file or printer step reports to its caller, in the terms of the
// old operating system's critical-error report (a device name and a small code), plus the
// system's own words for the status line.
#pragma once

#include <string>

struct device_fault {
  std::string device;  ///< the file's name as the program asked for it, or "LPT1"
  int code = 0;        ///< the low four bits of the system error number
  std::string reason;  ///< the system's reason in words, e.g. "No such file or directory"
  int error = 0;       ///< the system error number itself (ENOENT, ...), 0 when there is none
};

/// Fills `fault` from the system error number `err` for the named device.
void device_fault_set(device_fault& fault, const std::string& device, int err);
