// The operating session (main menu option 1) and the return bias (option 6).
#pragma once

/// The return bias in per cent, -20 to 20; 0 at start, changed by the return bias dialogue.
extern int return_bias;

/// Single stepping of the customer calls: set by the programmer's menu, then by the key the
/// customer calls read at their start; false at start.
extern bool single_step_flag;

void run_operating_session();
void return_bias_dialogue();
/// Start values of the session's run-long state: the return bias and the train selection
/// cycle (program start; the tests).
void session_reset();
