// The k3dTex format: reading the body after the magic (extents, zero extents, storage order),
// the checks on untrusted headers, and writing files that read back the same.
#include "Components/images/k3dTex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Components/images/FlexibleImage.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/Pictures.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

// A stream over a k3dTex file, just after its magic.
struct TBodyStream : TMemoryStream {
  explicit TBodyStream(const std::string& file) {
    // Writing leaves the position at the end, so the stream must be set back to 6, the length of
    // the magic, before Readk3dTexBody can find the extents.
    WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
    SetPosition(6);
  }
};

// Binary mode keeps the bytes exact for comparison. A file that can't be opened gives an empty
// string, which the caller's size check then catches.
std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(k3dTex, MagicIsSixExactBytes) {
  EXPECT_TRUE(Isk3dTexMagic(reinterpret_cast<const uint8_t*>("k3dTex")));
  // Each string is off by one character: case at the start, case inside, the last byte, the first
  // byte.
  for (const char* other : {"K3dTex", "k3dtex", "k3dTe_", "x3dTex"})
    EXPECT_FALSE(Isk3dTexMagic(reinterpret_cast<const uint8_t*>(other))) << other;
}

TEST(k3dTex, ReadsTheExtentsAndThePixelsInStorageOrder) {
  // The pixel literal has no zero byte, because a string made from a C literal would stop there.
  TBodyStream stream(K3dTexFile(2, 1, 1, "\x0A\x14\x1E\x28\x32\x3C\x46\x50"));
  const Tk3dTexPicture picture = Readk3dTexBody(stream);
  EXPECT_EQ(picture.Width, 2);
  EXPECT_EQ(picture.Height, 1);
  EXPECT_EQ(picture.Depth, 1);
  const uint8_t want[] = {10, 20, 30, 40, 50, 60, 70, 80};
  EXPECT_EQ(std::memcmp(picture.Pixels.get(), want, sizeof want), 0);
  // 2 x 1 x 1 pixels of 4 bytes make 8, so the reader must stop exactly at the end.
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

// An extent of 0 reads no pixel byte; the block still holds the one pixel the container keeps.
TEST(k3dTex, ZeroExtentsReadNoPixels) {
  TBodyStream stream(K3dTexFile(0, 3, 2, "tail"));
  const Tk3dTexPicture picture = Readk3dTexBody(stream);
  EXPECT_EQ(picture.Width, 0);
  // Height 3 and depth 2 don't matter once the width is 0: the four bytes of "tail" stay unread.
  EXPECT_EQ(stream.GetPosition(), k3dTexHeaderSize);
  ASSERT_NE(picture.Pixels, nullptr);
}

TEST(k3dTex, UntrustedHeadersRaise) {
  struct Bad {
    const char* name;
    std::string file;
  };
  // Negative extents: the range error, whichever extent it is.
  for (const Bad& b : {Bad{"width", K3dTexFile(-1, 1, 1, "")}, Bad{"height", K3dTexFile(1, -1, 1, "")},
                       Bad{"depth", K3dTexFile(1, 1, -5, "")}}) {
    SCOPED_TRACE(b.name);
    TBodyStream stream(b.file);
    EXPECT_RAISES(Readk3dTexBody(stream), ERangeError, "Range check error");
  }
  // A byte count beyond 32 bits: the integer-overflow error.
  TBodyStream overflowing(K3dTexFile(65536, 65536, 1, ""));
  // 65536 x 65536 pixels of 4 bytes make 2^34 bytes, although each extent is valid by itself.
  EXPECT_RAISES(Readk3dTexBody(overflowing), EIntOverflow, "Integer overflow");

  struct Untrusted {
    const char* name;
    std::string file;
    const char* message;
  };
  // Fourteen bytes hold the magic and two extents but not the third. 2 x 2 pixels need 16 bytes,
  // one more than given, and 4000 x 4000 need 64,000,000 against four. The last block would take
  // 1.6 billion bytes, which still fits in 32 bits, so it needs a size limit apart from the
  // overflow check.
  const Untrusted untrusted[] = {
      {"header cut short", K3dTexFile(1, 1, 1, "").substr(0, 14), "The k3dTex data ends inside its header"},
      {"one pixel byte missing", K3dTexFile(2, 2, 1, std::string(15, 'x')),
       "The k3dTex data ends before its pixels are complete"},
      {"large picture, no data", K3dTexFile(4000, 4000, 1, "xxxx"),
       "The k3dTex data ends before its pixels are complete"},
      // Zero width: no pixel bytes to read, but the block would still be 20000 x 20000.
      {"absurd block behind a zero extent", K3dTexFile(0, 20000, 20000, ""), "The k3dTex texture is too large"},
  };
  for (const Untrusted& u : untrusted) {
    SCOPED_TRACE(u.name);
    TBodyStream stream(u.file);
    EXPECT_RAISES(Readk3dTexBody(stream), EInvalidGraphic, u.message);
  }
}

TEST(k3dTex, WrittenFilesReadBackTheSame) {
  TempDir dir;
  TRef<IFlexibleImage> image = new TFlexibleImage;
  image->Init(nullptr, 3, 2, 2, fdtByte, ffRGBA);
  auto* block = static_cast<uint8_t*>(image->GetData());
  // The values wrap past 255, yet all 48 differ, so any swapped or shifted byte shows up.
  for (uint32_t i = 0; i < 3 * 2 * 2 * 4; ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::string name = dir.File("image.k3dtex");
  // If the writer didn't truncate, the tail of this older text would remain and the size check
  // below would fail.
  dir.Write("image.k3dtex", "an older file, longer than the new one will be ..............................");
  Writek3dTex(name, *image);
  const std::string bytes = FileBytes(name);
  // 6 bytes of magic and three 4-byte extents make 18, then 48 of pixels: 66 in all.
  ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 2 * 4);
  // Comparing with a separately built file catches a mistake that writer and reader share, which
  // reading back alone would miss.
  EXPECT_EQ(bytes, K3dTexFile(3, 2, 2, std::string(reinterpret_cast<const char*>(block), 48)));
  TBodyStream stream(bytes);
  const Tk3dTexPicture back = Readk3dTexBody(stream);
  EXPECT_EQ(back.Width, 3);
  EXPECT_EQ(back.Height, 2);
  EXPECT_EQ(back.Depth, 2);
  EXPECT_EQ(std::memcmp(back.Pixels.get(), block, 48), 0);
}

TEST(k3dTex, OnlyRGBAByteImagesAreWritten) {
  TempDir dir;
  for (auto [type, format] :
       {std::pair{fdtByte, ffRGB}, std::pair{fdtByte, ffLuminance}, std::pair{fdtSingle, ffRGBA}}) {
    TRef<IFlexibleImage> image = new TFlexibleImage;
    image->Init(nullptr, 1, 1, 1, type, format);
    EXPECT_RAISES(Writek3dTex(dir.File("no.k3dtex"), *image), EConvertError,
                  "Only RGBA byte images can be saved as k3dTex");
    // The refusal has to come before the file is created, so that no empty file is left behind.
    EXPECT_FALSE(std::ifstream(dir.File("no.k3dtex")).good());
  }
  TRef<IFlexibleImage> image = new TFlexibleImage;
  image->Init(nullptr, 1, 1, 1, fdtByte, ffRGBA);
  // The image itself is valid here, so only the folder that doesn't exist can make the write fail.
  EXPECT_THROW(Writek3dTex(dir.File("missing-folder/x.k3dtex"), *image), EFCreateError);
}

}  // namespace
