// The format list: the TGA reader is found by content, JPEG and short data find nothing, the
// classes are asked in their order of registration, and the stream is left where it was.
#include "platform/graphics/GraphicFormats.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Targa.h"
#include "tests/support/Pictures.h"

namespace {

struct TBytesStream : TMemoryStream {
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
};

TEST(FileFormatList, FindsTheReaderByContent) {
  TBytesStream tga(TTgaHeader{.Width = 1, .Height = 1}.Bytes() + "rgb");
  EXPECT_EQ(FileFormatList().GraphicFromContent(tga), &TTargaGraphic::Class);
  EXPECT_STREQ(TTargaGraphic::Class.ClassName, "TTargaGraphic");
  const auto graphic = TTargaGraphic::Class.Create();
  EXPECT_NE(dynamic_cast<TTargaGraphic*>(graphic.get()), nullptr);

  std::vector<uint8_t> grey(64, 128);
  TBytesStream jpeg(CompressJpeg(8, 8, grey, 1, false));
  EXPECT_EQ(FileFormatList().GraphicFromContent(jpeg), nullptr);
  TBytesStream shortData("k3dT");
  EXPECT_EQ(FileFormatList().GraphicFromContent(shortData), nullptr);
}

// Two test classes after the TGA reader: one accepts everything that starts with "Z", the other
// everything, but moves the stream and raises on "!".
bool StartsWithZ(TStream& stream) {
  char c = 0;
  return stream.Read(&c, 1) == 1 && c == 'Z';
}
bool Everything(TStream& stream) {
  char c = 0;
  stream.Read(&c, 1);
  if (c == '!') throw EInvalidGraphic("raised by a content test");
  return true;
}
std::unique_ptr<TGraphicExGraphic> CreateNothing() { return nullptr; }
const TGraphicExGraphicClass ZClass = {"Z", &StartsWithZ, &CreateNothing};
const TGraphicExGraphicClass AnyClass = {"Any", &Everything, &CreateNothing};

TEST(FileFormatList, AsksTheClassesInOrderAndKeepsThePosition) {
  TFileFormatList list;
  list.RegisterFileFormat(ZClass);
  list.RegisterFileFormat(AnyClass);
  const std::string tga = TTgaHeader{.Width = 1, .Height = 1}.Bytes() + "rgb";
  struct Case {
    std::string bytes;
    const TGraphicExGraphicClass* found;
  };
  const Case cases[] = {{tga, &TTargaGraphic::Class}, {"Zebra", &ZClass}, {"anything", &AnyClass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TBytesStream stream("..." + c.bytes);
    stream.SetPosition(3);
    EXPECT_EQ(list.GraphicFromContent(stream), c.found);
    EXPECT_EQ(stream.GetPosition(), 3);
  }
  TBytesStream raising("..!");
  raising.SetPosition(2);
  EXPECT_THROW(list.GraphicFromContent(raising), EInvalidGraphic);
  EXPECT_EQ(raising.GetPosition(), 2);
}

}  // namespace
