// Tests of the stream tokenizer: the class table a new tokenizer starts with and how the table
// is changed, the tokens of inputs read with those classes, line ends, comments, push-back, the
// end of input and the limits.
#include "Components/opengl/Tokenizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/Raises.h"

namespace {

// One token as the tokenizer reports it.
struct TToken {
  TTokenType Type;
  std::string Text;      // ttWord, ttString
  double Number = 0;     // ttNumber
  std::string CharText;  // ttChar, ttString
  // The number counts for ttNumber alone. Zero and minus zero compare equal, so the sign bit is
  // checked as well; the case "-." depends on it.
  friend bool operator==(const TToken& a, const TToken& b) {
    return a.Type == b.Type && a.Text == b.Text && a.CharText == b.CharText &&
           (a.Type != ttNumber || (a.Number == b.Number && std::signbit(a.Number) == std::signbit(b.Number)));
  }
};

// GoogleTest finds this function by its name and argument type and uses it to print tokens in
// failure messages.
void PrintTo(const TToken& t, std::ostream* os) {
  *os << "{type " << int(t.Type) << ", text \"" << t.Text << "\", number " << t.Number << ", char \"" << t.CharText
      << "\"}";
}

// These makers leave the unused members empty. As ReadAll copies Text and CharText for each token,
// a comparison also checks that the tokenizer left nothing over from the token before: a number
// after a string must come with both texts empty.
TToken Word(const std::string& text) { return {ttWord, text, 0, ""}; }
TToken Num(double value) { return {ttNumber, "", value, ""}; }
TToken Str(const std::string& text, const std::string& quote) { return {ttString, text, 0, quote}; }
TToken Chr(const std::string& c) { return {ttChar, "", 0, c}; }
TToken Eol() { return {ttEOL, "", 0, ""}; }

// Reads tokens up to and without ttEOF; a runaway tokenizer stops the loop.
std::vector<TToken> ReadAll(TStreamTokenizer& tokenizer) {
  std::vector<TToken> tokens;
  // The limit turns an endless run into a failed comparison. It also caps what a test can read
  // here at 10000 tokens.
  for (int guard = 0; guard < 10000; ++guard) {
    const TTokenType type = tokenizer.NextToken();
    EXPECT_EQ(type, tokenizer.TokenType);
    if (type == ttEOF) break;
    TToken t{type, tokenizer.Text, 0, tokenizer.CharText};
    // Number is copied for numbers alone, so a value left from an earlier token does not get into
    // the others.
    if (type == ttNumber) t.Number = tokenizer.Number;
    tokens.push_back(t);
  }
  return tokens;
}

std::vector<TToken> Tokens(const std::string& input) {
  // Declared before the tokenizer, which is given a pointer to it, so the stream is destroyed
  // after the tokenizer.
  TStringStream stream(input);
  TStreamTokenizer tokenizer;
  tokenizer.SetStream(&stream);
  return ReadAll(tokenizer);
}

TEST(StreamTokenizer, StartsWithTheClassesOfATextReader) {
  TStreamTokenizer t;
  EXPECT_EQ(t.TokenType, ttNothing);
  EXPECT_EQ(t.LineNo, 0);
  EXPECT_FALSE(t.LowerCaseMode);
  EXPECT_FALSE(t.EolIsSignificant);
  EXPECT_FALSE(t.PushedBack);
  // The characters sit at the edges of the class ranges: 159 is still ordinary while 160 is
  // alphabetic. They are kept as int because a plain char may be signed and could not index the
  // table with 255.
  struct {
    int ch;
    uint8_t cls;
  } const cases[] = {
      {'a', ccOrdinary | ccAlphabetic}, {'z', ccOrdinary | ccAlphabetic}, {'A', ccOrdinary | ccAlphabetic},
      {'Z', ccOrdinary | ccAlphabetic}, {160, ccOrdinary | ccAlphabetic}, {255, ccOrdinary | ccAlphabetic},
      {'0', ccOrdinary | ccNumeric},    {'9', ccOrdinary | ccNumeric},    {'.', ccOrdinary | ccNumeric},
      {'-', ccOrdinary | ccNumeric},    {0, ccWhitespace},                {' ', ccWhitespace},
      {'\n', ccWhitespace},             {'"', ccQuote},                   {'\'', ccQuote},
      {'#', ccOrdinary},                {'+', ccOrdinary},                {159, ccOrdinary},
      {'{', ccOrdinary},                {'@', ccOrdinary},                {127, ccOrdinary},
  };
  for (const auto& c : cases) EXPECT_EQ(t.CharClasses[c.ch], c.cls) << "character " << c.ch;
}

TEST(StreamTokenizer, SetCharTypeClampsSwapsAndAddsOrReplaces) {
  TStreamTokenizer t;
  // Gives all 256 characters the ordinary class, so any other class found below comes from the
  // calls that follow.
  t.ResetSyntax();
  for (int c = 0; c < 256; ++c) ASSERT_EQ(t.CharClasses[c], ccOrdinary);
  t.SetCharType(300, 250, ccAlphabetic, true);  // swapped and clamped to 250..255, added
  t.SetCharType(1, -7, ccWhitespace, false);    // clamped to 0..1, replaced
  t.SetCharType('x', 'x', ccQuote | ccComment, false);
  // Adding to a replaced class keeps what the replacement set: the result is quote, comment and
  // numeric, without ordinary.
  t.SetCharType('x', 'x', ccNumeric, true);
  EXPECT_EQ(t.CharClasses[249], ccOrdinary);
  EXPECT_EQ(t.CharClasses[250], ccOrdinary | ccAlphabetic);
  EXPECT_EQ(t.CharClasses[255], ccOrdinary | ccAlphabetic);
  EXPECT_EQ(t.CharClasses[0], ccWhitespace);
  EXPECT_EQ(t.CharClasses[1], ccWhitespace);
  EXPECT_EQ(t.CharClasses[2], ccOrdinary);
  EXPECT_EQ(t.CharClasses[int('x')], ccQuote | ccComment | ccNumeric);
}

struct TTokensCase {
  const char* name;
  std::string input;
  std::vector<TToken> tokens;
};

TEST(StreamTokenizer, TokensOfInputs) {
  // In "1.2.3" the second point ends 1.2 and starts .3. In the cut-off string the line end closes
  // the first string, y becomes a word, and the last quote opens a string that the end of input
  // closes empty. The value for 123.456 is written as a quotient because that is how the expected
  // double is formed; the literal could differ in its last bit.
  const TTokensCase cases[] = {
      {"mixed", "abc 12.5 -3 'x y'", {Word("abc"), Num(12.5), Num(-3), Str("x y", "'")}},
      {"word continues with digits, point and minus", "a1-b", {Word("a1-b")}},
      {"lone minus", "- 5", {Chr("-"), Num(5)}},
      {"minus before a letter", "-x", {Chr("-"), Word("x")}},
      {"minus at the end", "-", {Chr("-")}},
      {"second point ends a number", "1.2.3", {Num(1.2), Num(0.3)}},
      {"point alone", ".", {Num(0)}},
      {"minus point", "-.", {Num(-0.0)}},
      {"negative fraction", "-.25", {Num(-0.25)}},
      {"minus after a number", "3-4", {Num(3), Num(-4)}},
      {"number then word", "12abc", {Num(12), Word("abc")}},
      {"no exponent", "0.5e3", {Num(0.5), Word("e3")}},
      {"many decimals", "123.456", {Num(123456 / 1000.0)}},
      {"unterminated string", "'abc", {Str("abc", "'")}},
      {"the other quote inside", "\"a'b\" c", {Str("a'b", "\""), Word("c")}},
      {"empty string", "''", {Str("", "'")}},
      {"string cut off by a line end", "'x\ny'", {Str("x", "'"), Word("y"), Str("", "'")}},
      {"ordinary characters", "x+y;", {Word("x"), Chr("+"), Word("y"), Chr(";")}},
      {"character 255 makes a word", "\xff\xa0z", {Word("\xff\xa0z")}},
      {"character 159 is ordinary", "\x9f", {Chr("\x9f")}},
      {"control characters are whitespace", "a\x01\tb\x7f", {Word("a"), Word("b"), Chr("\x7f")}},
      {"nothing", "", {}},
      {"only whitespace", " \t\r\n ", {}},
  };
  for (const TTokensCase& c : cases) EXPECT_EQ(Tokens(c.input), c.tokens) << c.name;
}

TEST(StreamTokenizer, NumbersBeyondTheDoubleRangeAreInfinite) {
  // A one with 400 zeros is far above the largest double, about 1.8e308. It must still come back
  // as one token and raise nothing.
  const std::vector<TToken> tokens = Tokens("1" + std::string(400, '0'));
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].Type, ttNumber);
  EXPECT_TRUE(std::isinf(tokens[0].Number));
  // A long fraction of zeros divides by a huge power of ten.
  const std::vector<TToken> tiny = Tokens("0." + std::string(400, '0') + "1");
  ASSERT_EQ(tiny.size(), 1u);
  // The value 1e-401 lies below the smallest positive double, so the result is exactly zero.
  EXPECT_EQ(tiny[0].Number, 0.0);
}

TEST(StreamTokenizer, LineEndsCountAndAreReturnedWhenSignificant) {
  for (const bool significant : {true, false}) {
    // The input holds one line end of two characters and one of a single character, so a count of
    // 2 shows that the pair is taken as one.
    TStringStream stream("x\r\ny\nz");
    TStreamTokenizer t;
    t.EolIsSignificant = significant;
    t.SetStream(&stream);
    const std::vector<TToken> expected =
        significant ? std::vector<TToken>{Word("x"), Eol(), Word("y"), Eol(), Word("z")}
                    : std::vector<TToken>{Word("x"), Word("y"), Word("z")};
    EXPECT_EQ(ReadAll(t), expected) << "significant " << significant;
    // Lines are counted in both modes; the setting decides just whether line ends come back as
    // tokens.
    EXPECT_EQ(t.LineNo, 2);
  }
}

// A carriage return joins with a line feed that follows it, not with one before it. So "\n\r" is
// two line ends, and in "\r\r\n" the first return stands alone while the other two characters form
// one. The line end that closes an open string is still returned after it.
TEST(StreamTokenizer, EachKindOfLineEndCounts) {
  const struct {
    std::string input;
    int lines;
    std::vector<TToken> tokens;  // with significant line ends
  } cases[] = {
      {"\r", 1, {Eol()}},
      {"\n\r", 2, {Eol(), Eol()}},
      {"\r\r\n", 2, {Eol(), Eol()}},
      {"a\r\n", 1, {Word("a"), Eol()}},
      {"'s\r\nt", 1, {Str("s", "'"), Eol(), Word("t")}},
  };
  for (const auto& c : cases) {
    TStringStream stream(c.input);
    TStreamTokenizer t;
    t.EolIsSignificant = true;
    t.SetStream(&stream);
    EXPECT_EQ(ReadAll(t), c.tokens) << c.input;
    EXPECT_EQ(t.LineNo, c.lines) << c.input;
  }
}

TEST(StreamTokenizer, LowerCaseModeChangesWordsOnly) {
  TStringStream stream("MiXeD 'KeEp' \xc4X");
  TStreamTokenizer t;
  t.LowerCaseMode = true;
  t.SetStream(&stream);
  // Letters A to Z are lowered, but the byte 0xC4 in the last word and the text between quotes
  // stay as they are.
  EXPECT_EQ(ReadAll(t), (std::vector<TToken>{Word("mixed"), Str("KeEp", "'"), Word("\xc4x")}));
}

TEST(StreamTokenizer, ClassesDecideInTheirOrder) {
  TStreamTokenizer t;
  // Adding the class keeps the alphabetic one, so the character now has both and the order of the
  // checks decides.
  t.SetCharType('w', 'w', ccWhitespace, true);  // whitespace before alphabetic
  t.SetCharType('5', '5', ccAlphabetic, true);  // numeric before alphabetic
  t.SetCharType('q', 'q', ccQuote | ccComment, false);  // comment before quote
  // The w vanishes as whitespace. In "5c" the 5 is read as a number although it is alphabetic too,
  // which leaves c as a word. After 7 the q opens a comment that runs to the line end, so no
  // string token appears.
  TStringStream stream("a w 5c 7q ignored\nend");
  t.SetStream(&stream);
  EXPECT_EQ(ReadAll(t), (std::vector<TToken>{Word("a"), Num(5), Word("c"), Num(7), Word("end")}));
}

TEST(StreamTokenizer, CommentsRunToTheLineEnd) {
  const struct {
    std::string input;
    std::vector<TToken> tokens;  // with significant line ends
    int lines;
  } cases[] = {
      {"a / x y\nb", {Word("a"), Eol(), Word("b")}, 1},
      {"a /x\r\nb", {Word("a"), Eol(), Word("b")}, 1},
      {"a /x", {Word("a")}, 0},
      {"/ first\nb", {Eol(), Word("b")}, 1},  // the line end of a comment that opens the input counts
      {"/a\n/b\nc", {Eol(), Eol(), Word("c")}, 2},
  };
  // The table lists the tokens with significant line ends. For the other mode the ttEOL tokens are
  // filtered out of the expected list, while the line count must be the same in both.
  for (const bool significant : {true, false}) {
    for (const auto& c : cases) {
      TStringStream stream(c.input);
      TStreamTokenizer t;
      t.SetCharType('/', '/', ccComment, false);
      t.EolIsSignificant = significant;
      t.SetStream(&stream);
      std::vector<TToken> expected;
      for (const TToken& token : c.tokens)
        if (significant || token.Type != ttEOL) expected.push_back(token);
      EXPECT_EQ(ReadAll(t), expected) << c.input;
      EXPECT_EQ(t.LineNo, c.lines) << c.input;
    }
  }
}

TEST(StreamTokenizer, ManyCommentLinesInARow) {
  std::string input;
  // A tokenizer that called itself again after each comment would nest 100000 calls deep on this
  // input.
  for (int i = 0; i < 100000; ++i) input += "/ comment\n";
  input += "last";
  TStringStream stream(input);
  TStreamTokenizer t;
  t.SetCharType('/', '/', ccComment, false);
  t.SetStream(&stream);
  // Line ends are not significant here, so a single token comes back. If they were, they would
  // exceed the 10000 tokens that ReadAll accepts.
  EXPECT_EQ(ReadAll(t), std::vector<TToken>{Word("last")});
  EXPECT_EQ(t.LineNo, 100000);
}

TEST(StreamTokenizer, PushBackReturnsTheSameTokenWithoutReading) {
  TStringStream stream("abc 42 +");
  TStreamTokenizer t;
  t.SetStream(&stream);
  ASSERT_EQ(t.NextToken(), ttWord);
  // Taken after the word was read, so it includes whatever the tokenizer has read ahead. The
  // repeated token must not move it.
  const int32_t position = stream.GetPosition();
  t.PushBack();
  EXPECT_TRUE(t.PushedBack);
  EXPECT_EQ(t.NextToken(), ttWord);
  EXPECT_EQ(t.Text, "abc");
  EXPECT_FALSE(t.PushedBack);
  EXPECT_EQ(stream.GetPosition(), position);
  EXPECT_EQ(t.NextToken(), ttNumber);
  EXPECT_EQ(t.Number, 42);
  // The second push-back repeats a number, to show that the value is kept as well as the text;
  // reading then goes on with the plus sign.
  t.PushBack();
  EXPECT_EQ(t.NextToken(), ttNumber);
  EXPECT_EQ(t.Number, 42);
  EXPECT_EQ(t.NextToken(), ttChar);
  EXPECT_EQ(t.CharText, "+");
  EXPECT_EQ(t.NextToken(), ttEOF);
}

TEST(StreamTokenizer, PushBackBeforeTheFirstTokenAnswersNothing) {
  TStringStream stream("a");
  TStreamTokenizer t;
  t.SetStream(&stream);
  // The token type is still ttNothing at this point, so that is what the next call repeats. The
  // push-back is then used up, and the word is read as usual.
  t.PushBack();
  EXPECT_EQ(t.NextToken(), ttNothing);
  EXPECT_EQ(t.NextToken(), ttWord);
}

TEST(StreamTokenizer, AfterTheEndEveryCallAnswersTheEnd) {
  TStringStream stream("a\n");
  TStreamTokenizer t;
  t.SetStream(&stream);
  EXPECT_EQ(t.NextToken(), ttWord);
  // The first round passes over the line end, which is not significant, and raises the line count
  // to 1. Later rounds must neither count it again nor bring back the text of the last word.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.NextToken(), ttEOF);
    EXPECT_EQ(t.Peek, -1);
    EXPECT_EQ(t.LineNo, 1);
    EXPECT_EQ(t.Text, "");
  }
}

TEST(StreamTokenizer, WithoutAStreamTheInputHasEnded) {
  TStreamTokenizer t;
  // With no stream, reading a character gives the same -1 that marks the end of the input.
  EXPECT_EQ(t.ReadChar(), -1);
  EXPECT_EQ(t.NextToken(), ttEOF);
}

TEST(StreamTokenizer, WordsAndStringsHoldAtMost1001Characters) {
  const std::string longest(TokenBufferSize, 'w');
  // A word that exactly fills the buffer is accepted, as the character after it is a space and
  // needs no room.
  EXPECT_EQ(Tokens(longest + " x"), (std::vector<TToken>{Word(longest), Word("x")}));
  // The quotes do not count towards the limit: the string's text alone fills the buffer.
  EXPECT_EQ(Tokens("'" + longest + "'"), std::vector<TToken>{Str(longest, "'")});
  // One character more raises the error instead of cutting the word short or splitting it in two.
  EXPECT_RAISES(Tokens(longest + "w"), ERangeError, "Range check error");
  EXPECT_RAISES(Tokens("'" + longest + "w'"), ERangeError, "Range check error");
}

TEST(StreamTokenizer, TheLineCountIsOverflowChecked) {
  TStringStream stream("\n\n");
  TStreamTokenizer t;
  t.SetStream(&stream);
  // One below the largest 32-bit value. The first line end brings the count to 2147483647, which
  // still fits, and the second overflows. Line ends are not significant, so a single NextToken
  // call passes both.
  t.LineNo = 2147483646;
  EXPECT_RAISES(t.NextToken(), EIntOverflow, "Integer overflow");
}

}  // namespace
