// The inflating stream: reads a zlib stream (two-byte header, window bits 15) from a source
// stream and hands out the inflated bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

class EZLibError : public Exception {
 public:
  using Exception::Exception;
};
class EZDecompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};

// Reads from source, starting at its current position, as far as it needs; at the end of the
// zlib stream the source is left on the byte after it. The source is not owned; bytes it holds
// in memory are inflated where they lie. Read returns fewer bytes than asked only at the end
// of the zlib stream or when the source runs out; damaged data raises EZDecompressionError,
// and a read of up to 256 KB that raises has not touched its buffer. Seeking goes forward only
// (by inflating), or back to the start.
class TDecompressionStream : public TStream {
 public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  // Raises EZDecompressionError: an inflating stream cannot be written.
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;

  // True once every byte up to the zlib stream's end was handed out.
  bool Finished() const { return finished_ && outputStart_ == outputEnd_; }

 private:
  void Restart();

  // Points zlib at the next input block.
  void TakeInput();
  // Inflates into output_ after the bytes not yet handed out.
  void Refill();

  TStream& source_;
  int32_t sourceStart_;
  z_stream z_{};
  // The copy of the source's bytes, for sources that do not hold them in memory.
  std::unique_ptr<uint8_t[]> input_;
  // Inflated bytes not yet handed out: zlib works fastest on large output blocks, while
  // readers often ask for a few kilobytes at a time.
  std::unique_ptr<uint8_t[]> output_;
  size_t outputStart_ = 0;
  size_t outputEnd_ = 0;
  int64_t position_ = 0;
  bool sourceDry_ = false;
  bool finished_ = false;
};
