// Running a piece of a test in a child process of its own: for steps that must not take the test
// down with them (a memory limit, a call that might block for good, a kill at a chosen moment).
#pragma once

#include <cstddef>
#include <functional>

/// How a child ended: its exit status, or the signal that ended it.
struct test_child_end {
  bool exited = false;
  int status = 0;  ///< the exit status when exited, else the signal number
};

/// Runs `body` in a forked child, which exits with what `body` returns. With `memory_mb` above 0
/// the child may map at most that many megabytes beyond what it has at the fork; with `seconds`
/// above 0 a child still running then is ended by SIGALRM, so a step that hangs fails its test
/// instead of holding it.
test_child_end test_run_in_child(const std::function<int()>& body, size_t memory_mb,
                                 unsigned seconds);

/// False in a build whose sanitizer maps more memory than any such limit allows: tests of a
/// memory limit skip there.
bool test_memory_limits_work();
