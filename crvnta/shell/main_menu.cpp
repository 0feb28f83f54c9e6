// The main menu and its dispatch.
#include "crvnta/shell/main_menu.h"

#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"
#include "crvnta/inventory/relocate.h"
#include "crvnta/reports/print_preparation.h"
#include "crvnta/reports/reports.h"
#include "crvnta/session/session.h"
#include "crvnta/shell/programmers_menu.h"
#include "platform/screen.h"

// Printed after the title by draw_main_menu, as "   Rev 03/09/92".
const std::string revision_date = "03/09/92";
// Set only once run_loading_sequence has got to its end, so a loading that is broken off leaves it
// false and the next data command reads everything again.
bool support_files_loaded = false;

namespace {

struct menu_item {
  int row;
  const char* text;
};

// The options as drawn, from column 18; row 20 stays free for prompts.
const menu_item menu_items[] = {
    {8, "<1> Make switchlist & wheelers.  Then, run trains"},
    {10, "<2> Re-make switchlist & wheelers. DON'T run."},
    {12, "<3> Print car status list"},
    {14, "<4> Print location status (needed for next option)"},
    {16, "<5> Enter corrections from a physical inventory"},
    {18, "<6> Change return train bias:"},
    {22, "<7> EXIT PROGRAM"},
};

void run_loading_sequence() {
  colour_normal();
  clear_text_window();
  locate(6, 20);
  screen_text("LOADING SUPPORT FILES, Standby", false);
  message_line = carriage_return_text;
  emit_highlighted();
  read_railroad_name_file();
  read_train_file();
  read_location_file();
  read_waybill_file();
  prompt_and_load_car_status();
  support_files_loaded = true;
}

}  // namespace

// Each layer sets back its own state here, so a new global needs its start value in its layer's
// reset or it survives into the next run.
void main_menu_reset() {
  support_files_loaded = false;
  session_reset();
  tables_reset();
  console_reset();
  print_preparation_reset();
  programmers_menu_reset();
}

void draw_main_menu() {
  clear_text_window();
  colour_highlighted();
  // The run log has to outlast the menu: while run_log_flag is set, emitted lines still go to that
  // file.
  if (run_log_flag) {
    files_close_all_except(run_log);
  } else {
    files_close_all();
  }
  locate(6, 20);
  screen_text("HALVORN CARVANTA", false);
  colour_normal();
  screen_text("   Rev " + revision_date, true);
  for (const menu_item& item : menu_items) {
    locate(item.row, 18);
    std::string text = item.text;
    // Added at each draw, so a bias changed by choice 6 shows at once; 0 gives "bias: 0 %".
    if (item.row == 18) text += number_text(return_bias) + " %";
    screen_text(text, true);
  }
}

void load_data_for_command() {
  if (!support_files_loaded) {
    run_loading_sequence();
  } else {
    prompt_and_load_car_status();
  }
}

// Choice 9 works although the menu does not list it.
void run_menu_choice(int choice) {
  switch (choice) {
    case 9:
      programmers_menu();
      return;
    case 6:
      return_bias_dialogue();
      return;
    case 7:
      end_program();
    default:
      break;
  }
  // Any other key returns before the loading, so it costs no file access and no prompt.
  if (choice < 1 || choice > 5) return;
  const int saved_choice = choice;
  load_data_for_command();
  // Seeded after the loading, so whatever its prompts add to the counter counts too.
  random_seed(key_wait_counter);
  switch (saved_choice) {
    case 1:
      run_operating_session();
      break;
    case 2:
      remake_switchlist_and_wheelers();
      break;
    case 3:
      print_car_status_list();
      break;
    case 4:
      print_customer_status_report();
      break;
    case 5:
      relocate_cars_by_car_number();
      store_new_car_status();
      break;
  }
}

void run_main_menu() {
  main_menu_reset();
  screen_reset();
  colour_normal();
  // The whole screen starts blue, the status line included.
  set_text_window(1, 25);
  clear_text_window();
  // From here on, clearing the window leaves row 25 alone.
  set_text_window(1, 24);
  screen_cursor_visible(true);
  for (;;) {
    draw_main_menu();
    // The key arrives through the global menu_choice, which is read only after the wait.
    wait_key();
    run_menu_choice(menu_choice);
  }
}
