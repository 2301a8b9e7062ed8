// The context's texture units (engine units 1..8 are GL units 0..7): activating a unit through
// the cached active unit, binding textures, coordinate generation, the environment colour and
// the colour and alpha combiners, with the plain texture environment where there is no combiner.
#include <cstddef>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

using namespace newOpenGL;

namespace {

// The GL unit of each engine unit; unit 0 has none.
constexpr GLenum GLUnits[] = {0,
                              GL_TEXTURE0_ARB,
                              GL_TEXTURE1_ARB,
                              GL_TEXTURE2_ARB,
                              GL_TEXTURE3_ARB,
                              GL_TEXTURE4_ARB,
                              GL_TEXTURE5_ARB,
                              GL_TEXTURE6_ARB,
                              GL_TEXTURE7_ARB};


// How many units the hardware must have for engine unit n to exist; unit 0 always passes.
constexpr int32_t NeededUnits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

constexpr GLenum KindTargets[] = {0, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D_EXT, GL_TEXTURE_CUBE_MAP_ARB};

constexpr GLenum GenCoords[] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum GenEnables[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
constexpr GLenum GenModes[] = {
    0, GL_SPHERE_MAP, GL_EYE_LINEAR, GL_OBJECT_LINEAR, GL_REFLECTION_MAP_ARB, GL_NORMAL_MAP_ARB};

constexpr GLenum CombineSources[] = {0, GL_TEXTURE, GL_CONSTANT_ARB, GL_PRIMARY_COLOR_ARB, GL_PREVIOUS_ARB};
constexpr GLenum CombineOperands[] = {0, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// cbDecal never reaches this table: it becomes cbReplace first.
constexpr GLenum CombineFuncs[] = {GL_REPLACE,      GL_REPLACE,        GL_MODULATE,
                                   GL_ADD,          GL_ADD_SIGNED_ARB, GL_INTERPOLATE_ARB,
                                   GL_SUBTRACT_ARB, GL_DOT3_RGB_ARB,   GL_DOT3_RGBA_ARB};
// The nearest plain texture environment mode of each function, for drivers without a combiner.
constexpr GLenum PlainModes[] = {GL_REPLACE, GL_DECAL,    GL_MODULATE, GL_ADD,     GL_ADD,
                                 GL_BLEND,   GL_MODULATE, GL_MODULATE, GL_MODULATE};

// The combiner is there when either name of the combine extension is advertised.
bool HasCombiner() {
  return Advertised(extARB_texture_env_combine) ||
         Advertised(extEXT_texture_env_combine);
}

// Whether the hardware has engine unit Unit (units above 8 raise the range error).
bool HasTextureUnit(const T3dOpenglContext& context, uint8_t unit) {
  return CheckedAt(NeededUnits, unit) <= context.Caps.TextureUnits;
}

// Whether GL can be switched to engine unit Unit.
bool CanSelectUnit(const T3dOpenglContext& context, uint8_t unit) {
  return Usable(extARB_multitexture) && HasTextureUnit(context, unit);
}

void SetEnv(GLenum name, GLint value) { glTexEnvi(GL_TEXTURE_ENV, name, value); }

}  // namespace

uint32_t GLTextureUnit(uint8_t Unit) {
  if (Unit == 0) throw ERangeError();
  return CheckedAt(GLUnits, Unit);
}

// Trusts ActiveUnit: when the unit recorded there is asked for, no switch is made. The device's
// coordinate streams keep the record true through UnitActivated.
bool T3dOpenglContext::ActivateUnit(uint8_t Unit) {
  if (Unit == ActiveUnit) return true;
  if (CanSelectUnit(*this, Unit)) {
    glActiveTextureARB(GLTextureUnit(Unit));
    ActiveUnit = Unit;
    return true;
  }
  return false;
}

void T3dOpenglContext::UnitActivated(uint8_t Unit) {
  if (CanSelectUnit(*this, Unit)) ActiveUnit = Unit;
}

// Binds Texture to Unit, leaving only its target enabled there; null switches the unit's last
// target off. An error left by an earlier unchecked call is dropped first.
void T3dOpenglContext::SetTexture(uint8_t Unit, TRef<I3dTexture> Texture) {
  glGetError();
  if (!ActivateUnit(Unit)) return;
  if (!Texture) {
    glDisable(UnitTarget[Unit]);
    return;
  }
  const GLenum target = CheckedAt(KindTargets, Texture->GetKind());
  if (target != UnitTarget[Unit]) glDisable(UnitTarget[Unit]);
  UnitTarget[Unit] = target;
  Texture->Apply();
  CheckGLError<ESetTextureExeption>("setTexture failed");
}

// Switches generation of one texture coordinate of Unit off, or on in Mode; Plane is read by the
// two linear modes only.
void T3dOpenglContext::SetCoordGeneration(uint8_t Unit, T3dTexGenCoord Coord, T3dTexGenMode Mode,
                                          const TVector4f& Plane) {
  if (!ActivateUnit(Unit)) return;
  const GLenum coord = CheckedAt(GenCoords, Coord);
  const GLenum enable = CheckedAt(GenEnables, Coord);
  if (Mode == tgNone) {
    glDisable(enable);
  } else {
    glTexGeni(coord, GL_TEXTURE_GEN_MODE, static_cast<GLint>(CheckedAt(GenModes, Mode)));
    if (Mode == tgEyeLinear) glTexGenfv(coord, GL_EYE_PLANE, &Plane.X);
    if (Mode == tgObjectLinear) glTexGenfv(coord, GL_OBJECT_PLANE, &Plane.X);
    glEnable(enable);
  }
  CheckGLError<ETextureCoordExeption>("setCoordGeneration failed");
}

// The unit's constant colour, which csConstant reads.
void T3dOpenglContext::SetTextureEnvColor(uint8_t Unit, const TColor4f& Color) {
  if (ActivateUnit(Unit)) glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &Color.R);
}

// The unit's colour function. Source 0 is always set; sources 1 and 2 only when given. Without
// the combiner the nearest plain environment mode stands in, and without dot3 the dot3
// functions become a replace.
void T3dOpenglContext::SetRGBMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0,
                                  T3dCombineSource Source1, T3dCombineOperand Operand1, T3dCombineSource Source2,
                                  T3dCombineOperand Operand2, T3dCombineFunc Func, float Scale) {
  if (!ActivateUnit(Unit)) return;
  if (HasCombiner()) {
    if (Func == cbDecal) Func = cbReplace;
    SetEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    SetEnv(GL_SOURCE0_RGB_ARB, CheckedAt(CombineSources, Source0));
    SetEnv(GL_OPERAND0_RGB_ARB, CheckedAt(CombineOperands, Operand0));
    if (Source1 != csNone) {
      SetEnv(GL_SOURCE1_RGB_ARB, CheckedAt(CombineSources, Source1));
      SetEnv(GL_OPERAND1_RGB_ARB, CheckedAt(CombineOperands, Operand1));
    }
    if (Source2 != csNone) {
      SetEnv(GL_SOURCE2_RGB_ARB, CheckedAt(CombineSources, Source2));
      SetEnv(GL_OPERAND2_RGB_ARB, CheckedAt(CombineOperands, Operand2));
    }
    GLenum func = CheckedAt(CombineFuncs, Func);
    if ((Func == cbDot3RGB || Func == cbDot3RGBA) && !Usable(extARB_texture_env_dot3))
      func = GL_REPLACE;
    SetEnv(GL_COMBINE_RGB_ARB, func);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, Scale);
  } else {
    SetEnv(GL_TEXTURE_ENV_MODE, CheckedAt(PlainModes, Func));
  }
  CheckGLError<ESetRGBModeExeption>("SetRGBMode failed");
}

// The unit's alpha function; only with the combiner and a source 0, otherwise the alpha keeps
// what the environment mode gives it.
void T3dOpenglContext::SetAlphaMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0,
                                    T3dCombineSource Source1, T3dCombineOperand Operand1, T3dCombineSource Source2,
                                    T3dCombineOperand Operand2, T3dCombineFunc Func, float Scale) {
  if (!ActivateUnit(Unit)) return;
  if (HasCombiner() && Source0 != csNone) {
    if (Func == cbDecal) Func = cbReplace;
    SetEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    SetEnv(GL_SOURCE0_ALPHA_ARB, CheckedAt(CombineSources, Source0));
    SetEnv(GL_OPERAND0_ALPHA_ARB, CheckedAt(CombineOperands, Operand0));
    if (Source1 != csNone) {
      SetEnv(GL_SOURCE1_ALPHA_ARB, CheckedAt(CombineSources, Source1));
      SetEnv(GL_OPERAND1_ALPHA_ARB, CheckedAt(CombineOperands, Operand1));
    }
    if (Source2 != csNone) {
      SetEnv(GL_SOURCE2_ALPHA_ARB, CheckedAt(CombineSources, Source2));
      SetEnv(GL_OPERAND2_ALPHA_ARB, CheckedAt(CombineOperands, Operand2));
    }
    SetEnv(GL_COMBINE_ALPHA_ARB, CheckedAt(CombineFuncs, Func));
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, Scale);
  }
  CheckGLError<ESetAlphaModeExeption>("SetAlphaMode failed");
}
