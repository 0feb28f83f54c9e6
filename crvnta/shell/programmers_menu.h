// The programmer's menu behind key 9 of the main menu.
#pragma once

/// Single stepping of the customer calls, as the programmer's menu last set it.
extern bool single_step_flag;

void programmers_menu();
/// Start values (program start; the tests).
void programmers_menu_reset();
