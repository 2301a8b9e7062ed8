// The vertex program translator: the name tables, the statement parser over the stream
// tokenizer and the line it makes of an assignment or a MOV.
#include "Components/opengl/Korvo3dParsers.h"

#include "platform/rtl/Checked.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Debug.h"

namespace {

// Kind values for an operand, which also tag the name tables. Zero is what ClearOperand sets, so a
// word that no table knows leaves its operand at kNone.
constexpr uint8_t kNone = 0;
constexpr uint8_t kTemporary = 1;
constexpr uint8_t kOutput = 2;
constexpr uint8_t kOpcode = 3;
constexpr uint8_t kInput = 4;
// Position of "MOV" in OpcodeNames, where ARL is 0; it must follow any reordering of that table.
constexpr int32_t kOpcodeMOV = 1;

// Runs parallel to OutputRegisters: the index found here picks the register text there, so
// outFogCoordinate at 5 becomes FOGC. Change both tables together.
const char* const OutputNames[15] = {
    "outVertex",             "outPrimaryColor",       "outSecondaryColor",     "outPrimaryBackColor",
    "outSecondaryBackColor", "outFogCoordinate",      "outPointSize",          "outTextureCoordinate0",
    "outTextureCoordinate1", "outTextureCoordinate2", "outTextureCoordinate3", "outTextureCoordinate4",
    "outTextureCoordinate5", "outTextureCoordinate6", "outTextureCoordinate7"};
const char* const TemporaryNames[12] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11"};
// Every name here is classified as an opcode, but EmitStatement writes a line only for MOV.
const char* const OpcodeNames[17] = {"ARL", "MOV", "MUL", "ADD", "MAD", "RCP", "RSQ", "DP3", "DP4",
                                     "DST", "MIN", "MAX", "SLT", "SGE", "EXP", "LOG", "LIT"};
// Parallel to InputRegisters in the same way: inNormal at 2 becomes NRML.
const char* const InputNames[15] = {
    "inVertex",             "inWeight",             "inNormal",             "inPrimaryColor",
    "inSecondaryColor",     "inFogCoordinate",      "inPointSize",          "inTextureCoordinate0",
    "inTextureCoordinate1", "inTextureCoordinate2", "inTextureCoordinate3", "inTextureCoordinate4",
    "inTextureCoordinate5", "inTextureCoordinate6", "inTextureCoordinate7"};

const char* const OutputRegisters[15] = {"HPOS", "COL0", "COL1", "BFC0", "BFC1", "FOGC", "PSIZ", "TEX0",
                                         "TEX1", "TEX2", "TEX3", "TEX4", "TEX5", "TEX6", "TEX7"};
const char* const InputRegisters[15] = {"OPOS", "WGHT", "NRML", "COL0", "COL1", "FOGC", "PSIZ", "TEX0",
                                        "TEX1", "TEX2", "TEX3", "TEX4", "TEX5", "TEX6", "TEX7"};

struct TNameTable {
  uint8_t kind;
  const char* const* names;
  // Must equal the array's length, which the bare pointer no longer carries.
  int32_t count;
};

// In the order names are looked up.
const TNameTable NameTables[] = {
    {kOutput, OutputNames, 15},
    {kTemporary, TemporaryNames, 12},
    {kOpcode, OpcodeNames, 17},
    {kInput, InputNames, 15},
};

// Index of a name table of count entries; outside it the range error.
size_t TableIndex(int32_t index, int32_t count) {
  CheckRange(index, int32_t(0), count - 1);
  return size_t(index);
}

}  // namespace

void TNvidiaVertexProgram::Translate(const std::string& Text) {
  // The old tokenizer was given a raw pointer to the old stream, so it goes before that stream is
  // replaced.
  Tokenizer_.reset();
  Stream_ = std::make_unique<TStringStream>(Text);
  Tokenizer_ = std::make_unique<TStreamTokenizer>();
  TStreamTokenizer& tokens = *Tokenizer_;
  tokens.ResetSyntax();
  tokens.WordChars('a', 'z');
  tokens.WordChars('A', 'Z');
  // Digits continue a word, so that R0, DP3 and the texture coordinate names are found; a digit
  // that starts a token is a number, which the parser ignores as it ignores single digits.
  tokens.SetCharType('0', '9', ccNumeric, true);
  // Line ends count as blanks here, so a statement may span lines; only ";" or the end of input
  // closes it.
  tokens.WhitespaceChars(0, 32);
  // "#" starts a string to the next "#" or the line end, which the parser ignores: a comment.
  tokens.QuoteChar('#');
  tokens.SetStream(Stream_.get());
  while (tokens.NextToken() != ttEOF) {
    // The end test has consumed the statement's first token; pushing it back lets ParseStatement
    // read it.
    tokens.PushBack();
    TOperationRow row;
    ParseStatement(row);
    std::string line;
    EmitStatement(row, line);
    OutputDebugStringA(line.c_str());
  }
}

// Separators, not words, advance to the next operand. "MOV(outVertex, inNormal);" fills operands
// 0, 1 and 2, while "MOV outVertex, inNormal;" looks up both leading words into operand 0, where
// outVertex replaces MOV, and is then emitted as an assignment.
void TNvidiaVertexProgram::ParseStatement(TOperationRow& Row) {
  TOperationRow operands;
  for (TResultant& operand : operands) ClearOperand(operand);
  TStreamTokenizer& tokens = *Tokenizer_;
  int32_t current = 0;
  bool swizzle = false;
  for (;;) {
    const TTokenType token = tokens.NextToken();
    if (token == ttEOF) break;
    if (token == ttWord) {
      if (swizzle)
        operands[size_t(current)].Swizzle = tokens.Text;
      else
        LookupOperand(tokens.Text, operands[size_t(current)]);
      continue;
    }
    if (token != ttChar) continue;  // numbers and comments
    const char c = tokens.CharText[0];
    if (c == '(' || c == '=' || c == ',') {
      // There is no seventh operand.
      CheckRange(current + 1, int32_t(0), int32_t(operands.size()) - 1);
      ++current;
      swizzle = false;
    } else if (c == '-') {
      // May precede the operand's name, because LookupOperand writes only Kind and Index and so
      // keeps the sign.
      operands[size_t(current)].Sign = '-';
    } else if (c == '.') {
      // Until the next separator, words are stored as the swizzle, in the case they were written,
      // instead of being looked up.
      swizzle = true;
    } else if (c == ';') {
      break;
    }
  }
  // Copied only at the end, so a range error leaves the caller's row untouched.
  Row = operands;
}

// Picks target and source by the kind of operand 0. "outPrimaryColor = -inPrimaryColor;" gives
// output 1 and input 3, hence "MOV  o[COL0],-v[COL0];", where the second blank is the target's
// cleared sign.
void TNvidiaVertexProgram::EmitStatement(const TOperationRow& Row, std::string& Line) {
  const TResultant& o0 = Row[0];
  const TResultant& o1 = Row[1];
  const TResultant& o2 = Row[2];
  const TResultant* target = nullptr;
  const TResultant* source = nullptr;
  if (o0.Kind == kOutput) {
    // An assignment whose right side starts with an opcode gets no line.
    if (o1.Kind != kOpcode) {
      target = &o0;
      source = &o1;
    }
  } else if (o0.Kind == kOpcode && o0.Index == kOpcodeMOV) {
    target = &o1;
    source = &o2;
  }
  Line.clear();
  if (target == nullptr) return;
  std::string targetText, sourceText;
  OperandText(*target, targetText);
  OperandText(*source, sourceText);
  Line = Format("MOV %so[%s],%sv[%s];", std::string(1, target->Sign), targetText, std::string(1, source->Sign),
                sourceText);
}

bool TNvidiaVertexProgram::LookupOperand(const std::string& Word, TResultant& Operand) {
  const std::string word = LowerCase(Word);
  for (const TNameTable& table : NameTables) {
    for (int32_t i = 0; i < table.count; ++i) {
      // Both sides are lowered, so the tables can keep their mixed case.
      if (LowerCase(table.names[i]) == word) {
        Operand.Kind = table.kind;
        Operand.Index = i;
        return true;
      }
    }
  }
  return false;
}

void TNvidiaVertexProgram::OperandText(const TResultant& Operand, std::string& Text) {
  const std::string suffix = Operand.Swizzle.empty() ? std::string() : "." + Operand.Swizzle;
  switch (Operand.Kind) {
    case kTemporary:
      // Temporaries have no separate register table; their names are already the register text.
      Text = TemporaryNames[TableIndex(Operand.Index, 12)] + suffix;
      break;
    case kOutput:
      Text = OutputRegisters[TableIndex(Operand.Index, 15)] + suffix;
      break;
    case kInput:
      Text = InputRegisters[TableIndex(Operand.Index, 15)] + suffix;
      break;
    default:
      Text.clear();
  }
}

void TNvidiaVertexProgram::ClearOperand(TResultant& Operand) {
  Operand.Kind = kNone;
  Operand.Index = 0;
  // A blank rather than a null character, since EmitStatement prints the sign as it stands.
  Operand.Sign = ' ';
  Operand.Swizzle.clear();
}
