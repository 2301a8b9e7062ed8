// The inflating stream over zlib.
#include "platform/rtl/ZLib.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Checked.h"

namespace {

constexpr int32_t kInputBlock = 64 * 1024;
constexpr size_t kOutputBlock = 256 * 1024;

std::string ZMessage(const z_stream& z, int code) {
  if (z.msg) return z.msg;
  switch (code) {
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_STREAM_ERROR: return "stream error";
    case Z_NEED_DICT: return "need dictionary";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

TDecompressionStream::TDecompressionStream(TStream& source)
    : source_(source), sourceStart_(source.GetPosition()), input_(kInputBlock), output_(kOutputBlock) {
  const int rc = inflateInit(&z_);
  if (rc != Z_OK) throw EZDecompressionError(ZMessage(z_, rc));
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&z_); }

void TDecompressionStream::Refill() {
  outputStart_ = 0;
  z_.next_out = output_.data();
  z_.avail_out = static_cast<uInt>(output_.size());
  while (z_.avail_out > 0 && !finished_) {
    if (z_.avail_in == 0 && !sourceDry_) {
      const int32_t got = source_.Read(input_.data(), kInputBlock);
      if (got > 0) {
        z_.next_in = input_.data();
        z_.avail_in = static_cast<uInt>(got);
      } else {
        sourceDry_ = true;
      }
    }
    // Without input zlib may still hold output (the rest of a long match), so it runs once
    // more; only a round that yields nothing ends the block.
    const uInt roomBefore = z_.avail_out;
    const int rc = inflate(&z_, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      finished_ = true;
      // Give back the read-ahead: the source is left on the byte after the zlib stream.
      if (z_.avail_in > 0) {
        source_.Seek(-static_cast<int32_t>(z_.avail_in), soFromCurrent);
        z_.avail_in = 0;
      }
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      outputEnd_ = output_.size() - z_.avail_out;
      throw EZDecompressionError(ZMessage(z_, rc));
    } else if (sourceDry_ && z_.avail_out == roomBefore) {
      break;  // the source ended inside the zlib stream
    }
  }
  outputEnd_ = output_.size() - z_.avail_out;
}

int32_t TDecompressionStream::Read(void* buffer, int32_t count) {
  int32_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    if (outputStart_ == outputEnd_) {
      if (finished_ || sourceDry_) break;
      Refill();
      if (outputStart_ == outputEnd_) break;
    }
    const size_t n = std::min(outputEnd_ - outputStart_, static_cast<size_t>(count - done));
    std::memcpy(out + done, output_.data() + outputStart_, n);
    outputStart_ += n;
    done += static_cast<int32_t>(n);
  }
  position_ += done;
  return done;
}

int32_t TDecompressionStream::Write(const void*, int32_t) {
  throw EZDecompressionError("Invalid stream operation");
}

void TDecompressionStream::Restart() {
  inflateReset(&z_);
  z_.avail_in = 0;
  outputStart_ = outputEnd_ = 0;
  position_ = 0;
  sourceDry_ = false;
  finished_ = false;
  source_.SetPosition(sourceStart_);
}

int32_t TDecompressionStream::Seek(int32_t offset, uint16_t origin) {
  int64_t target = 0;
  if (origin == soFromBeginning) {
    target = offset;
  } else if (origin == soFromCurrent) {
    target = position_ + offset;
  } else {
    throw EZDecompressionError("Invalid stream operation");
  }
  if (target == 0 && position_ != 0) Restart();
  if (target < position_) throw EZDecompressionError("Invalid stream operation");
  uint8_t scratch[4096];
  while (position_ < target) {
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(sizeof scratch, target - position_));
    if (Read(scratch, step) != step) break;
  }
  return RangeChecked<int32_t>(position_);
}
