// The NV vertex program (one GL program object and the 96 program parameters it sends to the
// driver whenever the device binds it) and the storage area (a rectangle of the frame buffer
// saved into a WGL buffer region and restored later). The device hands both out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Components/core/Korvo3dBase.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"
#include "platform/win/Handles.h"

// One program parameter register c[n]: a constant vector or a tracked matrix.
struct T3dVertexProgramSlot {
  bool Used;                    // sent by Apply; once set never cleared
  uint8_t Kind;                 // 0 constant vector, 1 tracked matrix
  T3dMatrixKind MatrixKind;     // the tracked matrix (Kind 1)
  T3dTrackTransform Transform;  // how the tracked matrix is handed over (Kind 1)
  float X, Y, Z, W;             // the constant vector (Kind 0)
};
static_assert(sizeof(T3dVertexProgramSlot) == 20);

constexpr int32_t VertexProgramSlotCount = 96;

class T3dOpenglVertexProgram : public TInterfaced<I3dOpenglVertexProgram, I3dVertexProgram> {
 public:
  ~T3dOpenglVertexProgram() override;

  // Translates Text to the debugger output; nothing is loaded, so the answer is false.
  bool LoadFromText(const std::string& Text) override;
  // Loads Length bytes of program text into the program object.
  bool LoadProgram(const void* Data, int32_t Length) override;
  // Loads the program text of an asset (data pack, disk or resource by the load mode).
  bool LoadFromFile(const std::string& FileName) override;
  // Sends every used slot, in register order, to the driver.
  void Apply() override;
  void SetTrackMatrix(int32_t Slot, T3dMatrixKind Matrix, T3dTrackTransform Transform) override;
  void SetConstant(int32_t Slot, const TVector4f& Value) override;
  void SetConstant4(int32_t Slot, float X, float Y, float Z, float W) override;

  // I3dOpenglVertexProgram
  uint32_t GetProgramId() override { return ProgramId; }

  uint32_t ProgramId = 0;  // given by the device from glGenProgramsNV
  T3dVertexProgramSlot Slots[VertexProgramSlotCount] = {};
};

class T3dOpenglStoreageArea : public TInterfaced<I3dStoreageArea> {
 public:
  T3dOpenglStoreageArea(HANDLE ARegion, TRef<I3dDevice> ADevice) : Region(ARegion), Device(std::move(ADevice)) {}
  ~T3dOpenglStoreageArea() override;

  bool SaveBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height) override;
  bool RestoreBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t XSrc, int32_t YSrc) override;
  // The whole of the device's active context.
  bool SaveAll() override;
  bool RestoreAll() override;

  HANDLE Region;           // from wglCreateBufferRegionARB
  TRef<I3dDevice> Device;  // finds the active context; kept alive by the area
};
