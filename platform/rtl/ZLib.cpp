// The inflating stream over zlib.
#include "platform/rtl/ZLib.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Checked.h"

namespace {

constexpr int32_t kInputBlock = 64 * 1024;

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
    : source_(source), sourceStart_(source.GetPosition()), input_(kInputBlock) {
  const int rc = inflateInit(&z_);
  if (rc != Z_OK) throw EZDecompressionError(ZMessage(z_, rc));
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&z_); }

int32_t TDecompressionStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || finished_) return 0;
  z_.next_out = static_cast<Bytef*>(buffer);
  z_.avail_out = static_cast<uInt>(count);
  while (z_.avail_out > 0) {
    // zlib may still hold output (the rest of a long match) when the source has run dry, so
    // inflate runs once more without input; only a round that yields nothing ends the read.
    bool sourceDry = false;
    if (z_.avail_in == 0) {
      const int32_t got = source_.Read(input_.data(), kInputBlock);
      if (got > 0) {
        z_.next_in = input_.data();
        z_.avail_in = static_cast<uInt>(got);
      } else {
        sourceDry = true;
      }
    }
    const uInt roomBefore = z_.avail_out;
    const int rc = inflate(&z_, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      // Give back the read-ahead beyond the zlib stream: the source is left right after it.
      finished_ = true;
      if (z_.avail_in > 0) {
        source_.Seek(-static_cast<int32_t>(z_.avail_in), soFromCurrent);
        z_.avail_in = 0;
      }
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw EZDecompressionError(ZMessage(z_, rc));
    if (sourceDry && z_.avail_out == roomBefore) break;  // the source ended inside the zlib stream
  }
  return count - static_cast<int32_t>(z_.avail_out);
}

int32_t TDecompressionStream::Write(const void*, int32_t) {
  throw EZDecompressionError("Invalid stream operation");
}

void TDecompressionStream::Restart() {
  inflateReset(&z_);
  z_.avail_in = 0;
  finished_ = false;
  source_.SetPosition(sourceStart_);
}

int32_t TDecompressionStream::Seek(int32_t offset, uint16_t origin) {
  const int64_t position = static_cast<int64_t>(z_.total_out);
  int64_t target = 0;
  if (origin == soFromBeginning) {
    target = offset;
  } else if (origin == soFromCurrent) {
    target = position + offset;
  } else {
    throw EZDecompressionError("Invalid stream operation");
  }
  if (target == 0 && position != 0) Restart();
  if (target < static_cast<int64_t>(z_.total_out)) throw EZDecompressionError("Invalid stream operation");
  uint8_t scratch[4096];
  while (static_cast<int64_t>(z_.total_out) < target) {
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(sizeof scratch, target - z_.total_out));
    if (Read(scratch, step) != step) break;
  }
  return RangeChecked<int32_t>(z_.total_out);
}
