// Render to texture: the wrap part sends everything drawn after it in the frame into a
// 1024 x 512 off-screen buffer; the unwrap part, last in the frame, copies that buffer into the
// render texture, returns to the window and draws the texture over the whole window through a
// 100 x 100 grid. With NV texture shaders the lookup is displaced by a noise texture during
// three short shock waves; without them the texture is drawn as it is.
#pragma once

#include <cstdint>

#include "Components/demo/demo3d.h"

// The render texture is Textures[0]: made by the wrap part, read by both, released when the
// program ends.
extern TRef<I3dTexture> Textures[1];
// The 2 x 2 offset-texture matrix handed to the texture shader; rewritten by every unwrap draw.
extern float OffsetMatrix[4];
// Shock start times (seconds of LocalTime) and phase speeds (radians per second). The last
// entries are stop values the show never reaches.
extern const float ShockTimes[4];
extern const float ShockSpeeds[4];

class TTxWrap : public TDemoPart {
 public:
  // Makes the off-screen context, which shares textures with the window context, and the render
  // texture sourced from it. The window context stays the current one.
  void Init() override;
  // Makes the off-screen context active, clears it and gives it the window context's matrices.
  void Draw(bool First) override;
};

class TTxunWrap : public TDemoPart {
 public:
  // Builds the noise image from the next 32768 random values, its offset texture where the
  // context has NV texture shaders, and the full-window grid.
  void Init() override;
  // Copies the off-screen buffer into the render texture, returns to the window context and
  // draws the texture over the whole window.
  void Draw(bool First) override;

  // Steps the shock state for LocalTime L and sets Amplitude. An index outside the shock tables
  // is a range error.
  void UpdateShock(double L);

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dImage> NoiseImage;
  TRef<I3dTexture> OffsetTexture;
  float Amplitude = 0;
  bool ShockActive = false;
  int32_t ShockIndex = 0;
};
