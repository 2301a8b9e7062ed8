// The format list: registration in the pack's order and the search by content.
#include "platform/graphics/GraphicFormats.h"

#include "platform/graphics/Targa.h"

TFileFormatList::TFileFormatList() { RegisterFileFormat(TTargaGraphic::Class); }

void TFileFormatList::RegisterFileFormat(const TGraphicExGraphicClass& graphicClass) {
  classes_.push_back(&graphicClass);
}

// Every test starts where the caller's data starts, and the caller gets its position back
// even when a test raises.
const TGraphicExGraphicClass* TFileFormatList::GraphicFromContent(TStream& stream) const {
  const int32_t start = stream.GetPosition();
  const TGraphicExGraphicClass* found = nullptr;
  try {
    for (const TGraphicExGraphicClass* graphicClass : classes_) {
      stream.SetPosition(start);
      if (graphicClass->CanLoad(stream)) {
        found = graphicClass;
        break;
      }
    }
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  stream.SetPosition(start);
  return found;
}

TFileFormatList& FileFormatList() {
  static TFileFormatList list;
  return list;
}
