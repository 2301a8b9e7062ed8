// Handles of the window layer: windows, device contexts and WGL rendering contexts. Each is a
// 32-bit number from one of the layer's handle tables, never a pointer; 0 is no handle.
#pragma once

#include <cstdint>

using HWND = uint32_t;
using HDC = uint32_t;
using HGLRC = uint32_t;
