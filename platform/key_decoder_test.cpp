/*
 * Feeds byte strings to the key decoder and compares the codes it hands out. A table covers
 * sequences that arrive whole; the later tests cut input into pieces, move the clock, drop keys or
 * fill the ring. Time is just a number passed to each call, so nothing sleeps and the limits can
 * be tested to the millisecond. A function key shows up as two codes, 0 and then its scan code.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/keyboard.h"

namespace {

// Every code the decoder gives for `bytes` fed at once, after the quiet that settles an Esc.
std::vector<int> decode_all(std::string_view bytes, bool utf8 = true) {
  key_decoder d(utf8);
  d.feed(bytes, 0);
  std::vector<int> codes;
  // Time 1000 lies past both the 25 ms and the 500 ms wait counted from 0, so the first call
  // settles whatever the feed left unfinished.
  for (int code; (code = d.next(1000)) != key_none;) codes.push_back(code);
  return codes;
}

struct decode_case {
  const char* name;
  const char* bytes;
  std::vector<int> codes;
};

TEST(KeyDecoder, SequencesOfCommonTerminalsGivePcCodes) {
  // In "\x1b[1;5A" the parameters "1;5" are read past and the final "A" alone picks 72. In
  // "\x1b[99~" the number matches no table entry, yet the whole length is consumed, so no tail
  // leaks out as keys. In "\x1b[1\x03" the byte 3 cannot belong to a sequence: the three bytes
  // before it are dropped and it is decoded on its own.
  const decode_case cases[] = {
      {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
      {"application cursor keys", "\x1bOA\x1bOB\x1bOC\x1bOD", {0, 72, 0, 80, 0, 77, 0, 75}},
      {"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
      {"VT220 editing keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81}},
      {"rxvt Home and End", "\x1b[7~\x1b[8~", {0, 71, 0, 79}},
      {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
      {"F1-F5 as VT220",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
      {"Linux console F1-F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
      {"modifiers are ignored",
       "\x1b[1;5A\x1b[1;2P\x1b[5;3~\x1b[15;2~",
       {0, 72, 0, 59, 0, 73, 0, 63}},
      {"rxvt modified keys",
       "\x1b[a\x1bOd\x1b[5^\x1b[6$\x1b[11^",
       {0, 72, 0, 75, 0, 73, 0, 81, 0, 59}},
      {"Alt and a cursor key", "\x1b\x1b[A", {0, 72}},
      {"keypad in application mode", "\x1bOp\x1bOy\x1bOM\x1bOk", {'0', '9', 13, '+'}},
      {"unknown sequences vanish whole",
       "a\x1b[99~b\x1b[1;5Xc\x1bO5zd\x1b[<0;3;4Me",
       {'a', 'b', 'c', 'd', 'e'}},
      {"a control byte breaks a sequence", "\x1b[1\x03", {3}},
      {"Enter, Tab, Backspace", "\r\n\t\x08\x7f", {13, 13, 9, 8, 8}},
      {"control keys, flow control off", "\x01\x03\x11\x13\x1a", {1, 3, 17, 19, 26}},
      {"a zero byte is dropped", std::string_view("a\0b", 3).data(), {'a'}},
      {"printable bytes", " ~Az", {' ', '~', 'A', 'z'}},
      {"Alt and a letter is the letter", "\x1bq", {'q'}},
      {"two Escs alone", "\x1b\x1b", {27, 27}},
      {"UTF-8 Latin-1 letters", "\xc3\xa9\xc3\x87\xc3\xb1", {0x82, 0x80, 0xA4}},
      {"UTF-8 box drawing and Greek", "\xe2\x95\x90\xce\xb1", {0xCD, 0xE0}},
      {"UTF-8 with no code page 437 byte", "x\xe2\x82\xacy\xf0\x9f\x98\x80z", {'x', 'y', 'z'}},
      {"broken UTF-8 is dropped", "\xc3x\x80y", {'x', 'y'}},
  };
  for (const decode_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_all(c.bytes), c.codes);
  }
}

TEST(KeyDecoder, LatinOneTerminalBytesMapToCodePage437) {
  // Without UTF-8 each high byte is looked up as the Unicode character of the same number: 0xE9,
  // an e with acute, becomes 0x82.
  EXPECT_EQ(decode_all("\xe9\xc7\xa3", false), (std::vector<int>{0x82, 0x80, 0x9C}));
  EXPECT_EQ(decode_all("\x9b\xa4", false), std::vector<int>{});  // C1 CSI, currency sign
}

TEST(KeyDecoder, LoneEscNeedsQuietOfAbout25Ms) {
  key_decoder d;
  d.feed("\x1b", 100);
  EXPECT_EQ(d.next(100), key_none);
  EXPECT_EQ(d.wait_ms(100), key_esc_wait_ms);
  // The Esc came at 100, so at 124 only 24 ms have passed and it stays pending; at 125 the limit
  // is reached and it becomes a key.
  EXPECT_EQ(d.next(100 + key_esc_wait_ms - 1), key_none);
  EXPECT_FALSE(d.ready(100 + key_esc_wait_ms - 1));
  EXPECT_EQ(d.next(100 + key_esc_wait_ms), key_esc);
  EXPECT_EQ(d.next(200), key_none);
  EXPECT_EQ(d.wait_ms(200), -1);
}

TEST(KeyDecoder, EscFollowedSoonIsASequence) {
  key_decoder d;
  d.feed("\x1b", 0);
  EXPECT_EQ(d.next(10), key_none);
  // Each feed restarts the wait, and once "[" has joined the Esc the limit is 500 ms instead of
  // 25.
  d.feed("[", 20);
  EXPECT_EQ(d.next(40), key_none);  // past the Esc time, but a sequence has begun
  d.feed("1", 60);
  d.feed("5~", 80);
  EXPECT_EQ(d.next(80), 0);
  EXPECT_EQ(d.next(80), 63);
  EXPECT_EQ(d.next(80), key_none);
}

TEST(KeyDecoder, BytesReadLateJoinTheEscBeforeThem) {
  // The program did not ask for a key for 100 ms; the rest of the sequence was waiting.
  key_decoder d;
  d.feed("\x1b", 0);
  // Feeding does not settle the old Esc, although 100 ms have passed. A next() call before this
  // feed would have made it a key, leaving "O" and "B" as letters.
  d.feed("OB", 100);
  EXPECT_EQ(d.next(100), 0);
  EXPECT_EQ(d.next(100), scan_down);
}

TEST(KeyDecoder, EscSettledThenBracketIsTwoKeys) {
  key_decoder d;
  d.feed("\x1b", 0);
  // Asking at 30 settles the Esc and empties the pending bytes, so the "[" that follows has no Esc
  // to join.
  EXPECT_EQ(d.next(30), key_esc);
  d.feed("[A", 40);
  EXPECT_EQ(d.next(40), '[');
  EXPECT_EQ(d.next(40), 'A');
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterItsTime) {
  key_decoder d;
  d.feed("\x1b[1;", 0);
  EXPECT_EQ(d.next(key_sequence_wait_ms - 1), key_none);
  // At exactly 500 ms the four pending bytes are thrown away without a code; only one or two Escs
  // alone turn into keys when time runs out.
  EXPECT_EQ(d.next(key_sequence_wait_ms), key_none);
  d.feed("5Ax", key_sequence_wait_ms + 1);
  // The tail that came too late reads as keys; the sequence's start does not.
  EXPECT_EQ(d.next(key_sequence_wait_ms + 1), '5');
  EXPECT_EQ(d.next(key_sequence_wait_ms + 1), 'A');
  EXPECT_EQ(d.next(key_sequence_wait_ms + 1), 'x');
}

TEST(KeyDecoder, UtfEightSplitAcrossReads) {
  key_decoder d;
  // Two bytes of a three-byte character: they stay pending until the last one comes.
  d.feed("\xe2\x95", 0);
  EXPECT_EQ(d.next(1), key_none);
  d.feed("\x94", 2);
  EXPECT_EQ(d.next(2), 0xC9);  // ╔
}

TEST(KeyDecoder, DroppingKeysKeepsAnUnfinishedSequence) {
  key_decoder d;
  d.feed("ab\x1b[", 0);
  // "a" and "b" were decoded during the feed and are lost here, while "\x1b[" stays pending. Were
  // it dropped too, the coming "B" would read as a letter instead of ending a cursor key.
  d.drop_keys();
  d.feed("Bc", 1);
  EXPECT_EQ(d.next(1), 0);
  EXPECT_EQ(d.next(1), scan_down);
  EXPECT_EQ(d.next(1), 'c');
  EXPECT_EQ(d.next(1), key_none);
}

TEST(KeyDecoder, FullBufferNeverSplitsAFunctionKey) {
  key_decoder d;
  // This leaves one free slot of 1024. The cursor key needs two and is dropped whole, then "y"
  // takes the last slot. Storing just the 0 would make a reader take the next key for a scan code.
  d.feed(std::string(1023, 'x'), 0);
  d.feed("\x1b[A", 0);
  d.feed("y", 0);
  int count = 0, last = 0;
  for (int code; (code = d.next(0)) != key_none; ++count) last = code;
  EXPECT_EQ(count, 1024);
  EXPECT_EQ(last, 'y');
}

// Whatever bytes come, in whatever pieces, every code is a byte 1-255 or a 0 followed by a
// scan code the programs know: a stray 0 would swallow the next key as a scan code.
TEST(KeyDecoder, AnyBytesGiveOnlyWholeKeys) {
  const int known_scans[] = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67,  68, 71,
                             72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto random_byte = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Mostly the bytes that sequences are made of.
    const char pool[] = "\x1b[O;0123456789~ABCDHFPQRS^$@abcdz\xc3\xa9\xe2\x95\x80\r\x7f";
    // Values 0 to 39 pick a byte from the pool; 40 to 63 give an arbitrary byte instead.
    uint32_t r = (seed >> 16) % 64;
    return r < sizeof pool - 1 ? pool[r] : static_cast<char>((seed >> 8) & 0xFF);
  };
  for (bool utf8 : {true, false}) {
    key_decoder d(utf8);
    int64_t now = 0;
    // Kept outside the rounds, so a 0 at the end of one round would still demand a scan code as
    // the next code.
    bool expect_scan = false;
    for (int round = 0; round < 20000; ++round) {
      std::string piece;
      // Counting down to 0 inclusive gives pieces of 1 to 5 bytes, which cut sequences at varying
      // places.
      for (int n = static_cast<int>(seed % 5); n >= 0; --n) piece += random_byte();
      now += seed % 40;
      d.feed(piece, now);
      // Codes are read at the time of the feed, so no wait has run out and an unfinished sequence
      // carries over into the next round.
      for (int code; (code = d.next(now)) != key_none;) {
        if (expect_scan) {
          EXPECT_NE(std::find(std::begin(known_scans), std::end(known_scans), code),
                    std::end(known_scans))
              << code;
          expect_scan = false;
        } else {
          EXPECT_TRUE(code >= 0 && code <= 255) << code;
          expect_scan = code == 0;
        }
      }
    }
  }
}

}  // namespace
