// Writing a whole buffer to a file descriptor, for the printer and the files: a write that a
// fault cuts short is taken back off a regular file, so the caller's retry writes the bytes once.
#pragma once

#include <sys/types.h>

#include <string_view>

/// Writes all of `bytes` to `fd`. On a fault, when `before` is not negative, the file is cut
/// back to `before` (its size before this write) and the offset put there; false, with errno
/// the fault's. `before_change`, when set, runs before every call that changes the file.
bool fd_write_or_take_back(int fd, std::string_view bytes, off_t before,
                           void (*before_change)() = nullptr);
