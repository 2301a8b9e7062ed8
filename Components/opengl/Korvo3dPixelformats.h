// The pixel formats a device context offers: one record per format as the driver describes it,
// the list the OpenGL driver fills, and its stable sort by the qualities a context asks for.
// The device builds the list once; each window context sorts it again and takes item 0.
#pragma once

#include <cstdint>
#include <vector>

#include "Components/core/smallClasses.h"
#include "platform/win/Handles.h"
#include "platform/win/PixelFormatDescriptor.h"

// One pixel format of a device context.
class T3dPixelformat : public TObject {
 public:
  bool Stereo = false;        // left and right buffers
  bool DrawToWindow = false;  // can draw to a window
  bool DrawToBitmap = false;  // can draw to a memory bitmap
  bool DoubleBuffer = false;
  bool Accelerated = false;   // the driver's own format: neither generic nor generic accelerated
  int32_t AlphaBits = 0;
  int32_t ColorBits = 0;
  int32_t StencilBits = 0;
  int32_t Index = 0;          // 1-based, as SetPixelFormat and wglDescribePixelFormat take it
  int32_t DepthBits = 0;
};

// A pixel format read from an OpenGL driver's description.
class T3dOpenglPixelformat : public T3dPixelformat {
 public:
  // Every field but Index from the description.
  void SetFromDescriptor(const PIXELFORMATDESCRIPTOR& Descriptor);
};

// A sort key of the pixel format list; any other code sorts nothing.
enum T3dPixelformatCriterion : uint8_t {
  pcColorBits = 0,
  pcDepthBits = 1,
  pcDoubleBuffer = 2,
  pcStereo = 3,
  pcMono = 4,
  pcAccelerated = 5,
  pcNotAccelerated = 6,
  pcStencilBits = 7,
  pcAlphaBits = 8,
};

// The list of pixel formats. It owns its items for its whole life and frees them with itself.
class T3dPixelformats : public smallClasses::TList {
 public:
  // A sort key: greater than zero when B (from the right run) must come before A (from the left).
  using TCompare = int32_t (T3dPixelformats::*)(const T3dPixelformat* A, const T3dPixelformat* B) const;

  T3dPixelformats() = default;
  ~T3dPixelformats() override;

  // Fills the list from a device context; nothing here.
  virtual void Update(HDC DC);

  T3dPixelformat* GetItem(int32_t Index) const { return static_cast<T3dPixelformat*>(Get(Index)); }

  // One stable pass per code, in array order: the last code is the most significant key.
  void Sort(const std::vector<T3dPixelformatCriterion>& Codes);
  // One stable merge sort of the whole list by Compare.
  void SortBy(TCompare Compare);
  // Sorts items Lo..Hi of List with the current compare operation, top-down.
  void MergeSort(smallClasses::TList& List, int32_t Lo, int32_t Hi);

  int32_t CompareColorBits(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareDepthBits(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareDoubleBuffer(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareStereo(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareMono(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareAccelerated(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareNotAccelerated(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareStencilBits(const T3dPixelformat* A, const T3dPixelformat* B) const;
  int32_t CompareAlphaBits(const T3dPixelformat* A, const T3dPixelformat* B) const;

 private:
  smallClasses::TList* scratch_ = nullptr;  // exists only during one SortBy
  TCompare compare_ = nullptr;              // the compare operation of the current pass
};

// The pixel formats the OpenGL driver offers on a device context.
class T3dOpenglPixelformats : public T3dPixelformats {
 public:
  // Loads the OpenGL binding and appends one item per driver pixel format of DC, in index order.
  void Update(HDC DC) override;
};
