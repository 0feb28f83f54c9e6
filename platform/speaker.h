// The PC speaker: a tone of a frequency until stopped, and a millisecond delay. The delay is
// real time on the real backends, whether or not sound can be heard.
#pragma once

void speaker_tone(int hz);
void speaker_stop();
void speaker_delay(int ms);
