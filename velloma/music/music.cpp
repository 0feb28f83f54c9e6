// The four effects as step tables on the speaker: set a tone, hold it for a delay. While
// MUSICON is false nothing reaches the speaker, so an effect then takes no time at all.
#include "velloma/music/music.h"

#include "platform/speaker.h"
#include "velloma/toolkit/crt.h"

bool MUSICON = true;
int16_t SOUNDCOUNT = 0;

namespace {

// How long one step of a sweep lasts, by its SOUNDCOUNT. The falling sweep is not the rising one
// backwards: its lowest steps are shorter.
int sweep_up_step_ms(int count) {
  if (count <= 9) return 5;
  if (count <= 20) return 3;
  if (count <= 50) return 2;
  return 3;
}

int sweep_down_step_ms(int count) {
  if (count >= 51) return 3;
  if (count >= 21) return 2;
  if (count >= 10) return 3;
  return 2;
}

}  // namespace

void PINK() {
  if (!MUSICON) return;
  // Only the last of the ten tones sounds; the run up to it costs no time.
  for (SOUNDCOUNT = 1; SOUNDCOUNT <= 10; ++SOUNDCOUNT) speaker_tone(SOUNDCOUNT * 300);
  SOUNDCOUNT = 10;
  DELAY(3);
  speaker_tone(SOUNDCOUNT * 5);
  DELAY(20);
  speaker_stop();
}

void TWINKLE() {
  if (!MUSICON) return;
  for (int hz : {1000, 2000, 4000}) {
    speaker_tone(hz);
    DELAY(80);
  }
  speaker_stop();
}

void SOUNDUP() {
  if (!MUSICON) return;
  for (SOUNDCOUNT = 1; SOUNDCOUNT <= 60; ++SOUNDCOUNT) {
    speaker_tone(SOUNDCOUNT * 100);
    DELAY(sweep_up_step_ms(SOUNDCOUNT));
  }
  speaker_stop();
}

void SOUNDDOWN() {
  if (!MUSICON) return;
  for (SOUNDCOUNT = 60; SOUNDCOUNT >= 1; --SOUNDCOUNT) {
    speaker_tone(SOUNDCOUNT * 100);
    DELAY(sweep_down_step_ms(SOUNDCOUNT));
  }
  speaker_stop();
}
