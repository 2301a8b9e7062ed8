// Inflates the entries of a data pack on a worker thread ahead of their use, so that a program
// can have its assets unpacked while it waits for the user. The worker reads the pack through
// its own stream and archive (the pack's bytes are only read), so it shares nothing with the
// archive the program uses but the finished entries, each of which is handed out once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/rtl/Streams.h"

class TPackReadAhead {
 public:
  // pack holds the same bytes as the open archive of entryCount entries; checkCRC as that
  // archive's, so that an entry it would refuse is not handed out either.
  TPackReadAhead(std::unique_ptr<TStream> pack, int32_t entryCount, bool checkCRC);
  TPackReadAhead(const TPackReadAhead&) = delete;
  TPackReadAhead& operator=(const TPackReadAhead&) = delete;

  // Entry index's bytes, at position 0. Waits while the worker is at that entry. Null when the
  // worker has not come to it yet (it leaves it alone from then on), could not inflate it, or
  // it was taken before: the caller extracts it itself then.
  std::unique_ptr<TMemoryStream> Take(int32_t index);
  // Waits until the worker has been through every entry.
  void Finish();

 private:
  enum class TSlot : uint8_t { Waiting, Inflating, Ready, Gone };

  void Work(std::stop_token stop, bool checkCRC);

  std::unique_ptr<TStream> pack_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TSlot> slots_;
  std::vector<std::unique_ptr<TMemoryStream>> ready_;
  bool done_ = false;
  // Last: it starts once everything it uses is made, and on destruction it is stopped after
  // the entry it is at and joined before anything it uses goes.
  std::jthread worker_;
};
