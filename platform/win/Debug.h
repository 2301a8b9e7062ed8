// Text for the debugger, in the kernel's OutputDebugStringA form. Linux has no debugger channel
// of that kind: the text goes to standard error, through a sink a test may replace to record it.
#pragma once

// Passes the text to the debugger sink.
void OutputDebugStringA(const char* outputString);

// Where debugger text goes; standard error unless replaced.
using TDebugStringSink = void (*)(const char* outputString);
extern TDebugStringSink DebugStringSink;
