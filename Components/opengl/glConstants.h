// The GL enumerants (GL_TEXTURE_2D, GL_MODELVIEW ...) as constants, generated at build time from
// the system's GL headers (cmake/GlConstants.cmake). Those headers are never included by the
// renderer: they declare the GL functions, whose names the binding's variables bear.
#pragma once

// A source that included the system's GL header (the window layer's tests do, through GLX) has
// every enumerant as a macro already.
#ifndef GL_VERSION_1_1
#include "GlConstants.inc"
#endif
