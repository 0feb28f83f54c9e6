#include "crvnta/data/railroad_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"

namespace {

class RailroadLock : public platform_test {};

struct lock_attempt {
  test_child_end end;
  std::string message;  // what it wrote on standard error
};

// A fresh crvnta's start in this folder, in a child: its end and its words.
lock_attempt start_in_child() {
  lock_attempt attempt;
  const std::string err_file = test_workdir() + "/../lock-stderr";
  attempt.end = test_run_in_child(
      [&] {
        const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return 3;
        railroad_lock_or_end("crvnta", crvnta_in_use_notice);
        return 0;
      },
      0, 10);
  attempt.message = test_read_file(err_file);
  ::unlink(err_file.c_str());
  return attempt;
}

const std::string precious = "my precious notes\n";

// A lock file that is no lock file of its own is refused before anything is written: the
// program ends with status 1 and one line naming what stands there, and whatever the name
// leads to is byte for byte as it was. A second name of another file (a hard link) is refused
// as well rather than taken unchanged: taking the lock writes our number into the file, and
// the other name's owner would find it changed.
TEST_F(RailroadLock, ALockFileThatIsNoFileOfItsOwnIsRefusedAndNothingChanges) {
  ASSERT_EQ(::mkdir("shared", 0755), 0);
  test_write_file("shared/NOTES.TXT", precious);
  struct {
    const char* name;
    std::function<int()> make;
    const char* why;
  } cases[] = {
      {"a link to a file", [] { return ::symlink("shared/NOTES.TXT", "CRVNTA.LCK"); },
       "a symbolic link, not a regular file"},
      {"a link to a folder", [] { return ::symlink("shared", "CRVNTA.LCK"); },
       "a symbolic link, not a regular file"},
      {"a dangling link", [] { return ::symlink("shared/NEW.TXT", "CRVNTA.LCK"); },
       "a symbolic link, not a regular file"},
      {"a FIFO", [] { return ::mkfifo("CRVNTA.LCK", 0644); }, "a FIFO, not a regular file"},
      {"a folder", [] { return ::mkdir("CRVNTA.LCK", 0755); }, "a directory, not a regular file"},
      {"a hard link to a file", [] { return ::link("shared/NOTES.TXT", "CRVNTA.LCK"); },
       "a second name of another file, not one of its own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.make(), 0);
    const lock_attempt attempt = start_in_child();
    EXPECT_TRUE(attempt.end.exited);
    EXPECT_EQ(attempt.end.status, 1);
    EXPECT_EQ(attempt.message, "crvnta: cannot lock the railroad in this folder: CRVNTA.LCK: " +
                                   std::string(c.why) + "\n");
    EXPECT_EQ(test_read_file("shared/NOTES.TXT"), precious);
    EXPECT_FALSE(test_file_exists("shared/NEW.TXT")) << "the dangling link's file was made";
    ::unlink("CRVNTA.LCK");
    ::rmdir("CRVNTA.LCK");
  }
  // A plain lock file of its own, left by an earlier run, is taken.
  test_write_file("CRVNTA.LCK", "12345\n");
  const lock_attempt attempt = start_in_child();
  EXPECT_TRUE(attempt.end.exited);
  EXPECT_EQ(attempt.end.status, 0) << attempt.message;
  EXPECT_EQ(attempt.message, "");
}

}  // namespace
