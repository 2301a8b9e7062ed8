// Pixel format records from driver descriptions, the OpenGL driver's list and the stable
// top-down merge sort with its nine keys.
#include "Components/opengl/Korvo3dPixelformats.h"

#include <memory>

#include "Components/opengl/newOpenGL.h"

namespace {

// More first: 0 when equal, 1 when B's count is greater, -1 when A's is.
int32_t CompareCounts(int32_t a, int32_t b) {
  if (a == b) return 0;
  return b > a ? 1 : -1;
}

// The set flag first: B's flag minus A's.
int32_t CompareFlags(bool a, bool b) { return (b ? 1 : 0) - (a ? 1 : 0); }

}  // namespace

void T3dOpenglPixelformat::SetFromDescriptor(const PIXELFORMATDESCRIPTOR& Descriptor) {
  const DWORD flags = Descriptor.dwFlags;
  Stereo = (flags & PFD_STEREO) != 0;
  DrawToWindow = (flags & PFD_DRAW_TO_WINDOW) != 0;
  DrawToBitmap = (flags & PFD_DRAW_TO_BITMAP) != 0;
  DoubleBuffer = (flags & PFD_DOUBLEBUFFER) != 0;
  Accelerated = (flags & (PFD_GENERIC_ACCELERATED | PFD_GENERIC_FORMAT)) == 0;
  AlphaBits = Descriptor.cAlphaBits;
  ColorBits = Descriptor.cColorBits;
  StencilBits = Descriptor.cStencilBits;
  DepthBits = Descriptor.cDepthBits;
}

// The items belong to the list; they leave with it.
T3dPixelformats::~T3dPixelformats() {
  for (int32_t i = 0; i < Count(); ++i) delete GetItem(i);
  Clear();
}

void T3dPixelformats::Update(HDC DC) { (void)DC; }

void T3dPixelformats::Sort(const std::vector<T3dPixelformatCriterion>& Codes) {
  if (Count() == 0) return;
  for (T3dPixelformatCriterion code : Codes) {
    switch (code) {
      case pcColorBits: SortBy(&T3dPixelformats::CompareColorBits); break;
      case pcDepthBits: SortBy(&T3dPixelformats::CompareDepthBits); break;
      case pcDoubleBuffer: SortBy(&T3dPixelformats::CompareDoubleBuffer); break;
      case pcStereo: SortBy(&T3dPixelformats::CompareStereo); break;
      case pcMono: SortBy(&T3dPixelformats::CompareMono); break;
      case pcAccelerated: SortBy(&T3dPixelformats::CompareAccelerated); break;
      case pcNotAccelerated: SortBy(&T3dPixelformats::CompareNotAccelerated); break;
      case pcStencilBits: SortBy(&T3dPixelformats::CompareStencilBits); break;
      case pcAlphaBits: SortBy(&T3dPixelformats::CompareAlphaBits); break;
      default: break;  // an unknown code: no pass
    }
  }
}

// The scratch list holds one null entry per item while the pass runs.
void T3dPixelformats::SortBy(TCompare Compare) {
  auto scratch = std::make_unique<smallClasses::TList>();
  scratch->SetCount(Count());
  scratch_ = scratch.get();
  compare_ = Compare;
  MergeSort(*this, 0, Count() - 1);
  scratch_ = nullptr;
}

// Both halves are sorted, copied into the scratch list and merged back; on a tie the left item
// goes first, so every pass is stable. A range of one item or none is already sorted.
void T3dPixelformats::MergeSort(smallClasses::TList& List, int32_t Lo, int32_t Hi) {
  if (Lo >= Hi) return;
  const int32_t mid = (Lo + Hi) / 2;
  MergeSort(List, Lo, mid);
  MergeSort(List, mid + 1, Hi);

  for (int32_t i = Lo; i <= Hi; ++i) scratch_->Put(i - Lo, List.Get(i));
  int32_t left = 0;
  const int32_t leftEnd = mid - Lo;
  int32_t right = mid - Lo + 1;
  const int32_t rightEnd = Hi - Lo;
  for (int32_t k = 0; k <= Hi - Lo; ++k) {
    void* next;
    if (right > rightEnd) {
      next = scratch_->Get(left++);
    } else if (left > leftEnd) {
      next = scratch_->Get(right++);
    } else if ((this->*compare_)(static_cast<const T3dPixelformat*>(scratch_->Get(left)),
                                 static_cast<const T3dPixelformat*>(scratch_->Get(right))) > 0) {
      next = scratch_->Get(right++);
    } else {
      next = scratch_->Get(left++);
    }
    List.Put(Lo + k, next);
  }
}

int32_t T3dPixelformats::CompareColorBits(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareCounts(A->ColorBits, B->ColorBits);
}
int32_t T3dPixelformats::CompareDepthBits(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareCounts(A->DepthBits, B->DepthBits);
}
int32_t T3dPixelformats::CompareDoubleBuffer(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareFlags(A->DoubleBuffer, B->DoubleBuffer);
}
int32_t T3dPixelformats::CompareStereo(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareFlags(A->Stereo, B->Stereo);
}
int32_t T3dPixelformats::CompareMono(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareFlags(!A->Stereo, !B->Stereo);
}
int32_t T3dPixelformats::CompareAccelerated(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareFlags(A->Accelerated, B->Accelerated);
}
int32_t T3dPixelformats::CompareNotAccelerated(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareFlags(!A->Accelerated, !B->Accelerated);
}
int32_t T3dPixelformats::CompareStencilBits(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareCounts(A->StencilBits, B->StencilBits);
}
int32_t T3dPixelformats::CompareAlphaBits(const T3dPixelformat* A, const T3dPixelformat* B) const {
  return CompareCounts(A->AlphaBits, B->AlphaBits);
}

// Every format the driver describes is listed, whether it can draw to a window or not. A count
// query that fails (or a binding without wglDescribePixelFormat) leaves the list empty.
void T3dOpenglPixelformats::Update(HDC DC) {
  T3dPixelformats::Update(DC);
  newOpenGL::InitOpenGL();
  if (newOpenGL::wglDescribePixelFormat == nullptr) return;
  const int32_t count = newOpenGL::wglDescribePixelFormat(DC, 0, 0, nullptr);
  for (int32_t index = 1; index <= count; ++index) {
    PIXELFORMATDESCRIPTOR descriptor = {};
    newOpenGL::wglDescribePixelFormat(DC, index, sizeof(descriptor), &descriptor);
    auto format = std::make_unique<T3dOpenglPixelformat>();
    format->SetFromDescriptor(descriptor);
    format->Index = index;
    Add(format.get());
    (void)format.release();
  }
}
