// The LPT1 printer. The job is kept here, piece by piece, until it is handed over; the sink the
// settings choose delivers it:
//   - a file (raw or text): each piece is appended as it comes, so a fault is seen by the write
//     that met it, and a write cut short is taken back off the file before the retry;
//   - a command ("|command", any format): the whole job, rendered, goes to a new run of the
//     command when the job ends; a run that fails is reported with the last line the command
//     wrote to its error output, and the retry runs the command again with the whole job;
//   - a folder (pdf): the whole job becomes a new PDF file there when the job ends.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/fd_write.h"
#include "platform/new_file.h"
#include "platform/printer_pdf.h"
#include "platform/settings.h"

namespace {

const char* const printer_device = "LPT1";
const char* const form_feed = "\f";

print_job current_job;
bool job_open = false;

bool fail(device_fault& fault, int err, const std::string& reason) {
  device_fault_set(fault, printer_device, err);
  fault.reason = reason;
  return false;
}

// The job in the chosen format. False when it cannot be made (the PDF library failed).
bool render_job(const print_job& job, print_format format, paper_size paper, std::string& bytes,
                device_fault& fault) {
  switch (format) {
    case print_format::raw:
      bytes = print_job_raw(job);
      return true;
    case print_format::text:
      bytes = print_job_text(job);
      return true;
    case print_format::pdf: {
      std::string error;
      if (print_job_pdf(job, paper, bytes, error)) return true;
      return fail(fault, EIO, "PDF: " + error);
    }
  }
  return fail(fault, EINVAL, "unknown print format");
}

// True when the job holds something to print besides set-up codes. In text and pdf a job of
// codes alone (the wheeler lists when no train runs) is no page at all, and a print queue
// would refuse its empty input.
bool job_has_text(const print_job& job) {
  for (const print_piece& piece : job.pieces)
    if (piece.kind == print_piece::text && !piece.bytes.empty()) return true;
  return false;
}

// Appends each piece to the file as it comes.
class file_printer : public printer_sink {
 public:
  file_printer(std::string path, print_format format) : path_(std::move(path)), format_(format) {}
  ~file_printer() override { close_file(); }
  bool add(const print_job&, const print_piece& piece, device_fault& fault) override {
    text_render_state next = state_;
    const std::string bytes =
        format_ == print_format::raw ? print_piece_raw(piece) : print_piece_text(piece, next);
    if (!bytes.empty()) {
      if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) return fail_here(fault);
      }
      // A write cut short by a full disk has put part of the bytes in the file; they are taken
      // back, so the retry of the same write prints them once.
      const off_t before = ::lseek(fd_, 0, SEEK_END);
      if (!fd_write_or_take_back(fd_, bytes, before)) return fail_here(fault);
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
};

// The last line a command wrote to its error output, as code page 437 text for the screen.
class last_line_keeper {
 public:
  void take(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const char ch = bytes[i];
      if (ch == '\n' || ch == '\r') {
        if (!partial_.empty()) last_ = partial_;
        partial_.clear();
      } else if (partial_.size() < max_kept) {
        partial_.push_back(ch);
      }
    }
  }
  std::string line() const { return screen_text(partial_.empty() ? last_ : partial_); }

 private:
  static constexpr size_t max_kept = 400;
  // UTF-8 as the PC's characters where code page 437 has them; control codes as blanks.
  static std::string screen_text(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
      char32_t cp;
      size_t length = utf8_next(std::string_view(utf8).substr(i), cp);
      if (length == 0) {  // cut off inside a character
        length = utf8.size() - i;
        cp = 0xFFFD;
      }
      i += length;
      if (cp < 32 || cp == 127) {
        out.push_back(' ');
      } else {
        const int b = cp437_from_unicode(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
      }
    }
    const size_t start = out.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : out.substr(start);
  }
  std::string partial_, last_;
};

// How a run of the print command went.
struct command_run {
  bool started = false;
  int start_error = 0;    // errno of a failed pipe or fork
  bool all_taken = true;  // the command read the whole job
  int status = 0;         // from waitpid
  std::string last_error_line;
};

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Runs `command` with `input` on its standard input, its output thrown away and its error
// output read for the last line. Returns when the command has ended.
command_run run_command(const std::string& command, std::string_view input) {
  command_run run;
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    run.start_error = errno;
    return run;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    run.start_error = errno;
    ::close(in[0]);
    ::close(in[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    run.start_error = errno;
    for (int fd : {in[0], in[1], err[0], err[1]}) ::close(fd);
    return run;
  }
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The command's own output must not land on our screen.
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDOUT_FILENO);
    std::signal(SIGPIPE, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  run.started = true;
  ::close(in[0]);
  ::close(err[1]);
  int to_command = in[1];
  const int from_command = err[0];
  set_nonblocking(to_command);
  set_nonblocking(from_command);

  last_line_keeper keeper;
  char buffer[4096];
  bool error_open = true;
  bool ended = false;
  while (!ended) {
    pollfd fds[2];
    int count = 0;
    if (error_open) fds[count++] = {from_command, POLLIN, 0};
    if (to_command >= 0) fds[count++] = {to_command, POLLOUT, 0};
    // Once the job is written, the command's end is what counts: a child of it that keeps the
    // error output open must not hold us, so its end is looked for between short waits.
    const int wait_ms = to_command >= 0 ? -1 : 50;
    if (count > 0 && ::poll(fds, static_cast<nfds_t>(count), wait_ms) < 0 && errno != EINTR) break;
    if (error_open) {
      const ssize_t n = ::read(from_command, buffer, sizeof buffer);
      if (n > 0) keeper.take(buffer, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) error_open = false;
    }
    if (to_command >= 0) {
      while (!input.empty()) {
        const ssize_t n = ::write(to_command, input.data(), input.size());
        if (n < 0) {
          if (errno == EPIPE) run.all_taken = false;
          if (errno == EPIPE || (errno != EAGAIN && errno != EINTR)) input = {};
          break;
        }
        input.remove_prefix(static_cast<size_t>(n));
      }
      if (input.empty()) {
        ::close(to_command);
        to_command = -1;
      }
    }
    if (to_command < 0) {
      const pid_t got = ::waitpid(pid, &run.status, error_open ? WNOHANG : 0);
      if (got == pid || (got < 0 && errno != EINTR)) ended = true;
    }
  }
  if (to_command >= 0) ::close(to_command);
  if (!ended) {
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
  }
  // What the command wrote just before it ended.
  for (ssize_t n; error_open && (n = ::read(from_command, buffer, sizeof buffer)) > 0;)
    keeper.take(buffer, static_cast<size_t>(n));
  ::close(from_command);
  run.last_error_line = keeper.line();
  return run;
}

// Each job, whole and rendered, to a new run of the command.
class command_printer : public printer_sink {
 public:
  command_printer(std::string command, print_format format, paper_size paper)
      : command_(std::move(command)), format_(format), paper_(paper) {
    std::signal(SIGPIPE, SIG_IGN);  // a command that stops reading must give EPIPE, not end us
  }
  bool add(const print_job&, const print_piece&, device_fault&) override { return true; }
  bool end_job(const print_job& job, device_fault& fault) override {
    if (job.pieces.empty() || (format_ != print_format::raw && !job_has_text(job))) return true;
    std::string bytes;
    if (!render_job(job, format_, paper_, bytes, fault)) return false;
    const command_run run = run_command(command_, bytes);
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
  bool sends_codes() const override { return format_ == print_format::raw; }

 private:
  std::string command_;
  print_format format_;
  paper_size paper_;
};

// Each job as its own PDF file in the folder.
class folder_printer : public printer_sink {
 public:
  folder_printer(std::string folder, paper_size paper, new_file_folder whose)
      : folder_(std::move(folder)), paper_(paper), whose_(whose) {}
  bool add(const print_job&, const print_piece&, device_fault&) override { return true; }
  bool end_job(const print_job& job, device_fault& fault) override {
    if (!job_has_text(job)) return true;
    std::string bytes, written;
    if (!render_job(job, print_format::pdf, paper_, bytes, fault)) return false;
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

bool add_piece(print_piece piece, device_fault& fault) {
  if (!job_open) printer_start_job("PRINT", "PRINT");
  if (!backend_printer().add(current_job, piece, fault)) return false;
  std::vector<print_piece>& pieces = current_job.pieces;
  if (piece.kind == print_piece::text && !pieces.empty() && pieces.back().kind == print_piece::text)
    pieces.back().bytes += piece.bytes;
  else
    pieces.push_back(std::move(piece));
  return true;
}

}  // namespace

printer_sink* lpt1_printer_from_setting() {
  const printer_settings s = printer_settings_read();
  if (!s.error.empty()) return new misconfigured_printer(s.error);
  if (s.to_command) return new command_printer(s.target, s.format, s.paper);
  if (s.format == print_format::pdf)
    return new folder_printer(s.target, s.paper,
                              s.default_target ? new_file_folder::own : new_file_folder::named);
  return new file_printer(s.target, s.format);
}

void printer_start_job(std::string_view name, std::string_view title) {
  if (job_open) {
    device_fault ignored;
    if (!printer_end_job(ignored)) printer_abandon_job();
  }
  // The name becomes a file name: only letters, digits, "-" and "_" (and no leading dot) stay.
  std::string plain;
  for (char ch : name) {
    const bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (keep)
      plain.push_back(ch);
    else if (ch != ' ')
      plain.push_back('_');
  }
  current_job = print_job{plain.empty() ? "PRINT" : plain, std::string(title), {}};
  job_open = true;
}

bool printer_write(std::string_view bytes, device_fault& fault) {
  print_piece piece;
  piece.bytes = std::string(bytes);
  return add_piece(std::move(piece), fault);
}

bool printer_code(int code, std::string_view bytes, bool line_end, device_fault& fault) {
  print_piece piece;
  piece.kind = print_piece::setup_code;
  piece.code = code;
  piece.line_end = line_end;
  piece.bytes = std::string(bytes);
  return add_piece(std::move(piece), fault);
}

bool printer_train_start(std::string_view title, device_fault& fault) {
  print_piece piece;
  piece.kind = print_piece::train_start;
  piece.bytes = std::string(title);
  return add_piece(std::move(piece), fault);
}

bool printer_end_job(device_fault& fault) {
  if (!job_open) return true;
  if (!backend_printer().end_job(current_job, fault)) return false;
  current_job = print_job{};
  job_open = false;
  return true;
}

const print_job& printer_job() {
  return current_job;
}

void printer_abandon_job() {
  if (!job_open) return;
  backend_printer().abandon();
  current_job = print_job{};
  job_open = false;
}

bool printer_sends_codes() {
  return backend_printer().sends_codes();
}

std::string print_piece_raw(const print_piece& piece) {
  switch (piece.kind) {
    case print_piece::text:
      return piece.bytes;
    case print_piece::setup_code:
      return piece.line_end ? piece.bytes + "\r\n" : piece.bytes;
    case print_piece::train_start:
      break;
  }
  return std::string();
}

std::string print_piece_text(const print_piece& piece, text_render_state& state) {
  switch (piece.kind) {
    case print_piece::text: {
      if (piece.bytes.empty()) return std::string();
      const bool new_sheet = state.train_pending && state.trains > 1;
      state.train_pending = false;
      return new_sheet ? form_feed + piece.bytes : piece.bytes;
    }
    case print_piece::setup_code:
      break;
    case print_piece::train_start:
      ++state.trains;
      state.train_pending = true;
      break;
  }
  return std::string();
}

std::string print_job_raw(const print_job& job) {
  std::string bytes;
  for (const print_piece& piece : job.pieces) bytes += print_piece_raw(piece);
  return bytes;
}

std::string print_job_text(const print_job& job) {
  std::string bytes;
  text_render_state state;
  for (const print_piece& piece : job.pieces) bytes += print_piece_text(piece, state);
  return bytes;
}
