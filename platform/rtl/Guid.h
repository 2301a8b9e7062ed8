// GUIDs: the identities by which interfaces are asked for. Written as the usual
// "{8-4-4-4-12}" text and parsed at compile time, so a typo stops the build.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

namespace GuidDetail {

constexpr uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  throw std::invalid_argument("not a hexadecimal digit in a GUID");
}

constexpr uint32_t HexField(std::string_view text, size_t at, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) value = (value << 4) | HexDigit(text[at + i]);
  return value;
}

}  // namespace GuidDetail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr TGUID StringToGUID(std::string_view text) {
  using GuidDetail::HexField;
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
      text[24] != '-' || text[37] != '}')
    throw std::invalid_argument("malformed GUID text");
  TGUID g;
  g.D1 = HexField(text, 1, 8);
  g.D2 = static_cast<uint16_t>(HexField(text, 10, 4));
  g.D3 = static_cast<uint16_t>(HexField(text, 15, 4));
  g.D4[0] = static_cast<uint8_t>(HexField(text, 20, 2));
  g.D4[1] = static_cast<uint8_t>(HexField(text, 22, 2));
  for (size_t i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(HexField(text, 25 + 2 * i, 2));
  return g;
}

// The upper-case "{...}" text of a GUID.
std::string GUIDToString(const TGUID& guid);
