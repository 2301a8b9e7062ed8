// Streams of the class library: the abstract TStream with its 32-bit Seek, memory, file and
// string streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Object.h"

// Seek origins.
constexpr uint16_t soFromBeginning = 0;
constexpr uint16_t soFromCurrent = 1;
constexpr uint16_t soFromEnd = 2;

// File stream modes: fmCreate creates (replacing an existing file), fmOpenRead opens read-only.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmCreate = 0xFF00;

class TStream : public TObject {
 public:
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Moves the position relative to an origin; returns the new position.
  virtual int32_t Seek(int32_t offset, uint16_t origin) = 0;

  int32_t GetPosition() { return Seek(0, soFromCurrent); }
  void SetPosition(int32_t position) { Seek(position, soFromBeginning); }
  virtual int32_t GetSize();
  virtual void SetSize(int32_t newSize);

  // The bytes from the position to the end, and their count in available, when the stream
  // holds them in memory of its own; null (available 0) for streams that do not. Readers that
  // take many bytes at once use them where they lie instead of copying them out, and move the
  // position past them with Seek. Valid until the stream is written to or resized; a stream
  // whose reads do more than copy its memory must answer null.
  virtual const uint8_t* BytesInMemory(int32_t& available);

  // Reads exactly count bytes or raises EReadError ("Stream read error").
  void ReadBuffer(void* buffer, int32_t count);
  // Writes exactly count bytes or raises EWriteError ("Stream write error").
  void WriteBuffer(const void* buffer, int32_t count);
};

// Count bytes from the stream's position where they lie in its memory, with the position moved
// past them; null, and nothing moved, when the stream does not hold that many there.
const uint8_t* TakeBytesInMemory(TStream& stream, int32_t count);

// A stream over a block of memory it does not manage; read and seek only.
class TCustomMemoryStream : public TStream {
 public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  int32_t GetSize() override { return size_; }
  const uint8_t* BytesInMemory(int32_t& available) override;

  const void* Memory() const { return memory_; }
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);

 protected:
  void SetPointer(const uint8_t* memory, int32_t size) {
    memory_ = memory;
    size_ = size;
  }
  int32_t position_ = 0;

 private:
  const uint8_t* memory_ = nullptr;
  int32_t size_ = 0;
};

// A growable stream in memory; it owns its block.
class TMemoryStream : public TCustomMemoryStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override;
  void SetSize(int32_t newSize) override;
  void Clear();
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);

  uint8_t* Memory() { return data_.data(); }

 private:
  void Reserve(int64_t capacity);

  std::vector<uint8_t> data_;  // its size is the capacity
};

// A file on disk. A missing or unreadable file raises EFOpenError, a file that cannot be
// created EFCreateError. The file name is used as it is (relative to the working directory).
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  void SetSize(int32_t newSize) override;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};

// A stream over a string, which it holds as DataString.
class TStringStream : public TStream {
 public:
  explicit TStringStream(std::string data = {}) : data_(std::move(data)) {}

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  void SetSize(int32_t newSize) override;

  const std::string& DataString() const { return data_; }

 private:
  std::string data_;
  int32_t position_ = 0;
};
