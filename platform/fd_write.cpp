#include "platform/fd_write.h"

#include <unistd.h>

#include <cerrno>

bool fd_write_or_take_back(int fd, std::string_view bytes, off_t before, void (*before_change)()) {
  while (!bytes.empty()) {
    if (before_change) before_change();
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      // A device or a pipe cannot be cut back: there what got through stays written.
      if (before >= 0) {
        if (before_change) before_change();
        if (::ftruncate(fd, before) == 0) ::lseek(fd, before, SEEK_SET);
      }
      errno = err;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}
