// Handles and basic types of the window layer: windows, device contexts, WGL rendering
// contexts, pbuffers, buffer regions and modules. Each handle is a 32-bit number from one of
// the layer's handle tables, never a pointer; 0 is no handle.
#pragma once

#include <cstdint>

using HWND = uint32_t;
using HDC = uint32_t;
using HGLRC = uint32_t;
using HPBUFFERARB = uint32_t;
using HANDLE = uint32_t;
using HMODULE = uint32_t;

using BOOL = int32_t;  // zero is false
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using FLOAT = float;

// An entry point found by name; cast to its own signature before calling.
using PROC = void*;
using FARPROC = void*;
