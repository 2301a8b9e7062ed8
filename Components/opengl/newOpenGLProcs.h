// The one list of every OpenGL, WGL and GLU entry point the binding holds. It is expanded, by
// defining the macros below before including it, to declare the function variables, to define
// them and to resolve them; a macro left undefined expands to nothing. No include guard: each
// expansion includes it again.
//   NEWGL_GL(name, result, parameters)          OpenGL 1.1, from "opengl32.dll" by name
//   NEWGL_WGL(name, result, parameters)         WGL, from "opengl32.dll" by name
//   NEWGL_GLU(name, result, parameters)         GLU, from "glu32.dll" by name
//   NEWGL_EXT(group, name, result, parameters)  an extension entry point, from wglGetProcAddress
//                                                when ReadExtensions reaches its group

#ifndef NEWGL_GL
#define NEWGL_GL(name, result, parameters)
#endif
#ifndef NEWGL_WGL
#define NEWGL_WGL(name, result, parameters)
#endif
#ifndef NEWGL_GLU
// GLU rows have a macro apart from the GL rows because LoadOpenGLProcs looks them up through
// GLUHandle instead of GLHandle. If only "glu32.dll" fails to load, these three variables become
// null while the GL and WGL rows still resolve. The parameters argument carries its own
// parentheses in every row, which keeps the commas between a function's parameters from splitting
// the macro argument and lets it follow the pointer declarator directly, as in
// GLint(*gluBuild2DMipmaps) (GLenum target, ...). The name serves both as the variable and, turned
// into text, as the lookup string, so its spelling must match the library's export.
#define NEWGL_GLU(name, result, parameters)
#endif
#ifndef NEWGL_EXT
// LoadOpenGLProcs leaves this macro undefined, so its expansion skips the extension rows and their
// variables stay null until ReadExtensions runs. That order matters, since the lookup goes through
// wglGetProcAddress, itself a WGL row resolved earlier. Only ResolveGroup uses the group argument:
// each row becomes an if that compares it with the wanted group, so grpBlendMinmax leads to one
// lookup, glBlendEquationEXT. The declaring and defining expansions drop the argument, which is
// why newOpenGL.h can include the list without knowing TProcGroup. A new group name must be added
// to that enum in newOpenGL.cpp and passed to ResolveGroup, or its rows stay null.
#define NEWGL_EXT(group, name, result, parameters)
#endif

// OpenGL 1.1 (112 names). Immediate mode.
NEWGL_GL(glBegin, void, (GLenum mode))
NEWGL_GL(glEnd, void, ())
NEWGL_GL(glVertex2f, void, (GLfloat x, GLfloat y))
NEWGL_GL(glVertex2fv, void, (const GLfloat* v))
NEWGL_GL(glVertex3f, void, (GLfloat x, GLfloat y, GLfloat z))
NEWGL_GL(glVertex3fv, void, (const GLfloat* v))
NEWGL_GL(glVertex4f, void, (GLfloat x, GLfloat y, GLfloat z, GLfloat w))
NEWGL_GL(glVertex4fv, void, (const GLfloat* v))
NEWGL_GL(glNormal3f, void, (GLfloat nx, GLfloat ny, GLfloat nz))
NEWGL_GL(glNormal3fv, void, (const GLfloat* v))
NEWGL_GL(glColor3f, void, (GLfloat red, GLfloat green, GLfloat blue))
NEWGL_GL(glColor3fv, void, (const GLfloat* v))
NEWGL_GL(glColor4f, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))
NEWGL_GL(glColor4fv, void, (const GLfloat* v))
NEWGL_GL(glColor4ub, void, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha))
NEWGL_GL(glTexCoord1f, void, (GLfloat s))
NEWGL_GL(glTexCoord2f, void, (GLfloat s, GLfloat t))
NEWGL_GL(glTexCoord3f, void, (GLfloat s, GLfloat t, GLfloat r))
NEWGL_GL(glTexCoord4f, void, (GLfloat s, GLfloat t, GLfloat r, GLfloat q))
NEWGL_GL(glTexCoord2fv, void, (const GLfloat* v))
NEWGL_GL(glTexCoord3fv, void, (const GLfloat* v))
// Queries.
NEWGL_GL(glGetIntegerv, void, (GLenum pname, GLint* params))
NEWGL_GL(glGetFloatv, void, (GLenum pname, GLfloat* params))
NEWGL_GL(glGetString, const GLubyte*, (GLenum name))
NEWGL_GL(glGetError, GLenum, ())
// Matrices.
NEWGL_GL(glMatrixMode, void, (GLenum mode))
NEWGL_GL(glLoadIdentity, void, ())
NEWGL_GL(glMultMatrixf, void, (const GLfloat* m))
NEWGL_GL(glLoadMatrixf, void, (const GLfloat* m))
NEWGL_GL(glTranslatef, void, (GLfloat x, GLfloat y, GLfloat z))
NEWGL_GL(glRotatef, void, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z))
NEWGL_GL(glScalef, void, (GLfloat x, GLfloat y, GLfloat z))
NEWGL_GL(glOrtho, void,
         (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar))
NEWGL_GL(glFrustum, void,
         (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar))
NEWGL_GL(glPushMatrix, void, ())
NEWGL_GL(glPopMatrix, void, ())
// Textures. glTexImage3D is asked of the library under its own name first; ReadExtensions
// replaces it with the driver's glTexImage3DEXT.
NEWGL_GL(glGenTextures, void, (GLsizei n, GLuint* textures))
NEWGL_GL(glDeleteTextures, void, (GLsizei n, const GLuint* textures))
NEWGL_GL(glBindTexture, void, (GLenum target, GLuint texture))
NEWGL_GL(glTexImage2D, void,
         (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
          GLenum format, GLenum type, const GLvoid* pixels))
NEWGL_GL(glTexSubImage2D, void,
         (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
          GLenum format, GLenum type, const GLvoid* pixels))
NEWGL_GL(glCopyTexSubImage2D, void,
         (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
          GLsizei height))
NEWGL_GL(glTexImage3D, void,
         (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
          GLint border, GLenum format, GLenum type, const GLvoid* pixels))
NEWGL_GL(glTexEnvf, void, (GLenum target, GLenum pname, GLfloat param))
NEWGL_GL(glTexEnvfv, void, (GLenum target, GLenum pname, const GLfloat* params))
NEWGL_GL(glTexEnvi, void, (GLenum target, GLenum pname, GLint param))
NEWGL_GL(glTexParameteri, void, (GLenum target, GLenum pname, GLint param))
NEWGL_GL(glTexGenfv, void, (GLenum coord, GLenum pname, const GLfloat* params))
NEWGL_GL(glTexGeni, void, (GLenum coord, GLenum pname, GLint param))
// Lighting.
NEWGL_GL(glMaterialfv, void, (GLenum face, GLenum pname, const GLfloat* params))
NEWGL_GL(glMaterialf, void, (GLenum face, GLenum pname, GLfloat param))
NEWGL_GL(glColorMaterial, void, (GLenum face, GLenum mode))
NEWGL_GL(glLightModelf, void, (GLenum pname, GLfloat param))
NEWGL_GL(glLightModelfv, void, (GLenum pname, const GLfloat* params))
NEWGL_GL(glLightModeli, void, (GLenum pname, GLint param))
NEWGL_GL(glLightf, void, (GLenum light, GLenum pname, GLfloat param))
NEWGL_GL(glLightfv, void, (GLenum light, GLenum pname, const GLfloat* params))
// Buffers.
NEWGL_GL(glClear, void, (GLbitfield mask))
NEWGL_GL(glClearAccum, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))
NEWGL_GL(glClearColor, void, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha))
NEWGL_GL(glClearDepth, void, (GLclampd depth))
NEWGL_GL(glClearStencil, void, (GLint s))
NEWGL_GL(glColorMask, void, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha))
NEWGL_GL(glDrawBuffer, void, (GLenum mode))
NEWGL_GL(glReadBuffer, void, (GLenum mode))
NEWGL_GL(glReadPixels, void,
         (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels))
// Attribute and name stacks.
NEWGL_GL(glPushAttrib, void, (GLbitfield mask))
NEWGL_GL(glPopAttrib, void, ())
NEWGL_GL(glPushClientAttrib, void, (GLbitfield mask))
NEWGL_GL(glPopClientAttrib, void, ())
NEWGL_GL(glPushName, void, (GLuint name))
NEWGL_GL(glPopName, void, ())
// Fragment and raster state.
NEWGL_GL(glEnable, void, (GLenum cap))
NEWGL_GL(glDisable, void, (GLenum cap))
NEWGL_GL(glViewport, void, (GLint x, GLint y, GLsizei width, GLsizei height))
NEWGL_GL(glDepthRange, void, (GLclampd zNear, GLclampd zFar))
NEWGL_GL(glDepthFunc, void, (GLenum func))
NEWGL_GL(glDepthMask, void, (GLboolean flag))
NEWGL_GL(glScissor, void, (GLint x, GLint y, GLsizei width, GLsizei height))
NEWGL_GL(glStencilFunc, void, (GLenum func, GLint ref, GLuint mask))
NEWGL_GL(glStencilMask, void, (GLuint mask))
NEWGL_GL(glStencilOp, void, (GLenum fail, GLenum zfail, GLenum zpass))
NEWGL_GL(glFogf, void, (GLenum pname, GLfloat param))
NEWGL_GL(glFogi, void, (GLenum pname, GLint param))
NEWGL_GL(glLineWidth, void, (GLfloat width))
NEWGL_GL(glPointSize, void, (GLfloat size))
NEWGL_GL(glFrontFace, void, (GLenum mode))
NEWGL_GL(glCullFace, void, (GLenum mode))
NEWGL_GL(glClipPlane, void, (GLenum plane, const GLdouble* equation))
NEWGL_GL(glHint, void, (GLenum target, GLenum mode))
NEWGL_GL(glShadeModel, void, (GLenum mode))
NEWGL_GL(glPolygonMode, void, (GLenum face, GLenum mode))
NEWGL_GL(glPolygonOffset, void, (GLfloat factor, GLfloat units))
NEWGL_GL(glBlendFunc, void, (GLenum sfactor, GLenum dfactor))
NEWGL_GL(glAlphaFunc, void, (GLenum func, GLclampf ref))
// Display lists.
NEWGL_GL(glGenLists, GLuint, (GLsizei range))
NEWGL_GL(glNewList, void, (GLuint list, GLenum mode))
NEWGL_GL(glEndList, void, ())
NEWGL_GL(glCallList, void, (GLuint list))
NEWGL_GL(glCallLists, void, (GLsizei n, GLenum type, const GLvoid* lists))
NEWGL_GL(glListBase, void, (GLuint base))
// Vertex arrays.
NEWGL_GL(glEnableClientState, void, (GLenum array))
NEWGL_GL(glDisableClientState, void, (GLenum array))
NEWGL_GL(glVertexPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glNormalPointer, void, (GLenum type, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glColorPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glTexCoordPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glEdgeFlagPointer, void, (GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glIndexPointer, void, (GLenum type, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glInterleavedArrays, void, (GLenum format, GLsizei stride, const GLvoid* pointer))
NEWGL_GL(glDrawArrays, void, (GLenum mode, GLint first, GLsizei count))
NEWGL_GL(glDrawElements, void, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices))

// WGL (14 names), with the window layer's handle types. SetPixelFormat is GDI's on this
// platform: when the library has no entry of that name the binding takes the window layer's.
NEWGL_WGL(wglCreateContext, HGLRC, (HDC dc))
NEWGL_WGL(wglDeleteContext, BOOL, (HGLRC context))
NEWGL_WGL(wglGetCurrentContext, HGLRC, ())
NEWGL_WGL(wglGetCurrentDC, HDC, ())
NEWGL_WGL(wglGetProcAddress, PROC, (const char* name))
NEWGL_WGL(wglMakeCurrent, BOOL, (HDC dc, HGLRC context))
NEWGL_WGL(wglShareLists, BOOL, (HGLRC first, HGLRC second))
NEWGL_WGL(wglUseFontBitmapsA, BOOL, (HDC dc, DWORD first, DWORD count, DWORD listBase))
NEWGL_WGL(wglUseFontOutlinesA, BOOL,
          (HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation, FLOAT extrusion,
           int format, GLYPHMETRICSFLOAT* metrics))
NEWGL_WGL(wglSwapBuffers, BOOL, (HDC dc))
NEWGL_WGL(wglChoosePixelFormat, int, (HDC dc, const PIXELFORMATDESCRIPTOR* descriptor))
NEWGL_WGL(wglGetPixelFormat, int, (HDC dc))
NEWGL_WGL(wglDescribePixelFormat, int,
          (HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor))
NEWGL_WGL(SetPixelFormat, BOOL, (HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor))

// GLU (3 names).
NEWGL_GLU(gluPerspective, void, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar))
NEWGL_GLU(gluLookAt, void,
          (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
           GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ))
NEWGL_GLU(gluBuild2DMipmaps, GLint,
          (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
           GLenum type, const void* data))

// GL extensions, grouped by the row of the extension table that resolves them.
NEWGL_EXT(grpMultitexture, glActiveTextureARB, void, (GLenum texture))
NEWGL_EXT(grpMultitexture, glClientActiveTextureARB, void, (GLenum texture))
NEWGL_EXT(grpMultitexture, glMultiTexCoord1fARB, void, (GLenum target, GLfloat s))
NEWGL_EXT(grpMultitexture, glMultiTexCoord2fARB, void, (GLenum target, GLfloat s, GLfloat t))
NEWGL_EXT(grpMultitexture, glMultiTexCoord3fARB, void, (GLenum target, GLfloat s, GLfloat t, GLfloat r))
NEWGL_EXT(grpMultitexture, glMultiTexCoord4fARB, void,
          (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q))
NEWGL_EXT(grpMultitexture, glMultiTexCoord2fvARB, void, (GLenum target, const GLfloat* v))

NEWGL_EXT(grpCompiledVertexArray, glLockArraysEXT, void, (GLint first, GLsizei count))
NEWGL_EXT(grpCompiledVertexArray, glUnlockArraysEXT, void, ())

NEWGL_EXT(grpDrawRangeElements, glDrawRangeElementsEXT, void,
          (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid* indices))

NEWGL_EXT(grpBlendMinmax, glBlendEquationEXT, void, (GLenum mode))

NEWGL_EXT(grpSecondaryColor, glSecondaryColor3fEXT, void, (GLfloat red, GLfloat green, GLfloat blue))
NEWGL_EXT(grpSecondaryColor, glSecondaryColor3ubEXT, void, (GLubyte red, GLubyte green, GLubyte blue))
NEWGL_EXT(grpSecondaryColor, glSecondaryColorPointerEXT, void,
          (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))

NEWGL_EXT(grpVertexArrayRange, glVertexArrayRangeNV, void, (GLsizei length, const GLvoid* pointer))
NEWGL_EXT(grpVertexArrayRange, glFlushVertexArrayRangeNV, void, ())
NEWGL_EXT(grpVertexArrayRange, wglAllocateMemoryNV, void*,
          (GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority))
NEWGL_EXT(grpVertexArrayRange, wglFreeMemoryNV, void, (void* pointer))

NEWGL_EXT(grpEvaluators, glMapControlPointsNV, void,
          (GLenum target, GLuint index, GLenum type, GLsizei ustride, GLsizei vstride, GLint uorder,
           GLint vorder, GLboolean packed, const GLvoid* points))
NEWGL_EXT(grpEvaluators, glMapParameterivNV, void, (GLenum target, GLenum pname, const GLint* params))
NEWGL_EXT(grpEvaluators, glMapParameterfvNV, void, (GLenum target, GLenum pname, const GLfloat* params))
NEWGL_EXT(grpEvaluators, glEvalMapsNV, void, (GLenum target, GLenum mode))

// glGetFenceNV is asked for under that name, which drivers export as glGetFenceivNV, so it
// stays null; nothing calls it.
NEWGL_EXT(grpFence, glGenFencesNV, void, (GLsizei n, GLuint* fences))
NEWGL_EXT(grpFence, glDeleteFencesNV, void, (GLsizei n, const GLuint* fences))
NEWGL_EXT(grpFence, glSetFenceNV, void, (GLuint fence, GLenum condition))
NEWGL_EXT(grpFence, glTestFenceNV, GLboolean, (GLuint fence))
NEWGL_EXT(grpFence, glFinishFenceNV, void, (GLuint fence))
NEWGL_EXT(grpFence, glIsFenceNV, GLboolean, (GLuint fence))
NEWGL_EXT(grpFence, glGetFenceNV, void, (GLuint fence, GLenum pname, GLint* params))

NEWGL_EXT(grpVertexProgram, glBindProgramNV, void, (GLenum target, GLuint id))
NEWGL_EXT(grpVertexProgram, glDeleteProgramsNV, void, (GLsizei n, const GLuint* programs))
NEWGL_EXT(grpVertexProgram, glExecuteProgramNV, void, (GLenum target, GLuint id, const GLfloat* params))
NEWGL_EXT(grpVertexProgram, glGenProgramsNV, void, (GLsizei n, GLuint* programs))
NEWGL_EXT(grpVertexProgram, glLoadProgramNV, void,
          (GLenum target, GLuint id, GLsizei len, const GLubyte* program))
NEWGL_EXT(grpVertexProgram, glProgramParameter4fNV, void,
          (GLenum target, GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w))
NEWGL_EXT(grpVertexProgram, glProgramParameter4dNV, void,
          (GLenum target, GLuint index, GLdouble x, GLdouble y, GLdouble z, GLdouble w))
NEWGL_EXT(grpVertexProgram, glProgramParameter4fvNV, void, (GLenum target, GLuint index, const GLfloat* v))
NEWGL_EXT(grpVertexProgram, glProgramParameter4dvNV, void, (GLenum target, GLuint index, const GLdouble* v))
NEWGL_EXT(grpVertexProgram, glProgramParameters4fvNV, void,
          (GLenum target, GLuint index, GLsizei count, const GLfloat* v))
NEWGL_EXT(grpVertexProgram, glProgramParameters4dvNV, void,
          (GLenum target, GLuint index, GLsizei count, const GLdouble* v))
NEWGL_EXT(grpVertexProgram, glTrackMatrixNV, void, (GLenum target, GLuint address, GLenum matrix, GLenum transform))
NEWGL_EXT(grpVertexProgram, glVertexAttribPointerNV, void,
          (GLuint index, GLint fsize, GLenum type, GLsizei stride, const GLvoid* pointer))

// WGL extensions, with the window layer's handle types.
NEWGL_EXT(grpWglExtensionsString, wglGetExtensionsStringARB, const char*, (HDC dc))

NEWGL_EXT(grpWglPixelFormat, wglGetPixelFormatAttribivARB, BOOL,
          (HDC dc, int format, int layerPlane, UINT count, const int* attributes, int* values))
NEWGL_EXT(grpWglPixelFormat, wglGetPixelFormatAttribfvARB, BOOL,
          (HDC dc, int format, int layerPlane, UINT count, const int* attributes, FLOAT* values))
NEWGL_EXT(grpWglPixelFormat, wglChoosePixelFormatARB, BOOL,
          (HDC dc, const int* intAttributes, const FLOAT* floatAttributes, UINT maxFormats, int* formats,
           UINT* formatCount))

NEWGL_EXT(grpWglBufferRegion, wglCreateBufferRegionARB, HANDLE, (HDC dc, int layerPlane, UINT type))
NEWGL_EXT(grpWglBufferRegion, wglDeleteBufferRegionARB, void, (HANDLE region))
NEWGL_EXT(grpWglBufferRegion, wglSaveBufferRegionARB, BOOL, (HANDLE region, int x, int y, int width, int height))
NEWGL_EXT(grpWglBufferRegion, wglRestoreBufferRegionARB, BOOL,
          (HANDLE region, int x, int y, int width, int height, int xSrc, int ySrc))

NEWGL_EXT(grpWglPbuffer, wglCreatePbufferARB, HPBUFFERARB,
          (HDC dc, int format, int width, int height, const int* attributes))
NEWGL_EXT(grpWglPbuffer, wglGetPbufferDCARB, HDC, (HPBUFFERARB pbuffer))
NEWGL_EXT(grpWglPbuffer, wglReleasePbufferDCARB, int, (HPBUFFERARB pbuffer, HDC dc))
NEWGL_EXT(grpWglPbuffer, wglDestroyPbufferARB, BOOL, (HPBUFFERARB pbuffer))
NEWGL_EXT(grpWglPbuffer, wglQueryPbufferARB, BOOL, (HPBUFFERARB pbuffer, int attribute, int* value))

NEWGL_EXT(grpWglRenderTexture, wglBindTexImageARB, BOOL, (HPBUFFERARB pbuffer, int buffer))
NEWGL_EXT(grpWglRenderTexture, wglReleaseTexImageARB, BOOL, (HPBUFFERARB pbuffer, int buffer))
NEWGL_EXT(grpWglRenderTexture, wglSetPbufferAttribARB, BOOL, (HPBUFFERARB pbuffer, const int* attributes))

NEWGL_EXT(grpWglSwapControl, wglSwapIntervalEXT, BOOL, (int interval))
NEWGL_EXT(grpWglSwapControl, wglGetSwapIntervalEXT, int, ())

// Resolved last; no extension describes it and nothing calls it, so it has no parameters here.
NEWGL_EXT(grpDrawMesh, glDrawMeshNV, void, ())

#undef NEWGL_GL
#undef NEWGL_WGL
#undef NEWGL_GLU
#undef NEWGL_EXT
