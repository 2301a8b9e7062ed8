// The window layer's GDI SetPixelFormat, handed to the OpenGL binding as an entry point. It sits
// in a source of its own because the binding's function variable bears the same name: the
// binding never sees the window layer's WGL header.
#include "platform/win/Wgl.h"

namespace newOpenGLGdi {

FARPROC SetPixelFormatEntry() { return reinterpret_cast<FARPROC>(&::SetPixelFormat); }

}  // namespace newOpenGLGdi
