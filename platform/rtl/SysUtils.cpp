// String routines of the runtime.
#include "platform/rtl/SysUtils.h"

#include <cstdio>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

[[noreturn]] void InvalidFormat(const std::string& pattern) {
  throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
}

// Runs snprintf with one printf directive and one value.
template <class T>
std::string Printf(const std::string& directive, T value) {
  const int needed = std::snprintf(nullptr, 0, directive.c_str(), value);
  std::vector<char> text(static_cast<size_t>(needed) + 1);
  std::snprintf(text.data(), text.size(), directive.c_str(), value);
  return std::string(text.data(), static_cast<size_t>(needed));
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
    // Flags, width and precision are copied into a printf directive as they stand.
    std::string directive = "%";
    if (i < pattern.size() && pattern[i] == '-') directive += pattern[i++];
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') directive += pattern[i++];
    bool hasPrecision = false;
    if (i < pattern.size() && pattern[i] == '.') {
      hasPrecision = true;
      directive += pattern[i++];
      while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') directive += pattern[i++];
    }
    if (i >= pattern.size() || next == args.end()) InvalidFormat(pattern);
    const char type = pattern[i++];
    const auto& value = (next++)->Value();
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        const int64_t* v = std::get_if<int64_t>(&value);
        if (!v) InvalidFormat(pattern);
        if (type == 'd') {
          out += Printf(directive + "lld", static_cast<long long>(*v));
        } else {
          // Delphi-style: %u and %x show the 32-bit pattern of a negative 32-bit value.
          unsigned long long bits = static_cast<unsigned long long>(*v);
          if (*v < 0 && *v >= INT32_MIN) bits &= 0xFFFFFFFFull;
          out += Printf(directive + (type == 'u' ? "llu" : "llX"), bits);
        }
        break;
      }
      case 'f': {
        double v = 0;
        if (const double* d = std::get_if<double>(&value)) {
          v = *d;
        } else {
          InvalidFormat(pattern);
        }
        out += Printf(directive + (hasPrecision ? "f" : ".2f"), v);
        break;
      }
      case 's': {
        const std::string* s = std::get_if<std::string>(&value);
        if (!s) InvalidFormat(pattern);
        out += directive == "%" ? *s : Printf(directive + "s", s->c_str());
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
