#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int lock_fd = -1;  // held open for the rest of the process: closing it would drop the lock

long holder_in(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? pid : 0;
}

}  // namespace

folder_lock_report folder_lock_take(const char* name) {
  folder_lock_report report;
  bool writable = true;
  int fd = ::open(name, O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      report.state = folder_lock_state::unlockable;
      return report;
    }
  }
  if (fd < 0) {
    report.reason = std::strerror(errno);
    return report;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    report.reason = "not a regular file";
    ::close(fd);
    return report;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      report.state = folder_lock_state::in_use;
      report.holder = holder_in(fd);
    } else {
      report.reason = std::strerror(errno);
    }
    ::close(fd);
    return report;
  }
  if (writable && ::ftruncate(fd, 0) == 0) {
    // The number only helps a second program name the holder: the lock holds without it.
    std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  if (lock_fd >= 0) ::close(lock_fd);
  lock_fd = fd;
  report.state = folder_lock_state::taken;
  return report;
}
