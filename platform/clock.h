// The system date and the program's sense of elapsed time.
#pragma once

#include <cstdint>
#include <string>

/// Today's date as mm-dd-yyyy.
std::string clock_today();
/// The local date and time as yyyy-mm-ddThh-mm-ss, fit for a file name.
std::string clock_stamp();
/// Milliseconds on a monotonic clock.
int64_t clock_ms();
