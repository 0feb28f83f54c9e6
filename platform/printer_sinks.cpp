// The five sinks and the choice among them. Every fault a sink reports is on the device LPT1.
//   - a file (raw or text): each piece is appended as it comes, so a fault is seen by the write
//     that met it, and a write cut short is taken back off the file before the retry;
//   - a command ("|command", any format): the whole job, rendered, goes to a new run of the
//     command (print_command.h) when the job ends; a run that fails is reported with the last
//     line the command wrote to its error output, and the retry runs the command again with the
//     whole job;
//   - CUPS ("cups:QUEUE", any format): the whole job, rendered, goes to the queue as one job
//     titled with the job's name (print_cups.h); a refusal is reported in CUPS's words, and
//     the retry sends the whole job again;
//   - a folder (pdf): the whole job becomes a new PDF file there when the job ends;
//   - a setting that means nothing: every job fails with the setting's error.
#include "platform/printer_sinks.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fd_write.h"
#include "platform/new_file.h"
#include "platform/print_command.h"
#include "platform/print_cups.h"
#include "platform/print_wait.h"
#include "platform/printer_render.h"
#include "platform/settings.h"

namespace {

const char* const printer_device = "LPT1";

bool fail(device_fault& fault, int err, const std::string& reason) {
  device_fault_set(fault, printer_device, err);
  fault.reason = reason;
  return false;
}

// The title a job is shown under while it prints.
std::string shown_title(const print_job& job) {
  return job.title.empty() ? job.name : job.title;
}

// Appends each piece to the file as it comes. A FIFO or a device as the printer file is a real
// printer and may keep us waiting: it is opened and written without blocking, and the waits go
// through the printer's wait, so the keyboard is read and Ctrl-C stops them. A FIFO that nobody
// reads is a printer that is not there, after a short wait for its reader.
class file_printer : public printer_sink {
 public:
  file_printer(std::string path, print_format format) : path_(std::move(path)), format_(format) {}
  ~file_printer() override { close_file(); }
  bool add(const print_job& job, const print_piece& piece, device_fault& fault) override {
    text_render_state next = state_;
    const std::string bytes =
        format_ == print_format::raw ? print_piece_raw(piece) : print_piece_text(piece, next);
    if (!bytes.empty()) {
      if (fd_ < 0 && !open_file(job, fault)) return false;
      if (slow_) {
        if (!write_slowly(job, bytes, fault)) return false;
      } else {
        // A write cut short by a full disk has put part of the bytes in the file; they are
        // taken back, so the retry of the same write prints them once.
        const off_t before = ::lseek(fd_, 0, SEEK_END);
        if (!fd_write_or_take_back(fd_, bytes, before)) return fail_here(fault);
      }
    }
    state_ = next;
    return true;
  }
  bool end_job(const print_job&, device_fault& fault) override {
    state_ = text_render_state{};
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail_here(fault);
    return true;
  }
  void abandon() override {
    state_ = text_render_state{};
    close_file();
  }
  bool sends_codes() const override { return format_ == print_format::raw; }

 private:
  static constexpr int reader_wait_ms = 5000;  // for a FIFO's reader to come
  static constexpr int step_ms = 50;

  bool open_file(const print_job& job, device_fault& fault) {
    constexpr int flags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0 && errno == ENXIO) {  // a FIFO without a reader, so far
      print_waiter waiter(shown_title(job), path_);
      while (fd_ < 0 && errno == ENXIO && waiter.waited_ms() < reader_wait_ms) {
        if (!waiter.wait(step_ms)) return fail(fault, EINTR, print_stopped_reason);
        fd_ = ::open(path_.c_str(), flags, 0644);
      }
      if (fd_ < 0 && errno == ENXIO)
        return fail(fault, ENXIO, path_ + ": a FIFO that no program reads");
    }
    if (fd_ < 0) return fail_here(fault);
    struct stat st;
    slow_ = ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode);
    if (!slow_) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
  }
  // Writes all of `bytes` to a FIFO or a device, as fast as it takes them. What a FIFO has taken
  // cannot be taken back: a write stopped halfway leaves that part printed.
  bool write_slowly(const print_job& job, std::string_view bytes, device_fault& fault) {
    print_waiter waiter(shown_title(job), path_);
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail_here(fault);
      pollfd out{fd_, POLLOUT, 0};
      ::poll(&out, 1, step_ms / 2);
      if (!waiter.wait(0)) {
        close_file();
        return fail(fault, EINTR, print_stopped_reason);
      }
    }
    return true;
  }
  bool fail_here(device_fault& fault) {
    const int err = errno;
    close_file();
    return fail(fault, err, path_ + ": " + std::strerror(err));
  }
  void close_file() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string path_;
  print_format format_;
  text_render_state state_;
  int fd_ = -1;
  bool slow_ = false;  // a FIFO or a device: written without blocking
};

// A sink that takes each job whole when it ends, rendered in its format, and delivers it in one
// go. A job with nothing to print (no pieces; in text and pdf no text) is no delivery at all.
class whole_job_printer : public printer_sink {
 public:
  whole_job_printer(print_format format, paper_size paper) : format_(format), paper_(paper) {}
  bool add(const print_job&, const print_piece&, device_fault&) override { return true; }
  bool end_job(const print_job& job, device_fault& fault) override {
    if (job.pieces.empty() || (format_ != print_format::raw && !print_job_has_text(job)))
      return true;
    std::string bytes, error;
    if (!print_job_render(job, format_, paper_, bytes, error)) return fail(fault, EIO, error);
    return deliver(job, bytes, fault);
  }
  bool sends_codes() const override { return format_ == print_format::raw; }

 protected:
  /// Hands over the rendered job; false with `fault` filled when it was not taken.
  virtual bool deliver(const print_job& job, const std::string& bytes, device_fault& fault) = 0;
  print_format format_;
  paper_size paper_;
};

// Each job, whole and rendered, to a new run of the command.
class command_printer : public whole_job_printer {
 public:
  command_printer(std::string command, print_format format, paper_size paper)
      : whole_job_printer(format, paper), command_(std::move(command)) {}

 private:
  bool deliver(const print_job& job, const std::string& bytes, device_fault& fault) override {
    // The job's name, for the command's own use: LPT1='|lp -t "$LPT1_JOB"' titles the jobs.
    print_command command;
    if (command.start(command_, bytes, {"LPT1_JOB=" + job.name})) {
      print_waiter waiter(shown_title(job), "|" + command_);
      while (!command.pump(25)) {
        if (!waiter.wait(0)) {
          command.stop(500);
          return fail(fault, EINTR, print_stopped_reason);
        }
      }
    }
    const print_command_result& run = command.result();
    if (!run.started)
      return fail(fault, run.start_error, "|" + command_ + ": " + std::strerror(run.start_error));
    std::string cause;
    int err = EIO;
    if (WIFSIGNALED(run.status)) {
      const int sig = WTERMSIG(run.status);
      cause = "killed by signal " + std::to_string(sig);
      err = EINTR;
    } else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 127) {
      cause = "cannot start the command";
      err = ENOENT;
    } else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) {
      cause = "exit status " + std::to_string(WEXITSTATUS(run.status));
    } else if (!run.all_taken) {
      cause = "the command did not read the whole job";
      err = EPIPE;
    } else {
      return true;
    }
    const std::string& line = run.last_error_line;
    return fail(fault, err, line.empty() ? "|" + command_ + ": " + cause : cause + ": " + line);
  }
  std::string command_;
};

// Each job, whole and rendered, handed to CUPS as a job titled with its name.
class cups_printer : public whole_job_printer {
 public:
  cups_printer(std::string queue, print_format format, paper_size paper)
      : whole_job_printer(format, paper), queue_(std::move(queue)) {}

 private:
  bool deliver(const print_job& job, const std::string& bytes, device_fault& fault) override {
    const char* mime = format_ == print_format::pdf    ? "application/pdf"
                       : format_ == print_format::text ? "text/plain"
                                                       : "application/vnd.cups-raw";
    // A short wait: the queue takes a job in a moment, or says why not.
    print_waiter waiter(shown_title(job), queue_.empty() ? "cups" : "cups:" + queue_);
    const print_cups_result sent = print_cups_send(queue_, job.name, mime, bytes, 10000,
                                                   [&](int ms) { return waiter.wait(ms); });
    if (waiter.stopped()) return fail(fault, EINTR, print_stopped_reason);
    return sent.delivered || fail(fault, sent.error, sent.reason);
  }
  std::string queue_;
};

// Each job as its own PDF file in the folder.
class folder_printer : public printer_sink {
 public:
  folder_printer(std::string folder, paper_size paper, new_file_folder whose)
      : folder_(std::move(folder)), paper_(paper), whose_(whose) {}
  bool add(const print_job&, const print_piece&, device_fault&) override { return true; }
  bool end_job(const print_job& job, device_fault& fault) override {
    if (!print_job_has_text(job)) return true;
    std::string bytes, error, written;
    if (!print_job_render(job, print_format::pdf, paper_, bytes, error))
      return fail(fault, EIO, error);
    if (file_write_new(folder_, job.name, ".pdf", bytes, written, fault, whose_)) return true;
    fault.device = printer_device;
    return false;
  }
  bool sends_codes() const override { return false; }

 private:
  std::string folder_;
  paper_size paper_;
  new_file_folder whose_;  // PRINTOUT is the program's own folder; LPT1's is the user's
};

// A setting that means nothing: every job fails with its words, and nothing is lost.
class misconfigured_printer : public printer_sink {
 public:
  explicit misconfigured_printer(std::string error) : error_(std::move(error)) {}
  bool add(const print_job&, const print_piece&, device_fault& fault) override {
    return fail(fault, EINVAL, error_);
  }
  bool end_job(const print_job& job, device_fault& fault) override {
    return job.pieces.empty() || fail(fault, EINVAL, error_);
  }

 private:
  std::string error_;
};

}  // namespace

printer_sink* lpt1_printer_from_setting() {
  const printer_settings s = printer_settings_read();
  if (!s.error.empty()) return new misconfigured_printer(s.error);
  if (s.to_command) return new command_printer(s.target, s.format, s.paper);
  if (s.to_cups) return new cups_printer(s.target, s.format, s.paper);
  if (s.format == print_format::pdf)
    return new folder_printer(s.target, s.paper,
                              s.default_target ? new_file_folder::own : new_file_folder::named);
  return new file_printer(s.target, s.format);
}
