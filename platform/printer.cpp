// The LPT1 printer. The LPT1 setting names a file that each job is appended to (default
// LPT1.PRN in the current directory), or, after a "|", a command that each job is piped to.
// Each write is pushed through to the file or pipe at once, so a fault is seen by the write
// that met it and the caller can retry exactly that write.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/fd_write.h"

namespace {

const char* const printer_device = "LPT1";

class file_printer : public printer_sink {
 public:
  explicit file_printer(std::string path) : path_(std::move(path)) {}
  ~file_printer() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(std::string_view bytes, device_fault& fault) override {
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd_ < 0) return fail(fault);
    }
    // A write cut short by a full disk has put part of the bytes in the file; they are taken
    // back, so the retry of the same write prints them once.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    if (!fd_write_or_take_back(fd_, bytes, before)) return fail(fault);
    return true;
  }
  bool end_job(device_fault& fault) override {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(fault);
    return true;
  }

 private:
  bool fail(device_fault& fault) {
    int err = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    device_fault_set(fault, printer_device, err);
    fault.reason = path_ + ": " + fault.reason;
    return false;
  }
  std::string path_;
  int fd_ = -1;
};

// Each job is one run of the command, its standard input the job's bytes.
class pipe_printer : public printer_sink {
 public:
  explicit pipe_printer(std::string command) : command_(std::move(command)) {
    std::signal(SIGPIPE, SIG_IGN);  // a broken pipe must come back as EPIPE, not end us
  }
  ~pipe_printer() override {
    device_fault ignored;
    end_job(ignored);
  }
  bool write(std::string_view bytes, device_fault& fault) override {
    if (pid_ < 0 && !start(fault)) return false;
    if (!fd_write_or_take_back(fd_, bytes, -1)) {
      int err = errno;
      finish();
      device_fault_set(fault, printer_device, err);
      fault.reason = "|" + command_ + ": " + fault.reason;
      return false;
    }
    return true;
  }
  bool end_job(device_fault& fault) override {
    if (pid_ < 0) return true;
    int status = finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      device_fault_set(fault, printer_device, EIO);
      fault.reason = "|" + command_ + ": the print command failed";
      return false;
    }
    return true;
  }

 private:
  bool start(device_fault& fault) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      device_fault_set(fault, printer_device, errno);
      return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      int err = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      device_fault_set(fault, printer_device, err);
      return false;
    }
    if (pid == 0) {
      ::dup2(fds[0], STDIN_FILENO);
      // The command's own output must not land on our screen.
      int null_fd = ::open("/dev/null", O_WRONLY);
      if (null_fd >= 0) {
        ::dup2(null_fd, STDOUT_FILENO);
        ::dup2(null_fd, STDERR_FILENO);
      }
      std::signal(SIGPIPE, SIG_DFL);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    fd_ = fds[1];
    pid_ = pid;
    return true;
  }
  int finish() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  std::string command_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

printer_sink* lpt1_printer_from_setting() {
  const char* setting = std::getenv("LPT1");
  std::string value = setting && *setting ? setting : "LPT1.PRN";
  if (value[0] == '|') return new pipe_printer(value.substr(1));
  return new file_printer(value);
}

bool printer_write(std::string_view bytes, device_fault& fault) {
  return backend_printer().write(bytes, fault);
}

bool printer_end_job(device_fault& fault) {
  return backend_printer().end_job(fault);
}
