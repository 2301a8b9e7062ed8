// JACK as a last resort among the sound outputs: whether its server runs, and keeping libjack
// from printing while out123's JACK output is tried. Without a server the library writes
// several lines of connection errors to stderr, which a program that only falls back to JACK
// should not show.
#pragma once

// Whether a JACK server (jackd2, the one Debian's libjack talks to) listens for clients: its
// socket /dev/shm/jack_<server>_<uid>_0 is there, the server named by JACK_DEFAULT_SERVER or
// "default". Saves loading libjack only to hear that nothing answers.
bool JackServerRuns();

class TQuietJack {
 public:
  // Loads libjack (the same instance out123's module then uses) and gives it error and info
  // handlers that drop their messages; nothing when libjack is not installed.
  TQuietJack();
  ~TQuietJack();
  TQuietJack(const TQuietJack&) = delete;
  TQuietJack& operator=(const TQuietJack&) = delete;

 private:
  void* library_ = nullptr;
};
