// Placeholder until the programmer's menu lands.
#include "crvnta/shell/programmers_menu.h"

bool single_step_flag = false;
void programmers_menu() {}
void programmers_menu_reset() {
  single_step_flag = false;
}
