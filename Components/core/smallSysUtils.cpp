// The engine's string and memory routines.
#include "Components/core/smallSysUtils.h"

#include <cstring>

namespace smallSysUtils {

// Tries each position of str1 where the whole of str2 still fits, starting with its first
// character.
const char* StrPos(const char* str1, const char* str2) {
  if (str1 == nullptr || str2 == nullptr || *str2 == '\0') return nullptr;
  const size_t len1 = std::strlen(str1);
  const size_t len2 = std::strlen(str2);
  if (len2 > len1) return nullptr;
  for (size_t i = 0; i + len2 <= len1; ++i) {
    if (str1[i] == str2[0] && std::memcmp(str1 + i + 1, str2 + 1, len2 - 1) == 0) return str1 + i;
  }
  return nullptr;
}

// Digits from the right; the magnitude is taken as unsigned so the lowest int has its text too.
std::string IntToStr(int32_t value) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[12];
  char* p = digits + sizeof(digits);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return std::string(p, digits + sizeof(digits));
}

// Four-byte words first, then the remaining bytes; stops at the first difference. The words
// are read by copying, so the blocks need no alignment.
bool CompareMem(const void* p1, const void* p2, int32_t length) {
  if (length <= 0) return true;
  const auto* a = static_cast<const unsigned char*>(p1);
  const auto* b = static_cast<const unsigned char*>(p2);
  const int32_t words = length / 4;
  for (int32_t i = 0; i < words; ++i, a += 4, b += 4) {
    uint32_t wa;
    uint32_t wb;
    std::memcpy(&wa, a, 4);
    std::memcpy(&wb, b, 4);
    if (wa != wb) return false;
  }
  for (int32_t i = 0; i < length % 4; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace smallSysUtils
