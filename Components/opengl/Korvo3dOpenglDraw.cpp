// The context's second way to draw, beside the device's object buffers: scene and polygon
// brackets with immediate-mode primitives, and client vertex arrays fed from an engine vertex
// list, drawn face by face from an index list.
//
// Sections: scene and polygon brackets; immediate mode; vertex and index lists.
#include <cstdint>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

using namespace newOpenGL;

namespace {

// T3dPrimitive to GL; strip and loop stand in the other order than GL numbers them.
constexpr GLenum kPrimitiveModes[] = {
    GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
};

GLenum PrimitiveMode(T3dPrimitive Primitive) {
  CheckRange<int>(Primitive, ptPoints, ptTriangleFan);
  return kPrimitiveModes[Primitive];
}

// Whether engine unit Unit (0..8) exists: unit n needs n texture units; unit 0 passes.
bool HasTextureUnit(const T3dOpenglContext& Context, uint8_t Unit) {
  CheckRange<int>(Unit, 0, 8);
  return Unit <= Context.Caps.TextureUnits;
}

// The channels of a packed colour: A, R, G, B from the high byte down.
struct TPackedColor {
  GLubyte R, G, B, A;
};

TPackedColor Unpack(uint32_t Value) {
  return {static_cast<GLubyte>(Value >> 16), static_cast<GLubyte>(Value >> 8), static_cast<GLubyte>(Value),
          static_cast<GLubyte>(Value >> 24)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene and polygon brackets

void T3dOpenglContext::BeginScene() { InScene = true; }

void T3dOpenglContext::EndScene() {
  if (InPoly) throw EEndsceneExeption("Called Endscene without a EndPoly");
  if (!InScene) throw EEndsceneExeption("Called Endscene without a beginscene");
  InScene = false;
}

// Opens a primitive inside a scene (or, to let GL reject it, inside another primitive).
void T3dOpenglContext::BeginPoly(int32_t Reserved1, T3dPrimitive Primitive, int32_t Reserved2) {
  (void)Reserved1;
  (void)Reserved2;
  if (!InScene && !InPoly) throw ENoSceneException("Not inside scene");
  const GLenum mode = PrimitiveMode(Primitive);
  InPoly = true;
  glBegin(mode);
}

// Closes the primitive; GL's verdict on the whole bracket is checked here.
void T3dOpenglContext::EndPoly() {
  if (!InPoly) throw EEndpolyExeption("Called endpoly without a beginpoly call");
  glEnd();
  InPoly = false;
  CheckGLError<EEndpolyExeption>("Begin/end poly failed");
}

// ---------------------------------------------------------------------------------------------
// Immediate mode

void T3dOpenglContext::Vertex3(float X, float Y, float Z) { glVertex3f(X, Y, Z); }

void T3dOpenglContext::Vertex4(float X, float Y, float Z, float W) { glVertex4f(X, Y, Z, W); }

void T3dOpenglContext::Normal(float X, float Y, float Z) { glNormal3f(X, Y, Z); }

void T3dOpenglContext::Color4(float R, float G, float B, float A) { glColor4f(R, G, B, A); }

void T3dOpenglContext::Color(uint32_t Value) {
  const TPackedColor c = Unpack(Value);
  glColor4ub(c.R, c.G, c.B, c.A);
}

// The secondary colour needs GL_EXT_secondary_color; without its entry points nothing is set.
void T3dOpenglContext::SecondaryColor3(float R, float G, float B, float A) {
  (void)A;
  if (glSecondaryColor3fEXT) glSecondaryColor3fEXT(R, G, B);
}

void T3dOpenglContext::SecondaryColor(uint32_t Value) {
  const TPackedColor c = Unpack(Value);
  if (glSecondaryColor3ubEXT) glSecondaryColor3ubEXT(c.R, c.G, c.B);
}

// Unit 1 takes the plain texture coordinate; another unit takes the multitexture one when it
// exists and the driver gave its entry point (a listed extension may lack some), and is skipped
// otherwise.
void T3dOpenglContext::TexCoord1(uint8_t Unit, float S) {
  if (Unit == 1)
    glTexCoord1f(S);
  else if (HasTextureUnit(*this, Unit) && glMultiTexCoord1fARB)
    glMultiTexCoord1fARB(GLTextureUnit(Unit), S);
}

void T3dOpenglContext::TexCoord2(uint8_t Unit, float S, float T) {
  if (Unit == 1)
    glTexCoord2f(S, T);
  else if (HasTextureUnit(*this, Unit) && glMultiTexCoord2fARB)
    glMultiTexCoord2fARB(GLTextureUnit(Unit), S, T);
}

void T3dOpenglContext::TexCoord3(uint8_t Unit, float S, float T, float R) {
  if (Unit == 1)
    glTexCoord3f(S, T, R);
  else if (HasTextureUnit(*this, Unit) && glMultiTexCoord3fARB)
    glMultiTexCoord3fARB(GLTextureUnit(Unit), S, T, R);
}

void T3dOpenglContext::TexCoord4(uint8_t Unit, float S, float T, float R, float Q) {
  if (Unit == 1)
    glTexCoord4f(S, T, R, Q);
  else if (HasTextureUnit(*this, Unit) && glMultiTexCoord4fARB)
    glMultiTexCoord4fARB(GLTextureUnit(Unit), S, T, R, Q);
}

// ---------------------------------------------------------------------------------------------
// Vertex and index lists

// Points the position, normal, first texture coordinate and colour arrays into the list's
// storage, at the places the list itself gives its attributes, and switches off those it lacks.
// The first three arrays are switched on only when this context's flags say they are off. A
// null list lacks every attribute.
void T3dOpenglContext::SetVertexList(TRef<I3dVertexList> List) {
  T3dVertexFormat format;
  int32_t stride = 0;
  const float* position = nullptr;
  const float* normal = nullptr;
  const float* texCoord = nullptr;
  const float* color = nullptr;
  if (List) {
    format = List->GetFormat();
    stride = CheckedMul(List->GetValueSize(), 4);
    // Every address is taken (and range-checked) before any array changes.
    position = List->GetPosition(0);
    normal = List->GetNormal(0);
    texCoord = List->GetTexCoord(0);
    color = List->GetColor(0);
  }

  if (format.Contains(vaPosition)) {
    if (!VertexArrayOn) glEnableClientState(GL_VERTEX_ARRAY);
    VertexArrayOn = true;
    glVertexPointer(3, GL_FLOAT, stride, position);
  } else if (VertexArrayOn) {
    glDisableClientState(GL_VERTEX_ARRAY);
    VertexArrayOn = false;
  }

  if (format.Contains(vaNormal)) {
    if (!NormalArrayOn) glEnableClientState(GL_NORMAL_ARRAY);
    NormalArrayOn = true;
    glNormalPointer(GL_FLOAT, stride, normal);
  } else if (NormalArrayOn) {
    glDisableClientState(GL_NORMAL_ARRAY);
    NormalArrayOn = false;
  }

  if (format.Contains(vaTexCoord1)) {
    ActivateUnit(1);
    if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB);
    if (!TexCoordArrayOn) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    TexCoordArrayOn = true;
    glTexCoordPointer(2, GL_FLOAT, stride, texCoord);
  } else if (TexCoordArrayOn) {
    if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    TexCoordArrayOn = false;
  }

  if (format.Contains(vaColor)) {
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, color);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
}

void T3dOpenglContext::SetIndexList(TRef<I3dIndexList> List) { IndexList = List; }

// Locks the arrays' first List.GetCount vertices when compiled vertex arrays are advertised and
// the driver gave the entry point (a listed extension may lack it); the GL error is checked
// either way.
void T3dOpenglContext::LockVertexList(TRef<I3dVertexList> List) {
  if (Advertised(extEXT_compiled_vertex_array) && glLockArraysEXT)
    glLockArraysEXT(0, List ? List->GetCount() : 0);
  CheckGLError<smallSysUtils::Exception>("LockVertexList failed");
}

void T3dOpenglContext::UnLockVertexList() {
  if (Advertised(extEXT_compiled_vertex_array) && glUnlockArraysEXT) glUnlockArraysEXT();
  CheckGLError<smallSysUtils::Exception>("UnLockVertexList failed");
}

// Draws one face from the index list: Count indices from position First, as Kind. The indices
// the face names must lie inside the index list (ERangeError), so GL never reads past it; with
// no index list set there are none.
void T3dOpenglContext::DrawFaces(const T3dFace& Face, int32_t Reserved) {
  (void)Reserved;
  static const T3dValueArray noIndices;
  const T3dValueArray& indices = IndexList ? IndexList->GetData() : noIndices;
  const auto size = static_cast<int64_t>(indices.size());
  if (Face.First < 0 || Face.First >= size) throw ERangeError();
  if (Face.Count > size - Face.First) throw ERangeError();
  glDrawElements(PrimitiveMode(Face.Kind), Face.Count, GL_UNSIGNED_INT, &indices[static_cast<size_t>(Face.First)]);
}
