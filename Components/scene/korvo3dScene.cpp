// The scene layer's objects applying themselves to the device.
//
// Sections: reaching a context; maps and materials; meshes; controllers and nodes; lights;
// cameras.
#include "Components/scene/korvo3dScene.h"

#include "Components/core/Korvo3dLists.h"
#include "Components/opengl/newOpenGL.h"
#include "Components/scene/Anim.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

const char* const kNoContext = "no context Assigned";

// The device's primary context, reached through the object's scene context. An object that
// cannot reach one raises "no context Assigned" instead of calling through nothing.
TRef<I3dContext> CurrentContextOf(const Tk3dBase& Object) {
  if (Object.Context == nullptr || !Object.Context->Device) throw Exception(kNoContext);
  TRef<I3dContext> context = Object.Context->Device->GetCurrentContext();
  if (!context) throw Exception(kNoContext);
  return context;
}

// The device's active context, reached through the object's own device.
TRef<I3dContext> ActiveContextOf(const Tk3dBase& Object) {
  if (!Object.Device) throw Exception(kNoContext);
  TRef<I3dContext> context = Object.Device->GetActiveContext();
  if (!context) throw Exception(kNoContext);
  return context;
}

// The texture matrix of engine unit 1..8; none for unit 0.
T3dMatrixKind TextureMatrixOf(uint8_t Unit) {
  if (Unit < 1 || Unit > 8) return mkNone;
  return static_cast<T3dMatrixKind>(mkTexture1 + Unit - 1);
}

// Channels 0..2 of the animation's last evaluation, when its output holds them.
bool TakePosition(const TAnim& Anim, TVector3f& Position) {
  if (Anim.Output.size() < 3) return false;
  Position = {static_cast<float>(Anim.Output[0].Value), static_cast<float>(Anim.Output[1].Value),
              static_cast<float>(Anim.Output[2].Value)};
  return true;
}

// Channels 0..3 (X, Y, Z, W) of the animation's last evaluation as an axis-angle, when its
// output holds them.
bool TakeRotation(const TAnim& Anim, TAxisAngle4f& Rotation) {
  if (Anim.Output.size() < 4) return false;
  const TQuaternion4f q =
      TQuaternion::Make(static_cast<float>(Anim.Output[3].Value), static_cast<float>(Anim.Output[0].Value),
                        static_cast<float>(Anim.Output[1].Value), static_cast<float>(Anim.Output[2].Value));
  Rotation = TQuaternion::ToAxisAngle(q);
  return true;
}

bool HasKeys(const TAnim& Anim) { return Anim.Keys->Count() > 0; }

// GL takes a spot exponent of 0 to 128 and a cutoff of 0 to 90 degrees or exactly 180; a value
// outside (a file's cone under 4 or over 180 degrees) would leave GL_INVALID_VALUE for the next
// checked call to report. Values below the range, NaN among them, take its lower end.
constexpr float kMaxSpotExponent = 128;
constexpr float kMaxSpotCutoff = 90;
constexpr float kNoSpotCutoff = 180;

float SpotExponentInRange(float Exponent) {
  if (!(Exponent >= 0)) return 0;
  return Exponent > kMaxSpotExponent ? kMaxSpotExponent : Exponent;
}

float SpotCutoffInRange(float Cutoff) {
  if (Cutoff == kNoSpotCutoff) return Cutoff;
  if (!(Cutoff >= 0)) return 0;
  return Cutoff > kMaxSpotCutoff ? kMaxSpotCutoff : Cutoff;
}

}  // namespace

uint8_t AllocContextLight(Tk3dSceneContext& Context) {
  for (uint8_t n = 1; n <= 8; ++n) {
    if (!Context.LightUsed[n - 1]) {
      Context.LightUsed[n - 1] = true;
      return n;
    }
  }
  return 0;
}

Tk3dBase::Tk3dBase(Tk3dSceneContext* SceneContext) : Context(SceneContext) {
  if (Context != nullptr) Device = Context->Device;
}

void Tk3dBase::Render(TRef<IInterface> Argument) { (void)Argument; }

// ---------------------------------------------------------------------------------------------
// Maps and materials

// The unit it gets is set to multiply the previous stage by its texture, with no coordinate
// generation and an identity texture matrix. With every unit taken (unit 0) the map is left
// out: a unit operation on unit 0 is a range error, which would fail the whole material.
void Tk3dMap::Action() {
  if (!Texture) return;
  const TRef<I3dContext> context = CurrentContextOf(*this);
  TextureUnit = context->AllocTextureUnit();
  if (TextureUnit == 0) return;
  context->SetTexture(TextureUnit, Texture);
  context->SetRGBMode(TextureUnit, csPrevious, coSrcColor, csTexture, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  const TVector4f noPlane{};
  context->SetCoordGeneration(TextureUnit, tcS, tgNone, noPlane);
  context->SetCoordGeneration(TextureUnit, tcT, tgNone, noPlane);
  context->SetCoordGeneration(TextureUnit, tcR, tgNone, noPlane);
  context->LoadIdentity(TextureMatrixOf(TextureUnit));
}

void Tk3dMap::PreProcess() {
  Tk3dBase::PreProcess();
  Action();
}

void Tk3dMap::Restore() {
  if (!Texture) return;
  const TRef<I3dContext> context = CurrentContextOf(*this);
  if (TextureUnit != 0) context->SetTexture(TextureUnit, nullptr);
  context->FreeTextureUnit(TextureUnit);
}

void Tk3dMaterial::Action() {
  if (Device) ActiveContextOf(*this)->SetMaterial(Material);
  for (int32_t i = 0; i < Maps.Count(); ++i) Maps.Get<Tk3dMap>(i)->Action();
}

void Tk3dMaterial::Restore() {
  for (int32_t i = 0; i < Maps.Count(); ++i) Maps.Get<Tk3dMap>(i)->Restore();
}

// ---------------------------------------------------------------------------------------------
// Meshes

Tk3dObject::Tk3dObject(Tk3dSceneContext* SceneContext) : Tk3dBase(SceneContext), FaceList(new T3dFaceList) {}

// One indexed draw per face (the device draws nothing while no index buffer is selected); the
// GL error is read and dropped afterwards.
void Tk3dObject::Action() {
  if (!Device) return;
  const int32_t count = FaceList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const auto* face = static_cast<const T3dFace*>(FaceList->GetItem(i));
    Device->DrawIndexed(face->Kind, 0, face->Count, face->First, face->Count);
  }
  if (newOpenGL::glGetError) newOpenGL::glGetError();
}

void Tk3dObject::SetFormat(const std::vector<int32_t>& TexDims) {
  constexpr int32_t kFixedSizes[vaTexCoord1] = {3, 3, 1, 4, 4};
  int32_t offset = 0;
  size_t next = 0;
  for (int32_t a = 0; a <= vaAttrib7; ++a) {
    if (!Format.Contains(static_cast<T3dVertexAttribute>(a))) {
      Offsets[a] = -1;
      continue;
    }
    Offsets[a] = offset;
    if (a < vaTexCoord1) {
      offset += kFixedSizes[a];
    } else {
      if (next >= TexDims.size()) throw ERangeError();
      offset = CheckedAdd(offset, TexDims[next++]);
    }
  }
  Stride = offset;
}

// ---------------------------------------------------------------------------------------------
// Controllers and nodes

Tk3dAnimPRS::Tk3dAnimPRS(Tk3dSceneContext* SceneContext)
    : Tk3dBase(SceneContext), PositionAnim(new TAnim), RotationAnim(new TAnim) {}

Tk3dAnimPRS::~Tk3dAnimPRS() {
  delete PositionAnim;
  delete RotationAnim;
}

void Tk3dPRS::BeginDraw() { CurrentContextOf(*this)->PushMatrix(mkModelView); }

// A controller's outputs replace position and rotation; one without rotation channels (a
// position-only controller) leaves the rotation as it is.
void Tk3dPRS::Action() {
  if (Controller != nullptr) {
    TakePosition(*Controller->PositionAnim, Position);
    TakeRotation(*Controller->RotationAnim, Rotation);
  }
  const TRef<I3dContext> context = CurrentContextOf(*this);
  context->TranslateMatrix(mkModelView, Position.X, Position.Y, Position.Z);
  context->RotateMatrix(mkModelView, -Rotation.Angle, Rotation.X, Rotation.Y, Rotation.Z);
}

void Tk3dPRS::PreProcess() {
  Tk3dBase::PreProcess();
  Action();
}

void Tk3dPRS::EndDraw() { CurrentContextOf(*this)->PopMatrix(mkModelView); }

TVector3f Tk3dPRS::GetWorldPosition() {
  TVector3f position = Position;
  if (Controller != nullptr && TakePosition(*Controller->PositionAnim, position)) return position;
  return Position;
}

// ---------------------------------------------------------------------------------------------
// Lights

// A spot light gets the cutoff its reader stored (half the cone angle) and its exponent, each
// brought into GL's range.
void Tk3dLight::Action() {
  if (Context == nullptr) return;
  const uint8_t n = AllocContextLight(*Context);
  if (n == 0 || !Device) return;
  const TRef<I3dContext> context = ActiveContextOf(*this);
  context->SetLightPosition(n, Position);
  context->SetLightColor(n, lcAmbient, Ambient);
  context->SetLightColor(n, lcDiffuse, Diffuse);
  context->SetLightColor(n, lcSpecular, Specular);
  if (IsSpot) {
    context->SetSpotCutoff(n, SpotCutoffInRange(SpotCutoff));
    context->SetSpotExponent(n, SpotExponentInRange(SpotExponent));
    context->SetSpotDirection(n, SpotDirection);
  }
  context->EnableLight(n, true);
}

// ---------------------------------------------------------------------------------------------
// Cameras

Tk3dCamera::Tk3dCamera(Tk3dSceneContext* SceneContext) : Tk3dBase(SceneContext) {}

// The vertical angle is the field of view over the aspect the context last projected with. The
// aspect is a float quotient, so a context of height 0 gives an infinite one, not a trap.
void Tk3dCamera::Action() {
  const TRef<I3dContext> context = CurrentContextOf(*this);
  if (AutoAspect)
    Aspect = static_cast<float>(static_cast<double>(context->GetWidth()) / static_cast<double>(context->GetHeight()));
  context->LoadIdentity(mkProjection);
  context->Perspective(mkProjection, FieldOfView / context->GetAspect(), Aspect, Near, Far);
  context->LoadIdentity(mkModelView);
  if (Controller != nullptr) {
    if (HasKeys(*Controller->PositionAnim)) TakePosition(*Controller->PositionAnim, Position);
    if (HasKeys(*Controller->RotationAnim)) TakeRotation(*Controller->RotationAnim, Rotation);
  }
  if (Target != nullptr) {
    TargetPosition = Target->GetWorldPosition();
    if (newOpenGL::gluLookAt)
      newOpenGL::gluLookAt(Position.X, Position.Y, Position.Z, TargetPosition.X, TargetPosition.Y, TargetPosition.Z,
                           Up.X, Up.Y, Up.Z);
    return;
  }
  context->RotateMatrix(mkModelView, -Rotation.Angle, -Rotation.X, -Rotation.Y, -Rotation.Z);
  context->TranslateMatrix(mkModelView, -Position.X, -Position.Y, -Position.Z);
}

void Tk3dCamera::Render(TRef<IInterface> Argument) {
  Tk3dBase::Render(Argument);
  Action();
}
