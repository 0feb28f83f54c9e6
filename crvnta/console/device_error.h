// The device error screen: every run-time I/O step of the program runs through device_retry(),
// which shows the notice on a failure, waits for a key (Ctrl-C ends the program) and runs the
// same step again from its start until it succeeds.
#pragma once

#include <functional>

#include "platform/device_fault.h"

/// When set, a device fault goes here instead of the device error screen, and it must not
/// return: a program without a keyboard (crvnta-data) tells the fault and ends.
extern void (*device_fault_stop)(const device_fault& fault);

/// Shows "Error in device ..." at the cursor and waits for a key; Ctrl-C ends the program.
void device_error_screen(const device_fault& fault);

/// Runs `step` until it returns true; after every failure the device error screen.
void device_retry(const std::function<bool(device_fault&)>& step);
