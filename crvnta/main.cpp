// crvnta: the railroad paperwork program.
#include "crvnta/shell/main_menu.h"
#include "platform/platform.h"

int main() {
  platform_start_terminal();
  return platform_main(run_main_menu);
}
