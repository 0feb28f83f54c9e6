// Small helpers the reader's parts share: the rows of the chapter text, the letter case of keys
// and texts, whole keys, the reading colours and their range, and widening a text to the middle
// of a width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The chapter text fills rows 1 to 24 of the screen; row 25 is the status bar.
inline constexpr int text_rows = 24;
/// The code as a character with a to z raised to A to Z; every other code is left as it is.
char raised(int code);
/// The colours of the chapter text: MAINTEXT on MAINBACK. Reads MAINTEXT, MAINBACK.
void reading_colours();
/// A colour stepped past either end of the 16 comes round to the other end.
int wrapped_colour(int colour);
/// One key; a function key's scan code is taken too. Returns the first code (0 for those keys).
int read_whole_key();
/// The text widened to `width` with blanks, in turn one behind and one in front, so an odd
/// count leaves the extra blank at the end; a text as wide or wider is returned as it is.
std::string centred(std::string_view text, size_t width);
