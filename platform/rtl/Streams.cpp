// Streams: the shared TStream operations, memory, file and string streams.
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The position a seek asks for, from the current position and size; beyond the 32-bit range
// it is a range error.
int32_t SeekTarget(int32_t offset, uint16_t origin, int32_t position, int32_t size) {
  int64_t base = 0;
  switch (origin) {
    case soFromBeginning: base = 0; break;
    case soFromCurrent: base = position; break;
    case soFromEnd: base = size; break;
    default: throw EStreamError("Invalid stream operation");
  }
  return RangeChecked<int32_t>(base + offset);
}

// Bytes available from position in a block of size bytes, at most count.
int32_t Available(int32_t position, int32_t size, int32_t count) {
  if (position < 0 || count <= 0 || position >= size) return 0;
  return std::min(count, size - position);
}

constexpr size_t kOutside = static_cast<size_t>(-1);

// Where p lies inside the block of size bytes, or kOutside.
size_t OffsetInside(const void* p, const void* block, size_t size) {
  const auto* at = static_cast<const uint8_t*>(p);
  const auto* begin = static_cast<const uint8_t*>(block);
  const std::less<const uint8_t*> before;
  if (size == 0 || before(at, begin) || !before(at, begin + size)) return kOutside;
  return static_cast<size_t>(at - begin);
}

}  // namespace

// ---- TStream ----

int32_t TStream::GetSize() {
  const int32_t position = Seek(0, soFromCurrent);
  const int32_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

void TStream::SetSize(int32_t) {}

const uint8_t* TStream::BytesInMemory(int32_t& available) {
  available = 0;
  return nullptr;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

const uint8_t* TakeBytesInMemory(TStream& stream, int32_t count) {
  int32_t available = 0;
  const uint8_t* bytes = stream.BytesInMemory(available);
  if (bytes == nullptr || count < 0 || available < count) return nullptr;
  stream.Seek(count, soFromCurrent);
  return bytes;
}

// ---- TCustomMemoryStream ----

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
  const int32_t n = Available(position_, size_, count);
  if (n > 0) {
    std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
    position_ += n;
  }
  return n;
}

// A position beyond the end (seeking allows it) has no bytes.
const uint8_t* TCustomMemoryStream::BytesInMemory(int32_t& available) {
  available = Available(position_, size_, size_);
  return available > 0 ? memory_ + position_ : nullptr;
}

int32_t TCustomMemoryStream::Seek(int32_t offset, uint16_t origin) {
  position_ = SeekTarget(offset, origin, position_, size_);
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(memory_, size_); }

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---- TMemoryStream ----

void TMemoryStream::Reserve(int64_t capacity) {
  if (capacity <= static_cast<int64_t>(data_.size())) return;
  // Grow by half again so that writing piece by piece stays linear.
  const int64_t grown = std::max<int64_t>(capacity, static_cast<int64_t>(data_.size()) * 3 / 2);
  try {
    data_.resize(static_cast<size_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max())));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

// The bytes may come from the stream's own block (a part of it copied elsewhere in it):
// growing can move the block, so such a source is found again after growing, and the copy
// allows overlap.
int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (position_ < 0 || count <= 0) return 0;
  const int64_t end = static_cast<int64_t>(position_) + count;
  if (end > std::numeric_limits<int32_t>::max()) return 0;
  const size_t own = OffsetInside(buffer, data_.data(), data_.size());
  const int32_t size = GetSize();
  if (end > size) {
    Reserve(end);
    // Bytes between the old end and a position beyond it read as zero.
    if (position_ > size) std::memset(data_.data() + size, 0, static_cast<size_t>(position_ - size));
    SetPointer(data_.data(), static_cast<int32_t>(end));
    if (own != kOutside) buffer = data_.data() + own;
  }
  std::memmove(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = static_cast<int32_t>(end);
  return count;
}

void TMemoryStream::SetSize(int32_t newSize) {
  if (newSize < 0) throw ERangeError();
  const int32_t old = GetSize();
  // Newly reserved bytes are zero already; only bytes left from an earlier, larger size are not.
  const int64_t stale = std::min<int64_t>(newSize, static_cast<int64_t>(data_.size()));
  Reserve(newSize);
  if (stale > old) std::memset(data_.data() + old, 0, static_cast<size_t>(stale - old));
  SetPointer(data_.data(), newSize);
  if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  SetPointer(nullptr, 0);
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const int32_t size = stream.GetSize();
  SetSize(size);
  if (size != 0) stream.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
  if (mode == fmCreate) {
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, std::strerror(errno)));
    return;
  }
  const int access = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  fd_ = ::open(fileName.c_str(), access | O_CLOEXEC);
  int error = errno;
  if (fd_ >= 0) {
    // A folder opens on Linux but cannot be read as a file.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      error = EISDIR;
    }
  }
  if (fd_ < 0) throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName, std::strerror(error)));
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, static_cast<const uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// The target is worked out before the file moves, so a position beyond the 32-bit range is
// refused (ERangeError) and the file stays where it was.
int32_t TFileStream::Seek(int32_t offset, uint16_t origin) {
  const auto seekError = [this](int error) {
    return EStreamError(Format("Seek error on \"%s\". %s", fileName_, std::strerror(error)));
  };
  off_t base = 0;
  switch (origin) {
    case soFromBeginning: base = 0; break;
    case soFromCurrent: base = ::lseek(fd_, 0, SEEK_CUR); break;
    case soFromEnd: {
      struct stat info {};
      base = ::fstat(fd_, &info) == 0 ? info.st_size : -1;
      break;
    }
    default: throw EStreamError("Invalid stream operation");
  }
  if (base < 0) throw seekError(errno);
  const int64_t target = static_cast<int64_t>(base) + offset;
  if (target < 0) throw seekError(EINVAL);
  const int32_t position = RangeChecked<int32_t>(target);
  if (::lseek(fd_, position, SEEK_SET) < 0) throw seekError(errno);
  return position;
}

void TFileStream::SetSize(int32_t newSize) {
  if (newSize < 0 || ::ftruncate(fd_, newSize) != 0) throw EStreamError("Stream write error");
  if (GetPosition() > newSize) SetPosition(newSize);
}

// ---- TStringStream ----

int32_t TStringStream::Read(void* buffer, int32_t count) {
  const int32_t n = Available(position_, static_cast<int32_t>(data_.size()), count);
  if (n > 0) {
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
  }
  return n;
}

int32_t TStringStream::Write(const void* buffer, int32_t count) {
  if (position_ < 0 || count <= 0) return 0;
  const int64_t end = static_cast<int64_t>(position_) + count;
  if (end > std::numeric_limits<int32_t>::max()) return 0;
  // As for memory streams, the bytes may be the stream's own, which growing moves.
  const size_t own = OffsetInside(buffer, data_.data(), data_.size());
  if (end > static_cast<int64_t>(data_.size())) {
    data_.resize(static_cast<size_t>(end));
    if (own != kOutside) buffer = data_.data() + own;
  }
  std::memmove(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = static_cast<int32_t>(end);
  return count;
}

int32_t TStringStream::Seek(int32_t offset, uint16_t origin) {
  position_ = SeekTarget(offset, origin, position_, static_cast<int32_t>(data_.size()));
  return position_;
}

void TStringStream::SetSize(int32_t newSize) {
  if (newSize < 0) throw ERangeError();
  data_.resize(static_cast<size_t>(newSize));
  if (position_ > newSize) position_ = newSize;
}
