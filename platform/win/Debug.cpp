// Debugger text over standard error, one line per text.
#include "platform/win/Debug.h"

#include <cstdio>
#include <cstring>

namespace {

void WriteLineToStandardError(const char* text) {
  const size_t length = std::strlen(text);
  std::fwrite(text, 1, length, stderr);
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

TDebugStringSink DebugStringSink = WriteLineToStandardError;

void OutputDebugStringA(const char* outputString) {
  if (outputString) DebugStringSink(outputString);
}
