/*
 * Forks a child to run a test step under optional memory and time limits, then waits for it. The
 * limits are set in the child before the body runs, so the parent's own stay as they were. One
 * flag tells the caller whether the number is an exit status or a signal.
 */
#include "platform/testing/test_child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define TEST_CHILD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TEST_CHILD_SANITIZED 1
#endif

namespace {

// The address space the process has mapped now, in bytes.
size_t mapped_bytes() {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

test_child_end test_run_in_child(const std::function<int()>& body, size_t memory_mb,
                                 unsigned seconds) {
  // Output still buffered here would be copied by the fork and could be written twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (memory_mb > 0) {
      rlimit limit;
      // RLIMIT_AS counts what is already mapped: with 200 MB mapped and `memory_mb` 64, the limit
      // is 264 MB.
      limit.rlim_cur = limit.rlim_max = mapped_bytes() + memory_mb * 1024 * 1024;
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    }
    if (seconds > 0) ::alarm(seconds);
    ::_exit(body());
  }
  test_child_end end;
  if (pid < 0) {
    end.status = -1;
    return end;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return end;
}

bool test_memory_limits_work() {
#ifdef TEST_CHILD_SANITIZED
  return false;
#else
  return true;
#endif
}
