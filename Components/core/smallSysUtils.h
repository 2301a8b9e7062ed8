// The engine's own small runtime: its root exception class, which stands apart from the
// platform's Exception, and the string and memory routines the extension search, the error
// checks and the value lists use.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace smallSysUtils {

// The engine's root exception: only a message. It is not the platform's ::Exception, so a
// handler of the platform's class does not see it.
class Exception : public std::exception {
 public:
  explicit Exception(std::string msg) : Message(std::move(msg)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// The first occurrence of str2 inside str1; null when either is null, str2 is empty or str2
// is longer than str1.
const char* StrPos(const char* str1, const char* str2);

// Decimal text of value: "-" for negative values, no padding, no plus sign.
std::string IntToStr(int32_t value);

// True when the first length bytes at p1 and p2 are equal; a length of 0 (or less) is true.
bool CompareMem(const void* p1, const void* p2, int32_t length);

}  // namespace smallSysUtils
