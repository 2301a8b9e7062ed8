// Starts and stops the sound library as the show does, and nothing else: where no sound device
// answers, out123 tries its output modules one after the other and gives each up.
#include <cstdio>

#include "platform/sound/Bass.h"

int main() {
  const BOOL started = BASS_Init(-1, 44100, 0, 0);
  BASS_Free();
  std::printf("sound output %s\n", started ? "opened" : "not opened");
  return 0;
}
