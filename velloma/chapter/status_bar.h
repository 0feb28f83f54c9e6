// The status bar on row 25: the viewer's keys, the blinking loading notice, and a notice left
// for the user until the viewer's next key.
#pragma once

#include <string_view>

/// The blinking "Loading file" notice on the status bar; leaves the text area as the window,
/// in the reading colours. Reads WINTEXT, WINBACK, MAINTEXT, MAINBACK.
void WAIT();
/// The status bar with the viewer's keys; puts WINTEXT and WINBACK back in 0 to 15 first.
/// Leaves the text area as the window, in the reading colours.
void MENUBAR();
/// A line for the status bar, shown from the viewer's next key wait until the key that follows.
void status_bar_notice(std::string_view text);
/// Shows the notice left for the status bar, if there is one, and takes it off the list; true
/// when it drew one, which then stands until MENUBAR draws the bar again.
bool status_bar_show_notice();
/// No notice waiting (program start; the tests).
void status_bar_reset();
