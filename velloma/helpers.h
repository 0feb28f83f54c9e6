// Small helpers the reader's parts share: the letter case of keys and texts, the reading
// colours, a buffer line on a row, and widening a text to the middle of a width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The code as a character with a to z raised to A to Z; every other code is left as it is.
char raised(int code);
/// The colours of the chapter text: MAINTEXT on MAINBACK. Reads MAINTEXT, MAINBACK.
void reading_colours();
/// Buffer line THING[index] from column 1 of row `row` of the current window. Each row is
/// placed by itself, so a full-width line never pushes the next one down. Reads THING.
void put_row(int row, int index);
/// The text widened to `width` with blanks, in turn one behind and one in front, so an odd
/// count leaves the extra blank at the end; a text as wide or wider is returned as it is.
std::string centred(std::string_view text, size_t width);
