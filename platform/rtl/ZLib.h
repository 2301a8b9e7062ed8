// The inflating stream: reads a zlib stream (two-byte header, window bits 15) from a source
// stream and hands out the inflated bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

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
// zlib stream the source is left on the byte after it. The source is not owned. Read returns
// fewer bytes than asked only at the end of the zlib stream or when the source runs out;
// damaged data raises EZDecompressionError. Seeking goes forward only (by inflating), or back
// to the start.
class TDecompressionStream : public TStream {
 public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  // Raises EZDecompressionError: an inflating stream cannot be written.
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;

  // True once the zlib stream's end was reached.
  bool Finished() const { return finished_; }

 private:
  void Restart();

  TStream& source_;
  int32_t sourceStart_;
  z_stream z_{};
  std::vector<uint8_t> input_;
  bool finished_ = false;
};
