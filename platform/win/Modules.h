// Libraries loaded at run time, in the kernel's LoadLibrary / GetProcAddress form, over dlopen.
// "opengl32.dll" opens the system's libGL (libGL.so.1) and "glu32.dll" libGLU (libGLU.so.1);
// asking the "opengl32.dll" handle for a wgl name gives this layer's WGL function. Other names
// are opened as they stand. Module handle 0 is the program itself.
#pragma once

#include "platform/win/Handles.h"

// A new module handle, or 0 when the library cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);
// The entry point of that name, or null.
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);
