#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_steps.h"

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
  // Never through a link: a link planted here must not make us write into the file it names.
  int fd = ::open(name, O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      report.state = folder_lock_state::unlockable;
      return report;
    }
  }
  struct stat st;
  if (fd < 0) {
    const int err = errno;
    if (::lstat(name, &st) == 0 && !S_ISREG(st.st_mode))
      report.reason = std::string(file_kind(st.st_mode)) + ", not a regular file";
    else
      report.reason = std::strerror(err);
    return report;
  }
  if (::fstat(fd, &st) != 0) {
    report.reason = std::strerror(errno);
    ::close(fd);
    return report;
  }
  if (!S_ISREG(st.st_mode)) {
    report.reason = std::string(file_kind(st.st_mode)) + ", not a regular file";
    ::close(fd);
    return report;
  }
  // A second name of another file (a hard link) is refused too: our number would go into it.
  if (st.st_nlink > 1) {
    report.reason = file_second_name;
    ::close(fd);
    return report;
  }
  // This process holds that very file already (a second command in one run): it stays taken.
  struct stat held;
  if (lock_fd >= 0 && ::fstat(lock_fd, &held) == 0 && held.st_dev == st.st_dev &&
      held.st_ino == st.st_ino) {
    ::close(fd);
    report.state = folder_lock_state::taken;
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
  // Only the holder of the lock cuts the file back, and only now.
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
