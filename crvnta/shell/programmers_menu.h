// The programmer's menu behind key 9 of the main menu.
#pragma once

void programmers_menu();
/// Start values (program start; the tests).
void programmers_menu_reset();
