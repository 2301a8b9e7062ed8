// The OpenGL renderer's own interfaces, used between its classes only: the device hands its
// pixel-format list and display-mode changer to contexts during their set-up; a context shows
// its WGL handles; a texture its GL name and upload; a vertex program its GL name.
#pragma once

#include <cstdint>

#include "platform/rtl/Interfaces.h"
#include "platform/win/Handles.h"

class T3dOpenglPixelformats;
class TResChange;

class I3dOpenglDevice : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{C6AD3552-FE71-4AD5-8180-A6B5A8BCD7E3}");

  // The device's pixel-format list, made and filled from DC on the first call; later DCs are
  // ignored. The device owns it.
  virtual T3dOpenglPixelformats* GetPixelformats(HDC DC) = 0;
  // The device's display-mode changer on the first call, null on every later one.
  virtual TResChange* GetResChange() = 0;
};

class I3dOpenglContext : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{A82E5175-C314-4322-824F-87F7D0C3A2F5}");

  virtual HGLRC GetRC() = 0;
  virtual void SetRC(HGLRC RC) = 0;
  virtual HDC GetDC() = 0;
  // The off-screen buffer; none (0) for a window context.
  virtual HPBUFFERARB GetPbuffer() = 0;
  virtual int32_t GetPixelformatIndex() = 0;
  virtual void SetPixelformatIndex(int32_t Index) = 0;
};

class I3dOpenglTexture : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{ADE7A6F2-EA23-461F-BE9B-9545ECC4AE81}");

  virtual uint32_t GetTextureName() = 0;
  virtual void SetTextureName(uint32_t Name) = 0;
  // Sets the texture parameters and uploads the images to the texture bound now.
  virtual void Upload() = 0;
};

class I3dOpenglVertexProgram : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{9F7FCF52-4343-43F2-8826-CF1742EC6D5A}");

  virtual uint32_t GetProgramId() = 0;
};
