// Resources embedded into this test program (tests/rtl/CMakeLists.txt: PCK/FILES, flx/loadertga,
// flx/Empty from tests/rtl/fixtures): lookup by type and name without case, the bytes, and the
// errors of missing resources and of writing.
#include "platform/rtl/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// The fixture files, byte for byte.
const std::string kFiles = "the FILES resource of the rtl tests\n";
const std::string kLoader = "resource named loadertga\n";

std::string ReadAll(TStream& s) {
  std::string bytes(static_cast<size_t>(s.GetSize()) + 16, '?');
  bytes.resize(static_cast<size_t>(s.Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
  return bytes;
}

TEST(Resources, FoundWithAnyCaseOfNameAndType) {
  struct Case {
    const char* name;
    const char* type;
    const std::string& bytes;
  };
  const Case cases[] = {
      {"FILES", "PCK", kFiles},         {"files", "pck", kFiles},         {"Files", "Pck", kFiles},
      {"loadertga", "flx", kLoader},    {"LOADERTGA", "FLX", kLoader},    {"LoaderTga", "Flx", kLoader},
  };
  for (const Case& c : cases) {
    TResourceStream s(0, c.name, c.type);
    EXPECT_EQ(s.GetSize(), static_cast<int32_t>(c.bytes.size())) << c.name << "/" << c.type;
    EXPECT_EQ(ReadAll(s), c.bytes) << c.name << "/" << c.type;
    const TEmbeddedResource* found = FindResource(0, c.name, c.type);
    ASSERT_NE(found, nullptr) << c.name << "/" << c.type;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->Begin), static_cast<size_t>(found->End - found->Begin)),
              c.bytes);
    EXPECT_EQ(s.Memory(), found->Begin);  // the stream reads the embedded block in place
  }
}

TEST(Resources, ReadAndSeekLikeAMemoryStream) {
  TResourceStream s(0, "FILES", "PCK");
  EXPECT_EQ(s.Seek(-6, soFromEnd), static_cast<int32_t>(kFiles.size()) - 6);
  char tail[6];
  s.ReadBuffer(tail, 6);
  EXPECT_EQ(std::string(tail, 6), "tests\n");
  EXPECT_RAISES(s.ReadBuffer(tail, 1), EReadError, "Stream read error");
  s.SetPosition(4);
  char word[5];
  s.ReadBuffer(word, 5);
  EXPECT_EQ(std::string(word, 5), "FILES");
  // Two streams over one resource keep their own positions.
  TResourceStream other(0, "files", "pck");
  EXPECT_EQ(other.GetPosition(), 0);
  EXPECT_EQ(ReadAll(other), kFiles);
}

TEST(Resources, AnEmptyResourceHasSizeZero) {
  TResourceStream s(0, "empty", "FLX");
  EXPECT_EQ(s.GetSize(), 0);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_RAISES(s.ReadBuffer(&c, 1), EReadError, "Stream read error");
  const TEmbeddedResource* found = FindResource(0, "Empty", "flx");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Begin, found->End);
}

TEST(Resources, AMissingResourceIsNotFound) {
  EXPECT_RAISES(TResourceStream s(0, "Nothing", "flx"), EResNotFound, "Resource Nothing not found");
  // Right name, wrong type and the other way round.
  EXPECT_RAISES(TResourceStream s(0, "FILES", "flx"), EResNotFound, "Resource FILES not found");
  EXPECT_RAISES(TResourceStream s(0, "loadertga", "PCK"), EResNotFound, "Resource loadertga not found");
  // Names are whole: neither a prefix nor a name with its dot matches.
  EXPECT_RAISES(TResourceStream s(0, "loader", "flx"), EResNotFound, "Resource loader not found");
  EXPECT_RAISES(TResourceStream s(0, "loader.tga", "flx"), EResNotFound, "Resource loader.tga not found");
  EXPECT_RAISES(TResourceStream s(0, "", "flx"), EResNotFound, "Resource  not found");
  EXPECT_EQ(FindResource(0, "Nothing", "flx"), nullptr);
  EXPECT_EQ(FindResource(0, "FILES", "flx"), nullptr);
  EXPECT_EQ(FindResource(0, "FILE", "PCK"), nullptr);
}

// Only the program itself (module 0) carries resources.
TEST(Resources, AnotherModuleHasNone) {
  EXPECT_EQ(FindResource(1, "FILES", "PCK"), nullptr);
  EXPECT_EQ(FindResource(0x12345678u, "loadertga", "flx"), nullptr);
  EXPECT_RAISES(TResourceStream s(1, "FILES", "PCK"), EResNotFound, "Resource FILES not found");
}

TEST(Resources, WritingRaises) {
  TResourceStream s(0, "FILES", "PCK");
  EXPECT_RAISES(s.Write("x", 1), EStreamError, "Can't write to a read-only resource stream");
  EXPECT_THROW(s.WriteBuffer("x", 1), EStreamError);
  EXPECT_THROW(s.Write("x", 0), EStreamError);
  s.SetPosition(0);
  EXPECT_EQ(ReadAll(s), kFiles);
}

}  // namespace
