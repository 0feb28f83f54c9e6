// crvnta for the end-to-end tests, held still at one moment of a store: just before its STEP-th
// change to a file or directory it writes HOLD_DIR/held and waits until HOLD_DIR/release exists,
// so a test can act while the store is half done. Otherwise the program as it ships.
// Usage: crvnta_held_store HOLD_DIR STEP
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "crvnta/data/railroad_lock.h"
#include "crvnta/shell/main_menu.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

std::string hold_dir;
long steps_left = 0;

void hold_here() {
  if (--steps_left != 0) return;
  int fd = ::open((hold_dir + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  const std::string release = hold_dir + "/release";
  while (::access(release.c_str(), F_OK) != 0) ::usleep(20 * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  hold_dir = argv[1];
  steps_left = std::atol(argv[2]);
  files_before_change = hold_here;
  railroad_lock_or_end("crvnta", crvnta_in_use_notice);
  platform_start_terminal();
  return platform_main(run_main_menu);
}
