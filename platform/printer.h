// The line printer on LPT1. Bytes pass unchanged, zero bytes and control codes included. A print
// job is one printed list or chapter; the LPT1 setting says where jobs go (see printer.cpp).
#pragma once

#include <string_view>

#include "platform/device_fault.h"

/// Sends bytes to the printer, starting a job if none is open. False on a fault, with `fault`
/// filled; nothing of a failed call is counted as printed, so the caller may retry it whole.
bool printer_write(std::string_view bytes, device_fault& fault);
/// Ends the current job (a piped job's command then runs to its end). No job open: nothing.
bool printer_end_job(device_fault& fault);
