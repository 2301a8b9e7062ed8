// Byte-string helpers of the stream tests: a read of up to count bytes, and a comparison that
// tells where two byte strings first differ instead of printing them whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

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
