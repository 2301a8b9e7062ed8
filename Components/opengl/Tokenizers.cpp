// The stream tokenizer: the character-class table and the token reader, one byte of the
// stream at a time with one character of lookahead (Peek).
#include "Components/opengl/Tokenizers.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Checked.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t kCR = 13;
constexpr int32_t kLF = 10;

bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

TStreamTokenizer::TStreamTokenizer() {
  ResetSyntax();
  WordChars('a', 'z');
  WordChars('A', 'Z');
  WordChars(160, 255);
  WhitespaceChars(0, 32);
  QuoteChar('"');
  QuoteChar('\'');
  ParseNumbers();
  TokenType = ttNothing;
}

void TStreamTokenizer::ResetSyntax() { std::fill(std::begin(CharClasses), std::end(CharClasses), ccOrdinary); }

void TStreamTokenizer::SetCharType(int32_t Lo, int32_t Hi, uint8_t Class, bool OrMode) {
  Lo = std::clamp(Lo, 0, 255);
  Hi = std::clamp(Hi, 0, 255);
  if (Lo > Hi) std::swap(Lo, Hi);
  for (int32_t c = Lo; c <= Hi; ++c) CharClasses[c] = OrMode ? uint8_t(CharClasses[c] | Class) : Class;
}

void TStreamTokenizer::ParseNumbers() {
  SetCharType('0', '9', ccNumeric, true);
  SetCharType('.', '.', ccNumeric, true);
  SetCharType('-', '-', ccNumeric, true);
}

int32_t TStreamTokenizer::ReadChar() {
  // Without a stream there is nothing to read: the input has ended.
  if (Stream == nullptr) return -1;
  uint8_t byte = 0;
  return Stream->Read(&byte, 1) == 1 ? int32_t(byte) : -1;
}

TTokenType TStreamTokenizer::Answer(TTokenType kind, int32_t peek) {
  Peek = peek;
  TokenType = kind;
  return kind;
}

void TStreamTokenizer::Store(int32_t& length, int32_t c) {
  CheckRange(length, int32_t(0), TokenBufferSize - 1);
  Buffer[length++] = char(c);
}

TTokenType TStreamTokenizer::NextToken() {
  if (PushedBack) {
    PushedBack = false;
    return TokenType;
  }
  Text.clear();
  CharText.clear();
  int32_t c = TokenType == ttNothing ? ReadChar() : Peek;
  // A comment ends at its line end, and scanning goes on from there as for a fresh token.
  for (;;) {
    if (c < 0) return Answer(ttEOF, -1);

    while (CharClasses[c] & ccWhitespace) {
      if (c == kCR) {
        LineNo = CheckedAdd(LineNo, int32_t(1));
        c = ReadChar();
        if (c == kLF) c = ReadChar();  // CR LF is one line end
        if (EolIsSignificant) return Answer(ttEOL, c);
      } else if (c == kLF) {
        LineNo = CheckedAdd(LineNo, int32_t(1));
        if (EolIsSignificant) return Answer(ttEOL, ReadChar());
        c = ReadChar();
      } else {
        c = ReadChar();
      }
      if (c < 0) return Answer(ttEOF, -1);
    }

    const uint8_t cls = CharClasses[c];
    if (cls & ccNumeric) return ReadNumber(c);

    if (cls & ccAlphabetic) {
      int32_t length = 0;
      while (c >= 0 && (CharClasses[c] & (ccAlphabetic | ccNumeric))) {
        Store(length, c);
        c = ReadChar();
      }
      Text.assign(Buffer, size_t(length));
      if (LowerCaseMode) Text = LowerCase(Text);
      return Answer(ttWord, c);
    }

    if (cls & ccComment) {
      do c = ReadChar();
      while (c >= 0 && c != kLF && c != kCR);
      continue;
    }

    if (cls & ccQuote) {
      const int32_t quote = c;
      CharText = std::string(1, char(quote));
      int32_t length = 0;
      c = ReadChar();
      while (c >= 0 && c != quote && c != kCR && c != kLF) {
        Store(length, c);
        c = ReadChar();
      }
      Text.assign(Buffer, size_t(length));
      // The closing quote is consumed; a line end that cut the string off is counted next time.
      return Answer(ttString, c == quote ? ReadChar() : c);
    }

    CharText = std::string(1, char(c));
    return Answer(ttChar, ReadChar());
  }
}

// A number from c on: an optional minus, digits with at most one point; a minus that no point
// or digit follows is a character token of its own.
TTokenType TStreamTokenizer::ReadNumber(int32_t c) {
  bool negative = false;
  if (c == '-') {
    c = ReadChar();
    if (c != '.' && !IsDigit(c)) {
      CharText = "-";
      return Answer(ttChar, c);
    }
    negative = true;
  }
  double value = 0.0;
  int32_t decimals = 0;
  bool dot = false;
  for (;; c = ReadChar()) {
    if (c == '.' && !dot) {
      dot = true;
    } else if (IsDigit(c)) {
      value = value * 10 + (c - '0');
      if (dot) decimals = CheckedAdd(decimals, int32_t(1));
    } else {
      break;
    }
  }
  Peek = c;
  if (decimals > 0) {
    double divisor = 10.0;
    for (int32_t i = 1; i < decimals; ++i) divisor *= 10;
    value /= divisor;
  }
  if (negative) value = -value;
  Number = value;
  TokenType = ttNumber;
  return ttNumber;
}
