// The vertex program translator: reads a vertex program written with readable register names
// (outVertex, inNormal, R0, the opcode MOV ...) and writes one line of NV_vertex_program text per
// statement to the debugger output. Only assignments and MOV statements are translated.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Components/opengl/Tokenizers.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"

// One operand of a parsed statement.
struct TResultant {
  uint8_t Kind;         // 0 none (not recognised), 1 temporary, 2 output, 3 opcode, 4 input
  int32_t Index;        // position of the name in the table of its kind
  char Sign;            // ' ' (as cleared) or '-'
  std::string Swizzle;  // the word after a "." following the operand; empty when none
};

// The operands 0 to 5 of one statement, in the order they appear.
using TOperationRow = std::array<TResultant, 6>;

class TNvidiaVertexProgram : public TObject {
 public:
  // Translates Text statement by statement; each line goes to the debugger output.
  void Translate(const std::string& Text);
  // The translated line of one statement, or an empty text.
  void EmitStatement(const TOperationRow& Row, std::string& Line);
  // Classifies a name, without regard to ASCII case; false, Operand unchanged, when no table
  // has it.
  bool LookupOperand(const std::string& Word, TResultant& Operand);
  // The register text followed by "." and the swizzle when there is one; empty for operands
  // that are no register.
  void OperandText(const TResultant& Operand, std::string& Text);
  void ClearOperand(TResultant& Operand);

 private:
  // Reads tokens up to the end of one statement (";" or the end of input). It reads from the
  // tokenizer that Translate makes, so only Translate calls it.
  void ParseStatement(TOperationRow& Row);

  // The current translation's text stream and tokenizer, kept until the next one.
  std::unique_ptr<TStringStream> Stream_;
  std::unique_ptr<TStreamTokenizer> Tokenizer_;
};
