// Debugger text over standard error.
#include "platform/win/Debug.h"

#include <cstdio>

TDebugStringSink DebugStringSink = [](const char* outputString) { std::fputs(outputString, stderr); };

void OutputDebugStringA(const char* outputString) { DebugStringSink(outputString); }
