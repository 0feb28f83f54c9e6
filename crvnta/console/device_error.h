// The device error screen: every run-time I/O step of the program runs through device_retry(),
// which shows the notice on a failure, waits for a key (Ctrl-C ends the program) and runs the
// same step again from its start until it succeeds.
#pragma once

#include <functional>

#include "platform/device_fault.h"

/// Shows "Error in device ..." at the cursor and waits for a key; Ctrl-C ends the program.
void device_error_screen(const device_fault& fault);

/// Runs `step` until it returns true; after every failure the device error screen.
void device_retry(const std::function<bool(device_fault&)>& step);
