// Code page 437, the PC's character set: what each of the 256 bytes looks like, as a Unicode
// code point for a UTF-8 terminal and as a plain ASCII stand-in for any other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The code point byte `b` shows as: 0 as a blank, 1-31 and 127 as their PC glyphs.
char32_t cp437_to_unicode(uint8_t b);
/// A printable ASCII character that looks most like byte `b` (box drawing as + - |, blocks as #).
char cp437_to_ascii(uint8_t b);
/// The UTF-8 bytes of code point `cp` (any code point of the basic multilingual plane).
std::string unicode_to_utf8(char32_t cp);
/// The UTF-8 text of code page 437 bytes, each shown as its glyph (cp437_to_unicode).
std::string cp437_to_utf8(std::string_view bytes);
/// Decodes the UTF-8 sequence that starts `in`: its length, with `cp` set. 0 when `in` ends
/// inside the sequence. A stray byte or a broken sequence gives the bytes to drop (1 or more)
/// with `cp` set to U+FFFD.
size_t utf8_next(std::string_view in, char32_t& cp);
/// The byte 32-255 that shows code point `cp`, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t cp);
