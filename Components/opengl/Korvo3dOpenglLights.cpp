// The context's fixed-function lighting, materials and user clip planes: lights 1..8 are GL's
// GL_LIGHT0..7 and planes 1..6 its GL_CLIP_PLANE0..5. Only a material record checks the GL
// error, and only a clip plane given in eye space touches the matrices.
#include <cstddef>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

using namespace newOpenGL;

namespace {

constexpr GLenum Lights[] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};
constexpr GLenum Planes[] = {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2,
                             GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5};
constexpr GLenum Faces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
constexpr GLenum ColorParams[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};

// The GL light of light number n (1..8); 0 and numbers above 8 raise the range error.
GLenum GLLight(uint8_t light) {
  if (light == 0) throw ERangeError();
  return CheckedAt(Lights, light - 1u);
}

// The GL plane of clip plane number n (1..6); 0 and numbers above 6 raise the range error.
GLenum GLPlane(uint8_t plane) {
  if (plane == 0) throw ERangeError();
  return CheckedAt(Planes, plane - 1u);
}

void Switch(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

const GLfloat* Floats(const TColor4f& color) { return &color.R; }

}  // namespace

// Sets every colour and the shininess of the record's faces; the one operation here that checks
// the GL error, with the engine's base class and no text of its own.
void T3dOpenglContext::SetMaterial(const T3dMaterial& Material) {
  const GLenum face = CheckedAt(Faces, Material.Face);
  glMaterialfv(face, GL_AMBIENT, Floats(Material.Ambient));
  glMaterialfv(face, GL_DIFFUSE, Floats(Material.Diffuse));
  glMaterialfv(face, GL_SPECULAR, Floats(Material.Specular));
  glMaterialfv(face, GL_EMISSION, Floats(Material.Emission));
  glMaterialf(face, GL_SHININESS, Material.Shininess);
  CheckGLError<smallSysUtils::Exception>("");
}

void T3dOpenglContext::SetMaterialColors(T3dMaterialFace Face, const TColor4f& Ambient, const TColor4f& Diffuse,
                                         const TColor4f& Specular, const TColor4f& Emission, float Shininess) {
  const GLenum face = CheckedAt(Faces, Face);
  glMaterialfv(face, GL_AMBIENT, Floats(Ambient));
  glMaterialfv(face, GL_DIFFUSE, Floats(Diffuse));
  glMaterialfv(face, GL_SPECULAR, Floats(Specular));
  glMaterialfv(face, GL_EMISSION, Floats(Emission));
  glMaterialf(face, GL_SHININESS, Shininess);
}

void T3dOpenglContext::SetMaterialColor(T3dMaterialFace Face, T3dColorParam Param, const TColor4f& Color) {
  glMaterialfv(CheckedAt(Faces, Face), CheckedAt(ColorParams, Param), Floats(Color));
}

void T3dOpenglContext::SetMaterialShininess(T3dMaterialFace Face, float Shininess) {
  glMaterialf(CheckedAt(Faces, Face), GL_SHININESS, Shininess);
}

void T3dOpenglContext::EnableClipPlane(uint8_t Plane, bool On) { Switch(GLPlane(Plane), On); }

void T3dOpenglContext::SetClipPlane(uint8_t Plane, bool EyeSpace, float A, float B, float C, float D) {
  const double equation[4] = {A, B, C, D};
  SetClipPlaneD(Plane, EyeSpace, equation);
}

// Sets a clip plane in the coordinates of the current model-view matrix, or in eye coordinates
// when EyeSpace is set (the model-view matrix is then identity for the call, and restored).
void T3dOpenglContext::SetClipPlaneD(uint8_t Plane, bool EyeSpace, const double (&Equation)[4]) {
  const GLenum plane = GLPlane(Plane);
  if (EyeSpace) {
    PushMatrix(mkModelView);
    LoadIdentity(mkModelView);
  }
  glClipPlane(plane, Equation);
  if (EyeSpace) PopMatrix(mkModelView);
}

void T3dOpenglContext::SetLighting(bool On) { Switch(GL_LIGHTING, On); }

void T3dOpenglContext::EnableLight(uint8_t Light, bool On) { Switch(GLLight(Light), On); }

void T3dOpenglContext::SetLightColor(uint8_t Light, T3dColorParam Param, const TColor4f& Color) {
  glLightfv(GLLight(Light), CheckedAt(ColorParams, Param), Floats(Color));
}

void T3dOpenglContext::SetLightPosition(uint8_t Light, const TVector4f& Position) {
  glLightfv(GLLight(Light), GL_POSITION, &Position.X);
}

void T3dOpenglContext::SetSpotCutoff(uint8_t Light, float Angle) { glLightf(GLLight(Light), GL_SPOT_CUTOFF, Angle); }

void T3dOpenglContext::SetSpotExponent(uint8_t Light, float Exponent) {
  glLightf(GLLight(Light), GL_SPOT_EXPONENT, Exponent);
}

void T3dOpenglContext::SetSpotDirection(uint8_t Light, const TVector3f& Direction) {
  glLightfv(GLLight(Light), GL_SPOT_DIRECTION, &Direction.X);
}

void T3dOpenglContext::SetAmbientLight(const TColor4f& Color) { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Floats(Color)); }

void T3dOpenglContext::SetLocalViewer(bool On) { glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, On ? 1 : 0); }

// Specular light added after texturing, where the driver can; elsewhere nothing changes.
void T3dOpenglContext::SetSeparateSpecular(bool On) {
  if (!Usable(extEXT_separate_specular_color)) return;
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT,
                static_cast<GLint>(On ? GL_SEPARATE_SPECULAR_COLOR_EXT : GL_SINGLE_COLOR_EXT));
}
