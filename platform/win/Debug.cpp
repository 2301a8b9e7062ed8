// Debugger output over standard error.
#include "platform/win/Debug.h"

#include <cstdio>
#include <cstring>

// Writes text to stderr unformatted, so percent signs stay literal.
void OutputDebugStringA(const char* text) {
  if (!text) return;
  const size_t length = std::strlen(text);
  std::fwrite(text, 1, length, stderr);
  // Empty text has no last byte to test; it yields a bare newline.
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}
