/*
 * Checks the folder lock between real processes, because a process that already holds it is told
 * "taken" again. One helper forks a child that takes the lock and sleeps until it is killed;
 * another asks for the lock in a child and sends the answer back through a pipe. The test process
 * must not take the lock itself: forked children would inherit the held descriptor and be told
 * "taken" too.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"

namespace {

class FolderLock : public platform_test {};

// A child that takes the lock and holds it until it is killed; its pid once it holds it.
pid_t start_holder() {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    char state = folder_lock_take("TEST.LCK").state == folder_lock_state::taken ? 'y' : 'n';
    if (::write(ready[1], &state, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char state = 'n';
  // Blocks until the child has tried for the lock, so the caller cannot ask too early. A child
  // that dies first closes its end, and the read returns 0.
  if (::read(ready[0], &state, 1) != 1 || state != 'y') pid = -1;
  ::close(ready[0]);
  return pid;
}

// The wait matters as much as the kill: a lock asked for before the child has ended could still be
// found in use.
void end_holder(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// What a fresh process finds when it asks for the lock now.
folder_lock_report take_in_child() {
  int result[2];
  folder_lock_report report;
  if (::pipe(result) != 0) return report;
  test_run_in_child(
      [&] {
        folder_lock_report r = folder_lock_take("TEST.LCK");
        // The reason text is not sent, only the state and the holder.
        long words[2] = {static_cast<long>(r.state), r.holder};
        return ::write(result[1], words, sizeof words) == sizeof words ? 0 : 1;
      },
      0, 10);
  long words[2] = {-1, 0};
  if (::read(result[0], words, sizeof words) == sizeof words) {
    report.state = static_cast<folder_lock_state>(words[0]);
    report.holder = words[1];
  }
  ::close(result[0]);
  ::close(result[1]);
  return report;
}

TEST_F(FolderLock, ASecondProcessFindsTheFolderInUseUntilTheFirstEndsHoweverItEnds) {
  EXPECT_EQ(take_in_child().state, folder_lock_state::taken) << "a free folder";
  pid_t holder = start_holder();
  ASSERT_GT(holder, 0);
  const std::string held_file = test_read_file("TEST.LCK");
  folder_lock_report report = take_in_child();
  EXPECT_EQ(report.state, folder_lock_state::in_use);
  EXPECT_EQ(report.holder, holder);
  EXPECT_EQ(test_read_file("TEST.LCK"), held_file) << "the refused process changed the lock file";
  end_holder(holder);  // a kill: the kernel lets go of the lock
  EXPECT_EQ(take_in_child().state, folder_lock_state::taken) << "after the holder was killed";
}

TEST_F(FolderLock, ALockFileThatIsNoFileIsAFailureNotAWait) {
  // The FIFO opens, but the file type check refuses it before any lock is tried.
  ASSERT_EQ(::mkfifo("TEST.LCK", 0644), 0);
  folder_lock_report report = take_in_child();
  EXPECT_EQ(report.state, folder_lock_state::failed);
}

}  // namespace
