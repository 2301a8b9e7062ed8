// The GL enumerants (GL_TEXTURE_2D, GL_MODELVIEW ...) as constants, generated at build time from
// the system's GL headers (cmake/GlConstants.cmake). Those headers are never included by the
// renderer: they declare the GL functions, whose names the binding's variables bear.
#pragma once

#include "GlConstants.inc"
