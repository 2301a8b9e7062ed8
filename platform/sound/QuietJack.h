// Keeps libjack from printing while out123's JACK output is tried: without a JACK server the
// library writes several lines of connection errors to stderr, which a program that only falls
// back to JACK should not show.
#pragma once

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
