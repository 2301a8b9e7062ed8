// Byte-string helpers of the stream tests: a read of up to count bytes, a comparison that tells
// where two byte strings first differ instead of printing them whole, and the same bytes in the
// two kinds of stream a reader meets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"

// Reads up to count bytes from the stream's position.
inline std::string ReadUpTo(TStream& s, int32_t count) {
  std::string bytes(static_cast<size_t>(count), '?');
  bytes.resize(static_cast<size_t>(s.Read(bytes.data(), count)));
  return bytes;
}

// Equal bytes; otherwise where they first differ (large data is not printed whole).
inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                       << " were expected, first difference at " << at;
}

// A memory stream holding the bytes, rewound.
inline std::unique_ptr<TMemoryStream> MemoryStreamOf(const std::string& bytes) {
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  memory->SetPosition(0);
  return memory;
}

// The bytes at position 0 of a memory stream, whose bytes readers use where they lie, and of a
// string stream, whose bytes they must read out: the two ways a reader gets its data.
inline std::vector<std::unique_ptr<TStream>> StreamsHolding(const std::string& bytes) {
  std::vector<std::unique_ptr<TStream>> streams;
  streams.push_back(MemoryStreamOf(bytes));
  streams.push_back(std::make_unique<TStringStream>(bytes));
  return streams;
}

// Which of the two StreamsHolding gives: for SCOPED_TRACE.
inline const char* StreamKind(size_t index) { return index == 0 ? "memory stream" : "string stream"; }
