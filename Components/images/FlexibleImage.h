// The engine's in-memory picture: one block of Width x Height x Depth pixels of one to four
// channels, each channel one element of one of eight numeric types. It defines the block,
// addresses its elements and offers whole-image operations (flips, clearing, copying).
#pragma once

#include <cstdint>

#include "platform/rtl/Interfaces.h"

// The type of every element of an image.
enum TFlexibleDataType : uint8_t {
  fdtByte,      // unsigned 8-bit
  fdtWord,      // unsigned 16-bit
  fdtCardinal,  // unsigned 32-bit
  fdtShortInt,  // signed 8-bit
  fdtSmallInt,  // signed 16-bit
  fdtInteger,   // signed 32-bit
  fdtSingle,    // 32-bit float
  fdtDouble,    // 64-bit float
};

// The channel layout of every pixel; channel c lies at position c inside its pixel.
enum TFlexibleFormat : uint8_t {
  ffLuminance,       // luminance
  ffLuminanceAlpha,  // luminance, alpha
  ffRGB,             // red, green, blue
  ffRGBA,            // red, green, blue, alpha
};

// Bytes of one element of the type; 0 for a value outside the enumeration.
constexpr uint32_t FlexibleElementSize(TFlexibleDataType dataType) {
  switch (dataType) {
    case fdtByte:
    case fdtShortInt: return 1;
    case fdtWord:
    case fdtSmallInt: return 2;
    case fdtCardinal:
    case fdtInteger:
    case fdtSingle: return 4;
    case fdtDouble: return 8;
  }
  return 0;
}

// Channels of one pixel of the layout; 0 for a value outside the enumeration.
constexpr uint32_t FlexibleChannelCount(TFlexibleFormat format) {
  switch (format) {
    case ffLuminance: return 1;
    case ffLuminanceAlpha: return 2;
    case ffRGB: return 3;
    case ffRGBA: return 4;
  }
  return 0;
}

class TFlexibleImage;

// The image container. The element accessors address element (X, Y, Z, Channel) at index
// ((Z * Height + Y) * Width + X) * Channels + Channel, scaled by their own width; they neither
// convert nor look at the element type, and they do not compare coordinates with the extents.
class IFlexibleImage : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{4ACA3941-5E8B-4203-9015-AA68DD41530C}");

  virtual void FlipVertical() = 0;
  virtual void FlipHorizontal() = 0;
  virtual TFlexibleImage* GetInstance() = 0;
  virtual void* GetData() = 0;
  virtual void SetData(void* Data) = 0;
  virtual TFlexibleDataType GetDataType() = 0;
  virtual void SetDataType(TFlexibleDataType DataType) = 0;
  virtual TFlexibleFormat GetFormat() = 0;
  virtual void SetFormat(TFlexibleFormat Format) = 0;
  virtual uint32_t GetWidth() = 0;
  virtual void SetWidth(uint32_t Width) = 0;
  virtual uint32_t GetHeight() = 0;
  virtual void SetHeight(uint32_t Height) = 0;
  virtual uint32_t GetDepth() = 0;
  virtual void SetDepth(uint32_t Depth) = 0;
  virtual uint8_t GetByte(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetByte(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, uint8_t Value) = 0;
  virtual int8_t GetShortInt(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetShortInt(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, int8_t Value) = 0;
  virtual uint16_t GetWord(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetWord(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, uint16_t Value) = 0;
  virtual int16_t GetSmallInt(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetSmallInt(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, int16_t Value) = 0;
  virtual uint32_t GetCardinal(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetCardinal(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, uint32_t Value) = 0;
  virtual int32_t GetInteger(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetInteger(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, int32_t Value) = 0;
  virtual float GetSingle(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetSingle(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, float Value) = 0;
  virtual double GetDouble(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel) = 0;
  virtual void SetDouble(uint32_t X, uint32_t Y, uint32_t Z, uint8_t Channel, double Value) = 0;
  virtual void Clear() = 0;
  // Holds its own reference to Source for the duration of the call.
  virtual void Assign(TRef<IFlexibleImage> Source) = 0;
  virtual void Init(void* Data, uint32_t Width, uint32_t Height, uint32_t Depth, TFlexibleDataType DataType,
                    TFlexibleFormat Format) = 0;
};

// The container. It either owns its element block (allocated by Init, released by the next Init
// and by destruction) or borrows one handed to Init, which it never releases.
class TFlexibleImage : public TInterfaced<IFlexibleImage> {
 public:
  // An empty image: not owned, fdtByte, ffLuminance, all extents 0, no block.
  TFlexibleImage() = default;
  ~TFlexibleImage() override;

  void FlipVertical() override;
  void FlipHorizontal() override;
  TFlexibleImage* GetInstance() override { return this; }
  void* GetData() override { return Data; }
  void SetData(void* data) override { Data = data; }
  TFlexibleDataType GetDataType() override { return DataType; }
  void SetDataType(TFlexibleDataType dataType) override { DataType = dataType; }
  TFlexibleFormat GetFormat() override { return Format; }
  void SetFormat(TFlexibleFormat format) override;
  uint32_t GetWidth() override { return Width; }
  void SetWidth(uint32_t width) override;
  uint32_t GetHeight() override { return Height; }
  void SetHeight(uint32_t height) override;
  uint32_t GetDepth() override { return Depth; }
  void SetDepth(uint32_t depth) override;
  uint8_t GetByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint8_t value) override;
  int8_t GetShortInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetShortInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int8_t value) override;
  uint16_t GetWord(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetWord(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint16_t value) override;
  int16_t GetSmallInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetSmallInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int16_t value) override;
  uint32_t GetCardinal(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetCardinal(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint32_t value) override;
  int32_t GetInteger(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetInteger(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int32_t value) override;
  float GetSingle(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetSingle(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, float value) override;
  double GetDouble(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) override;
  void SetDouble(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, double value) override;
  void Clear() override;
  void Assign(TRef<IFlexibleImage> source) override;
  void Init(void* data, uint32_t width, uint32_t height, uint32_t depth, TFlexibleDataType dataType,
            TFlexibleFormat format) override;

  // Bytes of the block the description asks for: Width x Height x Depth x channels x element
  // size, overflow-checked in 32 bits.
  uint32_t GetDataSize();

 protected:
  // The element index of (X, Y, Z, Channel), overflow-checked in 32 bits, not bounds-checked.
  uint32_t ElementIndex(uint32_t x, uint32_t y, uint32_t z, uint8_t channel);
  // Raises the integer-overflow error unless every extent is at least 1, as the whole-image
  // operations do on an image that was never defined.
  void CheckDefined();

  bool Owned = false;
  TFlexibleDataType DataType = fdtByte;
  TFlexibleFormat Format = ffLuminance;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Depth = 0;
  uint32_t Channels = 0;
  void* Data = nullptr;

 private:
  template <class T>
  T ReadElement(uint32_t x, uint32_t y, uint32_t z, uint8_t channel);
  template <class T>
  void WriteElement(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, T value);
  // Mirrors the block: pixel (X, Y, Z) moves to (mirrorX ? Width-1-X : X, mirrorY ? Height-1-Y : Y, Z).
  void Flip(bool mirrorX, bool mirrorY);
  void ReleaseBlock();
};
