// Numbers in texts: how the program reads a number from a key, a typed line or a data file field,
// and how it writes one into a message.
#pragma once

#include <string>
#include <string_view>

/// A text read as a decimal number, rounded half to even, kept in 16 bits. Blanks are skipped
/// wherever they stand; reading stops at the first character that cannot continue the number.
int number_value(std::string_view text);
/// An integer's digits after one blank (zero or more) or "-" (negative).
std::string number_text(int value);
