// The stream tokenizer: splits a byte stream into numbers, words, quoted strings, single
// characters and, when asked, line ends. A table of character classes, which the user may
// change, says what each of the 256 byte values means. The vertex program translator reads its
// program text through it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"

// Character classes, one bit each; a character may hold several.
constexpr uint8_t ccOrdinary = 1;     // a token of its own (ttChar)
constexpr uint8_t ccWhitespace = 2;   // skipped; separates tokens; CR and LF count lines
constexpr uint8_t ccNumeric = 4;      // starts a number; continues a word
constexpr uint8_t ccAlphabetic = 8;   // starts and continues a word
constexpr uint8_t ccQuote = 16;       // starts and ends a quoted string
constexpr uint8_t ccComment = 32;     // starts a comment that runs to the end of the line

enum TTokenType : uint8_t {
  ttEOF = 0,      // end of input
  ttEOL = 1,      // a line end, only when line ends are significant
  ttNumber = 2,
  ttWord = 3,
  ttNothing = 4,  // no token read yet
  ttString = 5,   // quoted
  ttChar = 6,     // one ordinary character
};

// The longest word or quoted string, in characters.
constexpr int32_t TokenBufferSize = 1001;

class TStreamTokenizer : public TObject {
 public:
  // The classes of a text reader: letters (and 160..255) make words, 0..32 is whitespace,
  // double and single quotes delimit strings, digits, "." and "-" start numbers.
  TStreamTokenizer();

  // Reads the next token and answers its kind; after the end of input always ttEOF.
  virtual TTokenType NextToken();
  // Makes the next NextToken answer the current token again.
  void PushBack() { PushedBack = true; }
  // The input; the tokenizer neither owns nor frees it.
  void SetStream(TStream* AStream) { Stream = AStream; }

  // Every character ordinary.
  void ResetSyntax();
  // Sets (or, with OrMode, adds) Class for the characters Lo..Hi, clamped into 0..255.
  void SetCharType(int32_t Lo, int32_t Hi, uint8_t Class, bool OrMode);
  void WordChars(int32_t Lo, int32_t Hi) { SetCharType(Lo, Hi, ccAlphabetic, true); }
  void WhitespaceChars(int32_t Lo, int32_t Hi) { SetCharType(Lo, Hi, ccWhitespace, false); }
  void QuoteChar(int32_t Ch) { SetCharType(Ch, Ch, ccQuote, false); }
  // Adds the numeric class to "0".."9", "." and "-".
  void ParseNumbers();
  // One byte of the stream (0..255), or -1 when it delivers none.
  int32_t ReadChar();

  TTokenType TokenType = ttNothing;
  char Buffer[TokenBufferSize] = {};
  int32_t Peek = 0;
  bool PushedBack = false;
  bool LowerCaseMode = false;
  int32_t LineNo = 0;
  bool EolIsSignificant = false;
  uint8_t CharClasses[256] = {};
  TStream* Stream = nullptr;
  std::string Text;
  double Number = 0.0;
  std::string CharText;

 private:
  TTokenType Answer(TTokenType kind, int32_t peek);
  TTokenType ReadNumber(int32_t c);
  // Stores c into Buffer at length; beyond TokenBufferSize characters a range error.
  void Store(int32_t& length, int32_t c);
};
