// Numbers as the program reads them from texts and writes them into texts.
#include "crvnta/console/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

int number_value(std::string_view text) {
  // Gather the number's characters (blanks skipped), then let strtod convert them exactly.
  std::string number;
  number.reserve(text.size());
  bool any_digit = false, seen_point = false;
  for (char ch : text) {
    if (ch == ' ') continue;
    if ((ch == '+' || ch == '-') && number.empty()) {
      number.push_back(ch);
    } else if (ch >= '0' && ch <= '9') {
      number.push_back(ch);
      any_digit = true;
    } else if (ch == '.' && !seen_point) {
      number.push_back(ch);
      seen_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return 0;
  double value = std::strtod(number.c_str(), nullptr);
  value = std::nearbyint(value);  // the default rounding mode sends a half to the even neighbour
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int>(value);
}

std::string number_text(int value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}
