// The pack read-ahead: one worker inflating the entries in directory order.
#include "Components/images/PackReadAhead.h"

#include <algorithm>

#include "Components/images/ZLIBArchive.h"

// Inflates pack entries in index order on a worker thread and hands each finished stream out at
// most once. The slot states, the finished streams and the done flag are shared under mutex_, and
// changed_ wakes waiters when the worker finishes an entry or ends. Take claims an entry still
// waiting by marking it Gone, which makes the worker skip it.
TPackReadAhead::TPackReadAhead(std::unique_ptr<TStream> pack, int32_t entryCount, bool checkCRC)
    : pack_(std::move(pack)),
      slots_(static_cast<size_t>(std::max(entryCount, 0)), TSlot::Waiting),
      ready_(slots_.size()),
      worker_([this, checkCRC](std::stop_token stop) { Work(stop, checkCRC); }) {}

std::unique_ptr<TMemoryStream> TPackReadAhead::Take(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
  const auto i = static_cast<size_t>(index);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return slots_[i] != TSlot::Inflating; });
  const TSlot was = slots_[i];
  slots_[i] = TSlot::Gone;
  return was == TSlot::Ready ? std::move(ready_[i]) : nullptr;
}

void TPackReadAhead::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
}

void TPackReadAhead::Work(std::stop_token stop, bool checkCRC) {
  TZLBArchive archive(nullptr);
  archive.CheckCRC = checkCRC;
  bool opened = false;
  try {
    // A differing entry count would make the indices disagree, so nothing is inflated and Take
    // answers null.
    opened = archive.OpenFromStream(pack_.get()) && archive.EntryCount() == static_cast<int32_t>(slots_.size());
  } catch (...) {
  }
  for (size_t i = 0; opened && i < slots_.size() && !stop.stop_requested(); ++i) {
    {
      // Held only to claim the slot; inflating runs unlocked, so Take for other entries is not
      // held up.
      const std::lock_guard lock(mutex_);
      if (slots_[i] != TSlot::Waiting) continue;
      slots_[i] = TSlot::Inflating;
    }
    std::unique_ptr<TMemoryStream> bytes;
    try {
      bytes = std::make_unique<TMemoryStream>();
      bytes->SetSize(archive.SizeToReserve(static_cast<int32_t>(i)));
      archive.ExtractEntry(static_cast<int32_t>(i), *bytes);
      bytes->SetPosition(0);
    } catch (...) {
      bytes.reset();  // the caller's own extraction reports what is wrong with it
    }
    const std::lock_guard lock(mutex_);
    slots_[i] = bytes ? TSlot::Ready : TSlot::Gone;
    ready_[i] = std::move(bytes);
    changed_.notify_all();
  }
  // Reached even when opening failed or a stop was requested, so Finish cannot wait forever.
  const std::lock_guard lock(mutex_);
  done_ = true;
  changed_.notify_all();
}
