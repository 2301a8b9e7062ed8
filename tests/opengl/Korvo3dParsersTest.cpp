// Tests of the vertex program translator: the lines it writes to the debugger output for
// statements and whole texts, the name tables, the operand texts and the limits.
#include "Components/opengl/Korvo3dParsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Debug.h"
#include "tests/support/Raises.h"

namespace {

// Source text goes into a TNvidiaVertexProgram, and what it sends to DebugStringSink is collected
// line by line and compared. The tests on the fixture run whole translations this way; the plain
// ones call the translator's single steps directly: looking a name up, writing an operand's text,
// clearing an operand and emitting a statement. This pointer links the sink to the running test,
// since the sink lambda captures nothing, so it is valid only between SetUp and TearDown.
std::vector<std::string>* captured = nullptr;

// Records every debugger text while it lives.
class TranslatorTest : public testing::Test {
 protected:
  // The pointer is set before the sink is installed, so that the lambda has a list to write to
  // from its first call.
  void SetUp() override {
    saved_ = DebugStringSink;
    captured = &lines_;
    DebugStringSink = [](const char* text) { captured->push_back(text); };
  }
  void TearDown() override {
    // The former sink comes back before the pointer is cleared; in the other order a text arriving
    // in between would go through a null pointer.
    DebugStringSink = saved_;
    captured = nullptr;
  }

  // Starts from an empty list with a new translator, so each result belongs to one text alone. If
  // the translation raises, the exception passes through to the caller.
  std::vector<std::string> Translate(const std::string& text) {
    lines_.clear();
    TNvidiaVertexProgram translator;
    translator.Translate(text);
    return lines_;
  }

  TDebugStringSink saved_ = nullptr;
  std::vector<std::string> lines_;
};

struct TTranslateCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST_F(TranslatorTest, LinesOfTexts) {
  // A statement gives one line, and one that is not understood gives an empty line rather than
  // none: ";;" yields two empty lines, while a blank text yields no line at all. A last statement
  // without a semicolon is still written.
  const TTranslateCase cases[] = {
      {"assignment", "outVertex = inVertex;", {"MOV  o[HPOS], v[OPOS];"}},
      {"swizzles and a sign", "outPrimaryColor.xyz = -inNormal.w;", {"MOV  o[COL0.xyz],-v[NRML.w];"}},
      {"MOV statement", "MOV(outFogCoordinate, inPointSize);", {"MOV  o[FOGC], v[PSIZ];"}},
      {"the same as an assignment", "outFogCoordinate = inPointSize;", {"MOV  o[FOGC], v[PSIZ];"}},
      {"a later name replaces the operand's", "MOV outSecondaryBackColor, inSecondaryColor;", {"MOV  o[BFC1], v[COL1];"}},
      {"sign of the target", "-outPointSize = inWeight;", {"MOV -o[PSIZ], v[WGHT];"}},
      {"empty text", "", {}},
      {"whitespace only", " \r\n\t ", {}},
      {"no final semicolon",
       "outVertex = inVertex;\noutPrimaryBackColor = inPrimaryColor",
       {"MOV  o[HPOS], v[OPOS];", "MOV  o[BFC0], v[COL0];"}},
      {"two semicolons", ";;", {"", ""}},
      {"right-hand side is an opcode", "outVertex = MUL;", {""}},
      {"left-hand side is not an output", "inVertex = outVertex;", {""}},
      {"an opcode other than MOV", "ADD(outVertex, inVertex);", {""}},
      {"letter case does not matter", "OUTVERTEX = INVERTEX; mov(OutVertex, inNORMAL);",
       {"MOV  o[HPOS], v[OPOS];", "MOV  o[HPOS], v[NRML];"}},
      {"a comment line between statements",
       "outVertex = inVertex;\n# copy the colour\noutPrimaryColor = inPrimaryColor;",
       {"MOV  o[HPOS], v[OPOS];", "MOV  o[COL0], v[COL0];"}},
      {"a comment closed on its line", "outVertex # position # = inVertex;", {"MOV  o[HPOS], v[OPOS];"}},
      {"names with digits", "outTextureCoordinate3 = inTextureCoordinate7; MOV(R11, inTextureCoordinate0);",
       {"MOV  o[TEX3], v[TEX7];", "MOV  o[R11], v[TEX0];"}},
      {"a temporary is no output", "R0 = inVertex;", {""}},
      {"an unknown word leaves the operand unrecognised", "outVertex = position;", {"MOV  o[HPOS], v[];"}},
      {"numbers and other characters are ignored", "outVertex = inVertex [3] * 2.5 + 'x';",
       {"MOV  o[HPOS], v[OPOS];"}},
      {"a later swizzle word replaces the first", "outVertex.x y = inVertex;", {"MOV  o[HPOS.y], v[OPOS];"}},
      {"a separator ends the swizzle", "outVertex. = inVertex;", {"MOV  o[HPOS], v[OPOS];"}},
      {"five separators are accepted", "MOV,outVertex,inVertex,,,;", {"MOV  o[HPOS], v[OPOS];"}},
  };
  for (const TTranslateCase& c : cases) EXPECT_EQ(Translate(c.text), c.lines) << c.name;
}

TEST_F(TranslatorTest, SixSeparatorsRaiseTheRangeError) {
  // Six commas, one more than the longest case accepted in the table above. The second text has
  // only four commas, so other marks count towards the limit too.
  EXPECT_RAISES(Translate("MOV,outVertex,inVertex,,,,;"), ERangeError, "Range check error");
  EXPECT_RAISES(Translate("outVertex=(a,b,c,d,e);"), ERangeError, "Range check error");
}

TEST_F(TranslatorTest, OverlongWordsAndCommentsRaiseTheRangeError) {
  // Exactly as long as the limit allows. It passes as an unknown word and gives one empty line;
  // one letter more raises, and so does a comment of that length although its text is dropped.
  const std::string longest(TokenBufferSize, 'a');
  EXPECT_EQ(Translate(longest + ";"), std::vector<std::string>{""});
  EXPECT_RAISES(Translate(longest + "a;"), ERangeError, "Range check error");
  EXPECT_RAISES(Translate("#" + longest + "a#"), ERangeError, "Range check error");
}

TEST_F(TranslatorTest, TranslatesAgainWithAFreshTokenizer) {
  TNvidiaVertexProgram translator;
  translator.Translate("outVertex = inVertex");
  // The first text ended without a semicolon, yet nothing of it turns up in the second result. The
  // lines are read from lines_ directly, because the Translate helper would clear them and use a
  // new translator each time.
  translator.Translate("outFogCoordinate = inFogCoordinate;");
  EXPECT_EQ(lines_, (std::vector<std::string>{"MOV  o[HPOS], v[OPOS];", "MOV  o[FOGC], v[FOGC];"}));
}

// Kind tells the table a name was found in: 1 the R registers, 2 the outputs, 3 the opcodes, 4 the
// inputs. Index is the position in that table, counted from 0.
TEST(VertexProgramTranslator, LooksNamesUpInEveryTable) {
  const struct {
    const char* word;
    uint8_t kind;
    int32_t index;
  } cases[] = {
      {"outVertex", 2, 0},        {"OUTTEXTURECOORDINATE7", 2, 14}, {"r0", 1, 0},
      {"R11", 1, 11},             {"arl", 3, 0},                     {"MOV", 3, 1},
      {"DP4", 3, 8},              {"Lit", 3, 16},                    {"inVertex", 4, 0},
      {"inNormal", 4, 2},         {"inTextureCoordinate7", 4, 14},
  };
  TNvidiaVertexProgram translator;
  for (const auto& c : cases) {
    // Sign and swizzle are filled beforehand to show that a lookup writes only the kind and the
    // index; the parts come from different places in the text.
    TResultant operand{0, 0, '-', "w"};
    EXPECT_TRUE(translator.LookupOperand(c.word, operand)) << c.word;
    EXPECT_EQ(operand.Kind, c.kind) << c.word;
    EXPECT_EQ(operand.Index, c.index) << c.word;
    EXPECT_EQ(operand.Sign, '-') << "the sign stays";
    EXPECT_EQ(operand.Swizzle, "w") << "the swizzle stays";
  }
  // Names match as a whole, so neither the beginning "out" nor "outVertex0" is found. R12 is one
  // past the last register, and HPOS is a text that is written, not a name that is read.
  for (const char* unknown : {"", "out", "R12", "outVertex0", "HPOS"}) {
    TResultant operand{2, 5, ' ', "x"};
    EXPECT_FALSE(translator.LookupOperand(unknown, operand)) << unknown;
    EXPECT_EQ(operand.Kind, 2);
    EXPECT_EQ(operand.Index, 5);
  }
}

TEST(VertexProgramTranslator, OperandTexts) {
  // Only the name and swizzle are written. The sign of {4, 0, '-'} is missing from "OPOS", as
  // EmitStatement places it. Opcodes and unrecognised operands give an empty text even when they
  // have a swizzle.
  const struct {
    TResultant operand;
    const char* text;
  } cases[] = {
      {{2, 0, ' ', ""}, "HPOS"},   {{2, 14, ' ', "xy"}, "TEX7.xy"}, {{4, 0, '-', ""}, "OPOS"},
      {{4, 1, ' ', "x"}, "WGHT.x"}, {{1, 11, ' ', "w"}, "R11.w"},   {{3, 1, ' ', "x"}, ""},
      {{0, 0, ' ', "xyz"}, ""},
  };
  TNvidiaVertexProgram translator;
  for (const auto& c : cases) {
    std::string text = "previous";
    translator.OperandText(c.operand, text);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  // Output 14, TEX7, is the last one in the table, so index 15 is the first to raise.
  EXPECT_RAISES(translator.OperandText({2, 15, ' ', ""}, text), ERangeError, "Range check error");
}

TEST(VertexProgramTranslator, ClearedOperand) {
  TNvidiaVertexProgram translator;
  TResultant operand{4, 3, '-', "xyz"};
  translator.ClearOperand(operand);
  EXPECT_EQ(operand.Kind, 0);
  EXPECT_EQ(operand.Index, 0);
  // No sign is a space and not an empty character, because the sign has its own column in the
  // line, as in "MOV  o[HPOS]".
  EXPECT_EQ(operand.Sign, ' ');
  EXPECT_EQ(operand.Swizzle, "");
}

TEST(VertexProgramTranslator, EmitsFromTheFirstThreeOperands) {
  TNvidiaVertexProgram translator;
  TOperationRow row;
  for (TResultant& operand : row) translator.ClearOperand(operand);
  // Operand 0 holds the opcode, here MOV with index 1, then come the target and the source. The
  // fourth is filled in to show that it has no effect. The source is put in v[ ] even when it is a
  // register.
  row[0] = {3, 1, ' ', ""};
  row[1] = {2, 2, '-', "x"};
  row[2] = {1, 4, ' ', ""};
  row[3] = {4, 0, ' ', ""};
  std::string line = "previous";
  translator.EmitStatement(row, line);
  EXPECT_EQ(line, "MOV -o[COL1.x], v[R4];");
  // Without an opcode in front the line is emptied, so the text of the former statement does not
  // remain in it.
  row[0] = {0, 0, ' ', ""};
  translator.EmitStatement(row, line);
  EXPECT_EQ(line, "");
}

// Statements are parsed only from the tokenizer of a running translation; a translator that has
// translated nothing has no tokenizer to parse from, so the parse step is not offered.
template <class T>
concept ParsesFromOutside = requires(T translator, TOperationRow row) { translator.ParseStatement(row); };
// Asked through a template, a member that cannot be reached makes the concept false instead of
// stopping the build, so the assertion can state its absence.
static_assert(!ParsesFromOutside<TNvidiaVertexProgram>);

}  // namespace
