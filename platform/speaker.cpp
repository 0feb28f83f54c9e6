/*
 * Passes each call to the backend's speaker, calling screen_show() before a delay starts.
 */
#include "platform/speaker.h"

#include "platform/backend.h"
#include "platform/screen.h"

void speaker_tone(int hz) {
  backend_speaker().tone(hz);
}
void speaker_stop() {
  backend_speaker().stop();
}
void speaker_delay(int ms) {
  screen_show();
  backend_speaker().delay(ms);
}
