// The render-to-texture wrap and unwrap parts.
#include "show/Parts/RenderToTexture.h"

#include <cmath>
#include <numbers>

#include "Components/core/Korvo3dLists.h"
#include "Components/images/TextureImage.h"
#include "Components/opengl/newOpenGL.h"
#include "Components/scene/korvo3dCreators.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Numbers.h"

TRef<I3dTexture> Textures[1];
float OffsetMatrix[4] = {0, 0, 0, 0};
const float ShockTimes[4] = {6.8f, 40.0f, 56.0f, 10000.0f};
const float ShockSpeeds[4] = {3.0f, 3.0f, 2.0f, 10000.0f};

namespace {

constexpr int32_t kBufferWidth = 1024;
constexpr int32_t kBufferHeight = 512;
constexpr uint32_t kNoiseSize = 128;
constexpr int32_t kGridCells = 100;
// A shock ends once its phase passes a little short of a full turn.
constexpr long double kShockPhaseEnd = 6.28L;
constexpr long double kShockHalfAmplitude = 0.02L;

// The grid over the whole viewport: a unit square in an orthographic view of the unit square.
void FillViewport(I3dContext& context) {
  context.LoadIdentity(mkProjection);
  context.Ortho(mkProjection, -0.5f, 0.5f, 0.5f, -0.5f, -1.0f, 1.0f);
  context.LoadIdentity(mkModelView);
}

}  // namespace

void TTxWrap::Init() {
  TDemoPart::Init();
  const TRef<I3dContext> window = Device->GetActiveContext();
  TRef<I3dContext> offscreen;
  Device->CreateWindowContext(0, kBufferWidth, kBufferHeight, 0, ctPbuffer, offscreen);
  // A new buffer context starts with GL's defaults, where a window context has its depth test
  // on and back faces culled; the parts drawn into it expect the window's state.
  offscreen->MakeCurrent();
  newOpenGL::glEnable(GL_DEPTH_TEST);
  newOpenGL::glEnable(GL_CULL_FACE);
  // Making the buffer's context left it current: the parts set up after this one, and the first
  // frame, belong to the window.
  window->MakeCurrent();
  Device->CreateContextTexture(offscreen, tfRGBA, tk2D, Textures[0]);
  Textures[0]->SetFilter(true);
  Textures[0]->SetWrap(wmRepeat);
  Textures[0]->Load();
}

void TTxWrap::Draw(bool First) {
  TDemoPart::Draw(First);
  // The camera part has just set the window context's matrices.
  const TRef<I3dContext> window = Device->GetActiveContext();
  TMatrix4f projection{};
  TMatrix4f modelView{};
  window->GetMatrix(mkProjection, projection);
  window->GetMatrix(mkModelView, modelView);
  Device->PushContext(Textures[0]->GetSourceContext(0));
  const TRef<I3dContext> offscreen = Device->GetActiveContext();
  offscreen->Clear(T3dClearBuffers{clColor, clDepth, clStencil});
  offscreen->LoadMatrix(mkProjection, projection);
  offscreen->LoadMatrix(mkModelView, modelView);
}

void TTxunWrap::Init() {
  TDemoPart::Init();
  NoiseImage = TRef<I3dImage>(new T3dImage);
  NoiseImage->Init(nullptr, kNoiseSize, kNoiseSize, 1, fdtSingle, ffLuminanceAlpha);
  // Column by column, both channels of a texel before the next.
  for (uint32_t x = 0; x < NoiseImage->GetWidth(); ++x)
    for (uint32_t y = 0; y < NoiseImage->GetHeight(); ++y) {
      NoiseImage->SetSingle(x, y, 0, 0, static_cast<float>(Random() - 0.5));
      NoiseImage->SetSingle(x, y, 0, 1, static_cast<float>(Random() - 0.5));
    }
  if (Device->GetActiveContext()->GetCaps().TextureShaderNV) {
    Device->CreateImageTexture(NoiseImage, OffsetTexture);
    OffsetTexture->SetFormat(tfDSDT);
    OffsetTexture->SetFilter(true);
    OffsetTexture->SetWrap(wmClamp);
    OffsetTexture->Load();
  }
  Device->CreateObjectBuffer(0, ObjectBuffer);
  FaceList = TRef<I3dFaceList>(new T3dFaceList);
  TGeomStuff::CreateGrid(Device, T3dVertexFormat{vaPosition, vaTexCoord1}, {3, 2}, ObjectBuffer, FaceList, 1.0f,
                         1.0f, kGridCells, kGridCells);
  ObjectBuffer->UpdateBuffers();
}

// A shock starts in the one frame whose LocalTime first passes its start time, runs its
// amplitude from 0 up to twice the half amplitude and back over one turn of its phase, and
// ends with the next shock waiting.
void TTxunWrap::UpdateShock(double L) {
  const long double start = CheckedAt(ShockTimes, static_cast<size_t>(ShockIndex));
  const long double speed = CheckedAt(ShockSpeeds, static_cast<size_t>(ShockIndex));
  const long double time = L;
  if (start < time && time - Timing->GetFrameTime() <= start) ShockActive = true;
  const long double phase = (time - start) * speed;
  if (ShockActive)
    Amplitude = static_cast<float>(std::cos(phase + std::numbers::pi_v<long double>) * kShockHalfAmplitude +
                                   kShockHalfAmplitude);
  if (ShockActive && phase > kShockPhaseEnd) {
    ShockActive = false;
    ShockIndex = CheckedAdd(ShockIndex, 1);
  }
  if (!ShockActive) Amplitude = 0;
}

void TTxunWrap::Draw(bool First) {
  TDemoPart::Draw(First);
  const double L = LocalTime;
  // The off-screen context is still current: its buffer is what gets copied.
  Textures[0]->Update();
  Device->PopContext();
  const TRef<I3dContext> context = Device->GetActiveContext();
  context->PushMatrix(mkModelView);
  context->PushMatrix(mkProjection);
  // Both texture units take the grid's coordinates.
  Device->SetObjectBuffer(ObjectBuffer);
  Device->SetVertexStream(0, vaPosition);
  Device->SetVertexStream(1, vaTexCoord1);
  Device->SetVertexStream(1, vaTexCoord2);
  Device->SelectIndexBuffer(0);

  UpdateShock(L);
  const long double along = std::sin(static_cast<long double>(L)) * Amplitude;
  const long double across = std::cos(static_cast<long double>(L)) * Amplitude;
  OffsetMatrix[0] = static_cast<float>(along);
  OffsetMatrix[1] = static_cast<float>(across);
  OffsetMatrix[2] = static_cast<float>(along);
  OffsetMatrix[3] = static_cast<float>(across);

  if (context->GetCaps().TextureShaderNV) {
    using namespace newOpenGL;
    // Unit 1 reads the noise; unit 2 looks the render texture up displaced by it.
    context->SetTexture(1, OffsetTexture);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, GL_TEXTURE_2D);
    context->SetTexture(2, Textures[0]);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, GL_OFFSET_TEXTURE_2D_NV);
    glTexEnvi(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0_ARB);
    glTexEnvfv(GL_TEXTURE_SHADER_NV, GL_OFFSET_TEXTURE_MATRIX_NV, OffsetMatrix);
    glEnable(GL_TEXTURE_SHADER_NV);
    FillViewport(*context);
    Device->DrawFaceList(FaceList);
    glDisable(GL_TEXTURE_SHADER_NV);
    context->SetTexture(1, TRef<I3dTexture>());
    context->SetTexture(2, TRef<I3dTexture>());
  } else {
    context->SetTexture(1, Textures[0]);
    context->SetRGBMode(1, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
    FillViewport(*context);
    Device->DrawFaceList(FaceList);
    context->SetTexture(1, TRef<I3dTexture>());
  }

  Device->SetVertexStream(-1, vaPosition);
  Device->SetVertexStream(-1, vaTexCoord1);
  Device->SetVertexStream(-1, vaTexCoord2);
  context->PopMatrix(mkProjection);
  context->PopMatrix(mkModelView);
}
