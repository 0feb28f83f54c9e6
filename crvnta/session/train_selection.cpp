// Train selection: the dispatcher gives each train in service its run state for today with the
// letters A to J. Each letter gives its train the state after the one the last letter left
// (the selection cycle), and the interchange rules keep an outbound and its inbound together.
#include <string>
#include <string_view>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"
#include "platform/screen.h"

// Draws the selection screen, then turns each letter key into a run state written straight into
// the train table, until the return key ends the loop. One counter serves all trains: a letter
// advances it, and showing a train's state loads it again from that train, so the order of calls
// in the loop decides what the next letter gives. Drawing the trains resets their run states but
// not the counter, which therefore carries over between calls.
int selection_cycle = 0;

namespace {

struct instruction_row {
  int row;
  int col;
  const char* reversed;  // written blue on white first
  const char* text;
};

const instruction_row instruction_rows[] = {
    {3, 6, "", "You may:"},
    {4, 14, "RUN", " the train.  Some empties will likely be added."},
    {5, 14, "NO ACTION-", " loaded cars will remain in the yard."},
    {6, 14, "CANCEL", " the train. Cars are emptied & returned to pool."},
    {7, 23, "", "INBOUNDS  can NOT be cancelled."},
    {9, 14, "", "If an OUTBOUND INTERCHANGE runs, the INBOUND must also run."},
};

// The leading blank makes both cases of a letter halve to the same train: A and a are at positions
// 2 and 3, giving 1, and J and j at 20 and 21, giving 10. The blank itself is position 1 and
// selects nothing.
constexpr std::string_view letter_keys = " AaBbCcDdEeFfGgHhIiJj";

int train_row(int train) {
  return train + 11;
}

std::string train_letter(int train) {
  return std::string(1, static_cast<char>(64 + train));
}

const char* run_state_text(int state) {
  switch (state) {
    case run_no_action:
      return "no action";
    case run_will_run:
      return "will run ";
    case run_cancel:
      return "cancel   ";
    case run_cannot:
      return "---------";
    default:
      return "";
  }
}

void show_run_state(int train) {
  locate(train_row(train), 68);
  // The next letter continues from the state shown here, whichever train it names.
  selection_cycle = train_table[train].run_state;
  message_line = run_state_text(train_table[train].run_state);
  emit_line();
}

void draw_instructions() {
  for (const instruction_row& line : instruction_rows) {
    locate(line.row, line.col);
    colour_reversed();
    screen_text(line.reversed, false);
    colour_normal();
    screen_text(line.text, true);
  }
  locate(23, 11);
  colour_reversed();
  screen_text("select the train and change by <LETTER>,   <RET> when done", true);
  colour_normal();
}

// Takes the type, code and name from current_train, so train_lookup must have been called for the
// same train first.
std::string train_line(int train) {
  // Only the last two characters are used, which keeps the column aligned: 3 shows as a blank and
  // 3, 12 as 12.
  const std::string count = " " + number_text(train_table[train].train_car_count);
  std::string line;
  switch (current_train.train_type) {
    case train_local:
    case train_outbound_interchange:
      line = count.substr(count.size() - 2) + " loads in yard for next ";
      break;
    case train_inbound_interchange:
      line = count.substr(count.size() - 2) + " incoming cars from     ";
      break;
    default:
      break;
  }
  return line + current_train.train_code + ", " + current_train.train_name + " ";
}

void draw_trains() {
  for (int t = 1; t <= train_count; ++t) {
    train_lookup(t);
    train_table[t].run_state = run_will_run;
    if (current_train.train_capacity == 0) train_table[t].run_state = run_cannot;
    // A train of capacity 0 gets no line here; its letter and dashes appear only once its key is
    // pressed.
    if (train_table[t].run_state == run_cannot) continue;
    screen_cursor_visible(false);
    locate(train_row(t), 4);
    message_line = train_line(t);
    emit_line();
    locate(train_row(t), 66);
    console_colour(colour_bright_white, colour_blue);
    message_line = train_letter(t);
    emit_line();
    locate(train_row(t), 68);
    colour_normal();
    message_line = "will run ";
    emit_line();
  }
}

// The train a key selects, 1 to 10, or 0 for a key that selects none.
int selected_train(const std::string& key) {
  if (key.size() != 1) return 0;
  const size_t found = letter_keys.find(key[0]);
  if (found == std::string_view::npos) return 0;
  const int position = static_cast<int>(found) + 1;
  return position < 2 ? 0 : position / 2;
}

// The steady letter is drawn before the blinking one, so a letter pressed twice running ends up
// blinking.
void highlight_letter(int previous, int selected) {
  locate(train_row(previous), 66);
  console_colour(colour_bright_white, colour_blue);
  screen_text(train_letter(previous), false);
  locate(train_row(selected), 66);
  console_colour(colour_bright_white + colour_blink, colour_blue);
  screen_text(train_letter(selected), false);
  colour_normal();
}

}  // namespace

void train_selection_reset() {
  selection_cycle = 0;
}

void select_trains() {
  // draw_trains hides the cursor, so the caller's setting is kept here and put back after the
  // loop.
  const bool cursor_was_visible = screen_cursor_visible_get();
  set_text_window(1, 24);
  clear_text_window();
  locate(2, 28);
  message_line = "SELECT THE TRAINS TO RUN";
  emit_highlighted();
  draw_instructions();
  draw_trains();

  int highlighted = 1;
  int current_type = 0;
  for (;;) {
    wait_key();
    if (last_key == "\r") break;
    const int s = selected_train(last_key);
    if (s == 0) continue;
    // Runs 0, 1, 2 and back to 0. The 4 loaded from a train that cannot run also wraps to 0, so
    // the next letter gives no action.
    if (++selection_cycle > 2) selection_cycle = 0;
    const int previous = highlighted;
    highlighted = s;
    highlight_letter(previous, s);

    int& state = train_table[s].run_state;
    // A train that cannot run keeps its state, and current_type keeps the type of an earlier
    // train. That does no harm below, since each interchange rule also asks for a state such a
    // train does not have.
    if (state < 3) {
      state = selection_cycle;
      current_type = train_type_of(s);
    }
    // The bound on s keeps s + 1 inside the trains when the last one is an outbound.
    if (current_type == train_outbound_interchange && state == run_will_run && s < train_count) {
      train_table[s + 1].run_state = run_will_run;
      show_run_state(s + 1);
    }
    // Must come before the next test, which looks for no action: pressing C twice takes an inbound
    // C from will run to cancel, turns that into no action here, and then stops a running outbound
    // B as well.
    if (current_type == train_inbound_interchange && state == run_cancel) state = run_no_action;
    if (current_type == train_inbound_interchange && state == run_no_action && s > 1 &&
        train_table[s - 1].run_state == run_will_run) {
      train_table[s - 1].run_state = run_no_action;
      show_run_state(s - 1);
    }
    // Reloads the counter from the final state, so an inbound whose cancel became no action goes
    // to will run at the next press.
    show_run_state(s);
  }
  screen_cursor_visible(cursor_was_visible);
}
