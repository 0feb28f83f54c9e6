// The main program's top level: start-up values, the main menu, loading before data commands,
// seeding the random generator, and the dispatch of commands.
#pragma once

#include <string>

extern const std::string revision_date;
extern bool support_files_loaded;

/// Start-up, then the main menu until option 7 or Ctrl-C. Never returns.
void run_main_menu();
/// Start values of the whole program (program start; the tests).
void main_menu_reset();
/// Draws the main menu.
void draw_main_menu();
/// The loading sequence of the first data command, or only the car status prompt after it.
void load_data_for_command();
/// Runs one main menu choice (the key already read into menu_choice).
void run_menu_choice(int choice);
