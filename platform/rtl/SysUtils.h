// String routines of the runtime: Format, ASCII case mapping and the Windows-style file-name
// splitting that asset names use (separators "\" and ":", on Linux too).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

// One argument of Format: an integer, a floating-point value or a text.
class TVarRec {
 public:
  template <class T>
    requires std::is_integral_v<T>
  TVarRec(T v) : value_(static_cast<int64_t>(v)) {}
  TVarRec(double v) : value_(v) {}
  TVarRec(long double v) : value_(static_cast<double>(v)) {}
  TVarRec(const char* v) : value_(std::string(v ? v : "")) {}
  TVarRec(std::string v) : value_(std::move(v)) {}

  const std::variant<int64_t, double, std::string>& Value() const { return value_; }

 private:
  std::variant<int64_t, double, std::string> value_;
};

// Formats text with the directives %d, %u, %x (upper-case hex), %s, %f (two decimals unless a
// precision is given) and %%, each with optional "-", width and ".precision". Widths pad with
// spaces (a leading 0 is part of the number); a precision zero-pads %d, %u and %x and cuts %s.
// A directive that does not fit its argument, or too few arguments, raises EConvertError.
std::string FormatArgs(const std::string& pattern, std::initializer_list<TVarRec> args);

template <class... Args>
std::string Format(const std::string& pattern, const Args&... args) {
  return FormatArgs(pattern, {TVarRec(args)...});
}

// Changes only the letters A..Z (a..z); other bytes stay as they are.
std::string LowerCase(const std::string& s);
std::string UpperCase(const std::string& s);

// Everything after the last "\" or ":".
std::string ExtractFileName(const std::string& fileName);
// Everything up to and including the last "\" or ":".
std::string ExtractFilePath(const std::string& fileName);
