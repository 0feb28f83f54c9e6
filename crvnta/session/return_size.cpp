// Return size: how many cars the locals bring back today, the day's local setouts varied at
// random by up to a quarter either way and shifted by the return bias. Also the return bias
// dialogue of the main menu.
#include <cctype>
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session.h"
#include "crvnta/session/session_internal.h"

namespace {

// The largest integer not above a / b, for b > 0.
int floor_div(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

const char* const bias_explanation[] = {
    "The total number of cars picked up vary randomly about +/- 25%",
    "from the total number set out.  To adjust the total number of",
    "cars on customer tracks, you may BIAS the SETOUT/PICKUP ratio",
    "for this operating session. ",
};

// A reply that is a whole number (blanks around it allowed), kept in 16 bits; false otherwise.
bool whole_number(const std::string& reply, int& value) {
  size_t i = 0, end = reply.size();
  while (i < end && reply[i] == ' ') ++i;
  while (end > i && reply[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (reply[i] == '+' || reply[i] == '-')) negative = reply[i++] == '-';
  if (i == end) return false;
  long number = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(reply[i]))) return false;
    number = number * 10 + (reply[i] - '0');
    if (number > 32768) return false;
  }
  if (negative) number = -number;
  if (number > 32767) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

int return_size_for(int setouts, int bias, double u) {
  const int range = floor_div(setouts, 4);
  const int shift = floor_div(bias * setouts, 100);
  const int variation = -range + static_cast<int>(u * (2 * range + 1)) + shift;
  return setouts + variation;
}

void compute_return_size() {
  return_size = return_size_for(local_setouts, return_bias, random_uniform());
  clear_text_window();
  locate(5, 10);
  message_line = carriage_return_text + "    Total local SETOUTS= " + number_text(local_setouts);
  emit_line();
  message_line = carriage_return_text + "    Total local PICKUPS= " + number_text(return_size);
  emit_line();
}

void return_bias_dialogue() {
  for (;;) {
    clear_text_window();
    locate(6, 29);
    message_line = "CHANGE RETURN TRAIN BIAS";
    emit_highlighted();
    int row = 10;
    for (const char* line : bias_explanation) {
      locate(row++, 10);
      screen_text(line, true);
    }
    locate(15, 10);
    screen_text("enter a percent from [-20] to [20]. Don't add the % sign", true);
    locate(16, 10);
    screen_text("make the return bias NEGATIVE to increase cars in the field", true);
    locate(18, 20);
    screen_text("? ", false);
    int value = 0;
    while (!whole_number(read_typed_line(40), value)) {
      screen_text("Redo from start", true);
      screen_text("? ", false);
    }
    if (value >= -20 && value <= 20) {
      return_bias = value;
      return;
    }
  }
}
