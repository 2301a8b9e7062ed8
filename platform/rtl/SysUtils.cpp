// String routines of the runtime.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

[[noreturn]] void InvalidFormat(const std::string& pattern) {
  throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
}

[[noreturn]] void ArgumentMissing(const std::string& pattern) {
  throw EConvertError("No argument for format '" + pattern + "'");
}

// The parts of one directive: "-" (left-justify), width and precision; -1 when not given.
struct TDirective {
  bool left = false;
  int width = -1;
  int precision = -1;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of decimal digits at i; a width or precision is a number, so a leading 0 is
// just a digit and not a fill character. A number beyond 32 bits makes the pattern invalid.
int ReadCount(const std::string& pattern, size_t& i) {
  int value = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) {
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, pattern[i] - '0', &value))
      InvalidFormat(pattern);
    ++i;
  }
  return value;
}

// Pads text with spaces to the directive's width, on the left unless "-" was given.
std::string Justify(std::string text, const TDirective& d) {
  if (d.width > 0 && text.size() < static_cast<size_t>(d.width)) {
    const size_t fill = static_cast<size_t>(d.width) - text.size();
    if (d.left) {
      text.append(fill, ' ');
    } else {
      text.insert(0, fill, ' ');
    }
  }
  return text;
}

// The digits of magnitude in base 10 or 16 (upper case), zero-padded to the precision.
std::string IntegerDigits(unsigned long long magnitude, unsigned base, int precision) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (precision > 0 && digits.size() < static_cast<size_t>(precision))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return digits;
}

// value with the given number of decimals; infinities and NaN as INF, -INF and NAN.
std::string FixedDigits(const std::string& pattern, double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // At most 309 integer digits, a sign, a point and 64 decimals fit.
  char text[400];
  const int needed = std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 64), value);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof text) InvalidFormat(pattern);
  return std::string(text, static_cast<size_t>(needed));
}

size_t SplitPoint(const std::string& fileName) {
  const size_t at = fileName.find_last_of("\\:");
  return at == std::string::npos ? 0 : at + 1;
}

}  // namespace

std::string FormatArgs(const std::string& pattern, std::initializer_list<TVarRec> args) {
  std::string out;
  auto next = args.begin();
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < pattern.size() && pattern[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    TDirective d;
    if (i < pattern.size() && pattern[i] == '-') {
      d.left = true;
      ++i;
    }
    if (i < pattern.size() && IsDigit(pattern[i])) d.width = ReadCount(pattern, i);
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      d.precision = ReadCount(pattern, i);
    }
    if (i >= pattern.size()) InvalidFormat(pattern);
    if (next == args.end()) ArgumentMissing(pattern);
    const char type = pattern[i++];
    const auto& value = (next++)->Value();
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        const int64_t* v = std::get_if<int64_t>(&value);
        if (!v) InvalidFormat(pattern);
        if (type == 'd') {
          const unsigned long long magnitude =
              *v < 0 ? 0ull - static_cast<unsigned long long>(*v) : static_cast<unsigned long long>(*v);
          out += Justify((*v < 0 ? "-" : "") + IntegerDigits(magnitude, 10, d.precision), d);
        } else {
          // %u and %x show the 32-bit pattern of a negative 32-bit value.
          unsigned long long bits = static_cast<unsigned long long>(*v);
          if (*v < 0 && *v >= INT32_MIN) bits &= 0xFFFFFFFFull;
          out += Justify(IntegerDigits(bits, type == 'u' ? 10 : 16, d.precision), d);
        }
        break;
      }
      case 'f': {
        const double* v = std::get_if<double>(&value);
        if (!v) InvalidFormat(pattern);
        out += Justify(FixedDigits(pattern, *v, d.precision >= 0 ? d.precision : 2), d);
        break;
      }
      case 's': {
        const std::string* s = std::get_if<std::string>(&value);
        if (!s) InvalidFormat(pattern);
        // A precision is the most characters taken; a text may hold zero bytes.
        const size_t take = d.precision >= 0 ? std::min(s->size(), static_cast<size_t>(d.precision)) : s->size();
        out += Justify(s->substr(0, take), d);
        break;
      }
      default:
        InvalidFormat(pattern);
    }
  }
  return out;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string ExtractFileName(const std::string& fileName) { return fileName.substr(SplitPoint(fileName)); }

std::string ExtractFilePath(const std::string& fileName) { return fileName.substr(0, SplitPoint(fileName)); }
