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

// The blocks are not cleared: zlib writes every byte before it is read.
TDecompressionStream::TDecompressionStream(TStream& source)
    : source_(source),
      sourceStart_(source.GetPosition()),
      input_(new uint8_t[kInputBlock]),
      output_(new uint8_t[kOutputBlock]) {
  const int rc = inflateInit(&z_);
  if (rc != Z_OK) throw EZDecompressionError(ZMessage(z_, rc));
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&z_); }

// The next input: all the bytes the source holds in memory from its position, taken where they
// lie (fewer, longer inflate calls; what lies beyond the zlib stream is given back at its end),
// else the next block, copied.
void TDecompressionStream::TakeInput() {
  int32_t available = 0;
  const uint8_t* inPlace = source_.BytesInMemory(available);
  int32_t got = 0;
  if (inPlace != nullptr) {
    got = available;
    source_.Seek(got, soFromCurrent);
    // zlib only reads through next_in.
    z_.next_in = const_cast<uint8_t*>(inPlace);
  } else {
    got = source_.Read(input_.get(), kInputBlock);
    z_.next_in = input_.get();
  }
  if (got > 0) {
    z_.avail_in = static_cast<uInt>(got);
  } else {
    sourceDry_ = true;
  }
}

// Bytes not yet handed out move to the front of the block and stay; the rest is inflated anew.
void TDecompressionStream::Refill() {
  const size_t kept = outputEnd_ - outputStart_;
  if (kept > 0 && outputStart_ > 0) std::memmove(output_.get(), output_.get() + outputStart_, kept);
  outputStart_ = 0;
  outputEnd_ = kept;
  z_.next_out = output_.get() + kept;
  z_.avail_out = static_cast<uInt>(kOutputBlock - kept);
  while (z_.avail_out > 0 && !finished_) {
    if (z_.avail_in == 0 && !sourceDry_) TakeInput();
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
      outputEnd_ = kOutputBlock - z_.avail_out;
      throw EZDecompressionError(ZMessage(z_, rc));
    } else if (sourceDry_ && z_.avail_out == roomBefore) {
      break;  // the source ended inside the zlib stream
    }
  }
  outputEnd_ = kOutputBlock - z_.avail_out;
}

int32_t TDecompressionStream::Read(void* buffer, int32_t count) {
  // Inflated ahead as far as one block goes before anything is copied, so that such a read
  // either raises with the buffer untouched or hands out all it can.
  const size_t ahead = std::min(static_cast<size_t>(std::max(count, 0)), kOutputBlock);
  while (outputEnd_ - outputStart_ < ahead && !finished_ && !sourceDry_) Refill();
  int32_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    if (outputStart_ == outputEnd_) {
      if (finished_ || sourceDry_) break;
      Refill();
      if (outputStart_ == outputEnd_) break;
    }
    const size_t n = std::min(outputEnd_ - outputStart_, static_cast<size_t>(count - done));
    std::memcpy(out + done, output_.get() + outputStart_, n);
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
