/*
 * Forwards the reader's console calls one for one to the platform's screen, keyboard and speaker,
 * keeping no state of its own.
 */
#include "velloma/toolkit/crt.h"

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"

void TEXTCOLOR(int colour) {
  // 143 gives colour 15 with blink on; bits 4 to 6 are dropped.
  screen_text_colour(colour & 0x0F, (colour & 0x80) != 0);
}
void TEXTBACKGROUND(int colour) {
  screen_background(colour);
}
void WINDOW(int x1, int y1, int x2, int y2) {
  screen_window(x1, y1, x2, y2);
}
void GOTOXY(int x, int y) {
  screen_goto(x, y);
}
void CLRSCR() {
  screen_clear_window();
}
void WRITE(std::string_view text) {
  screen_write(text);
}
void WRITELN(std::string_view text) {
  screen_write_line(text);
}
int READKEY() {
  return key_read();
}
bool KEYPRESSED() {
  return key_pressed();
}
void DELAY(int ms) {
  speaker_delay(ms);
}
