// The debugger output of the Windows kernel: text handed to OutputDebugStringA goes to standard
// error, one line per call.
#pragma once

// Writes text to standard error, ending the line unless the text already ends one. A null
// text writes nothing.
void OutputDebugStringA(const char* text);
