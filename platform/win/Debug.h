// Text for the debugger, in the kernel's OutputDebugStringA form. Linux has no debugger channel
// of that kind: the text goes to standard error, through a sink a test may replace to record it.
#pragma once

// Passes the text to the debugger sink; a null text passes nothing.
void OutputDebugStringA(const char* outputString);

// Where debugger text goes: standard error, one line per text, unless replaced.
using TDebugStringSink = void (*)(const char* outputString);
extern TDebugStringSink DebugStringSink;
