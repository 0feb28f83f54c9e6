// The print command's pump. start() makes the two pipes and the child; pump() is one turn of
// the loop that writes the input as fast as the command takes it, reads its error output for
// the last line, and waits for its end; finish() reaps the child and reads what the command
// wrote just before it ended. A command that stops reading gives EPIPE (SIGPIPE is ignored),
// which ends the writing and counts as input not taken.
#include "platform/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/cp437.h"

namespace {

// How much of one line of error output is kept: the status line shows far less.
constexpr size_t max_kept = 400;

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// UTF-8 as the PC's characters where code page 437 has them; control codes as blanks; leading
// blanks dropped.
std::string screen_text(const std::string& utf8) {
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

}  // namespace

print_command::~print_command() {
  if (!done_) stop(500);
}

void print_command::stop(int grace_ms) {
  if (done_) return;
  if (to_command_ >= 0) ::close(to_command_);
  to_command_ = -1;
  input_ = {};
  if (!ended_) {
    ::kill(-pid_, SIGTERM);
    for (int waited = 0; waited < grace_ms && !ended_; waited += 10) {
      const pid_t got = ::waitpid(pid_, &result_.status, WNOHANG);
      if (got == pid_ || (got < 0 && errno != EINTR)) {
        ended_ = true;
        break;
      }
      ::poll(nullptr, 0, 10);
    }
    // Whatever is left of the group goes now, the command itself included.
    ::kill(-pid_, SIGKILL);
  }
  finish();
}

bool print_command::start(const std::string& command, std::string_view input,
                          const std::vector<std::string>& environment) {
  if (!done_) finish();
  result_ = print_command_result{};
  input_ = input;
  partial_.clear();
  last_.clear();
  ended_ = false;
  std::signal(SIGPIPE, SIG_IGN);  // a command that stops reading must give EPIPE, not end us
  // The command's environment is made here, before the fork: the child only execs.
  const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<const char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& added : environment)
      replaced = replaced || name_of(*entry) == name_of(added);
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& added : environment) envp.push_back(added.c_str());
  envp.push_back(nullptr);
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    result_.start_error = errno;
    return false;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    result_.start_error = errno;
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result_.start_error = errno;
    for (int fd : {in[0], in[1], err[0], err[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The command's own output must not land on our screen.
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDOUT_FILENO);
    std::signal(SIGPIPE, SIG_DFL);
    const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
    ::execve("/bin/sh", const_cast<char* const*>(argv), const_cast<char* const*>(envp.data()));
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // as the child does: either may run first
  result_.started = true;
  pid_ = pid;
  ::close(in[0]);
  ::close(err[1]);
  to_command_ = in[1];
  from_command_ = err[0];
  set_nonblocking(to_command_);
  set_nonblocking(from_command_);
  done_ = false;
  return true;
}

bool print_command::pump(int wait_ms) {
  if (done_) return true;
  pollfd fds[2];
  int count = 0;
  if (from_command_ >= 0) fds[count++] = {from_command_, POLLIN, 0};
  if (to_command_ >= 0) fds[count++] = {to_command_, POLLOUT, 0};
  // Once the input is written, the command's end is what counts: a child of it that keeps the
  // error output open must not hold us, so its end is looked for between short waits.
  int wait = to_command_ >= 0 ? -1 : 50;
  if (wait_ms >= 0 && (wait < 0 || wait_ms < wait)) wait = wait_ms;
  if (count > 0 && ::poll(fds, static_cast<nfds_t>(count), wait) < 0 && errno != EINTR) {
    finish();
    return true;
  }
  char buffer[4096];
  if (from_command_ >= 0) {
    const ssize_t n = ::read(from_command_, buffer, sizeof buffer);
    if (n > 0) take_error_output(buffer, static_cast<size_t>(n));
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      ::close(from_command_);
      from_command_ = -1;
    }
  }
  if (to_command_ >= 0) {
    while (!input_.empty()) {
      const ssize_t n = ::write(to_command_, input_.data(), input_.size());
      if (n < 0) {
        if (errno == EPIPE) result_.all_taken = false;
        if (errno == EPIPE || (errno != EAGAIN && errno != EINTR)) input_ = {};
        break;
      }
      input_.remove_prefix(static_cast<size_t>(n));
    }
    if (input_.empty()) {
      ::close(to_command_);
      to_command_ = -1;
    }
  }
  if (to_command_ < 0) {
    const pid_t got = ::waitpid(pid_, &result_.status, from_command_ >= 0 ? WNOHANG : 0);
    if (got == pid_ || (got < 0 && errno != EINTR)) {
      ended_ = true;
      finish();
    }
  }
  return done_;
}

void print_command::finish() {
  if (to_command_ >= 0) ::close(to_command_);
  to_command_ = -1;
  if (!ended_) {
    while (::waitpid(pid_, &result_.status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  // What the command wrote just before it ended.
  char buffer[4096];
  for (ssize_t n; from_command_ >= 0 && (n = ::read(from_command_, buffer, sizeof buffer)) > 0;)
    take_error_output(buffer, static_cast<size_t>(n));
  if (from_command_ >= 0) ::close(from_command_);
  from_command_ = -1;
  pid_ = -1;
  result_.last_error_line = screen_text(partial_.empty() ? last_ : partial_);
  done_ = true;
}

void print_command::take_error_output(const char* bytes, size_t count) {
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

print_command_result print_command_run(const std::string& command, std::string_view input,
                                       const std::vector<std::string>& environment) {
  print_command run;
  if (run.start(command, input, environment))
    while (!run.pump(-1)) {
    }
  return run.result();
}
