#include "platform/speaker.h"

#include "platform/backend.h"

void speaker_tone(int hz) {
  backend_speaker().tone(hz);
}
void speaker_stop() {
  backend_speaker().stop();
}
void speaker_delay(int ms) {
  if (display* d = backend_display()) d->flush();
  backend_speaker().delay(ms);
}
