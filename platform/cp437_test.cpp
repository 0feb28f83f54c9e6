#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

struct glyph_case {
  uint8_t byte;
  char32_t unicode;
  char ascii;
};

TEST(Cp437, BytesShowAsTheirPcGlyphs) {
  const glyph_case cases[] = {
      {0x00, U' ', ' '}, {0x01, U'☺', 'o'}, {0x03, U'♥', '*'},      {0x10, U'►', '>'},
      {0x1F, U'▼', 'v'}, {'A', U'A', 'A'},  {0x7F, U'⌂', '^'},      {0x80, U'Ç', 'C'},
      {0x82, U'é', 'e'}, {0x9C, U'£', 'L'}, {0xA4, U'ñ', 'n'},      {0xB0, U'░', '#'},
      {0xB3, U'│', '|'}, {0xBA, U'║', '|'}, {0xC4, U'─', '-'},      {0xCD, U'═', '='},
      {0xC9, U'╔', '+'}, {0xDA, U'┌', '+'}, {0xD9, U'┘', '+'},      {0xC5, U'┼', '+'},
      {0xDB, U'█', '#'}, {0xDF, U'▀', '#'}, {0xE0, U'α', 'a'},      {0xE1, U'ß', 'B'},
      {0xF8, U'°', 'o'}, {0xFE, U'■', '#'}, {0xFF, U'\u00A0', ' '},
  };
  for (const glyph_case& c : cases) {
    // The cast makes a failure show the byte as a number, not as a character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode);
    EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii);
  }
}

TEST(Cp437, EveryByteHasAPrintableStandInAndADistinctGlyph) {
  for (int b = 0; b < 256; ++b) {
    char a = cp437_to_ascii(static_cast<uint8_t>(b));
    EXPECT_TRUE(a >= 32 && a < 127) << b;
    char32_t u = cp437_to_unicode(static_cast<uint8_t>(b));
    EXPECT_GE(u, 32u) << b;
    if (b == 0) continue;  // shows as a blank, like 32
    // Inequality is symmetric, so comparing with later bytes covers each pair once.
    for (int other = b + 1; other < 256; ++other) {
      EXPECT_NE(u, cp437_to_unicode(static_cast<uint8_t>(other))) << b << " " << other;
    }
  }
}

TEST(Cp437, CodePointsMapBackToTheirBytes) {
  for (int b = 32; b < 256; ++b) {
    // The reverse lookup searches only ASCII and bytes 128-255, so 0x2302 gives -1.
    if (b == 127) continue;  // ⌂ is not typed
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(cp437_from_unicode(U'€'), -1);
  EXPECT_EQ(cp437_from_unicode(U'\t'), -1);
  EXPECT_EQ(cp437_from_unicode(U'☺'), -1);  // control glyphs are shown, never typed
}

TEST(Cp437, CodePointsAsUtf8) {
  // U+07FF is the last code point that fits two bytes, U+0800 the first that needs three.
  struct {
    char32_t cp;
    const char* utf8;
  } cases[] = {
      {U' ', " "},
      {U'~', "~"},
      {U'\u00e9', "\xC3\xA9"},
      {U'\u00a0', "\xC2\xA0"},
      {U'\u07ff', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2588', "\xE2\x96\x88"},
      {U'\u263a', "\xE2\x98\xBA"},
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_to_utf8(c.cp), c.utf8) << static_cast<int>(c.cp);
}

TEST(Cp437, Utf8DecodesOneCharacterAtATime) {
  struct {
    std::string_view in;
    size_t length;
    char32_t cp;
  } cases[] = {
      {"a\xC3\xA9", 1, U'a'},
      {"\xC3\xA9x", 2, U'\u00e9'},
      {"\xE2\x96\x88", 3, U'\u2588'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xE2\x96", 0, 0},              // the rest is still to come
      {"\x96\x88", 1, U'\ufffd'},      // a stray continuation byte
      {"\xC0\x80", 1, U'\ufffd'},      // an overlong lead
      {"\xE2\x96\x61", 2, U'\ufffd'},  // broken: the two bytes go, the "a" starts anew
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(utf8_next(c.in, cp), c.length) << c.in;
    // At length 0, cp holds just the bits read so far (E2 96 leaves 0x96), so it is not compared.
    if (c.length > 0) {
      EXPECT_EQ(cp, c.cp) << c.in;
    }
  }
}

}  // namespace
