// The show's pack as the build embeds it: it opens through the asset stream with its whole
// checksum verified, begins with an empty archive, lists the nineteen files in the show's
// directory order, and every entry is compressed with a size and checksum that match it.
#include <gtest/gtest.h>

#include <zlib.h>

#include "Components/images/FlexibleLoader.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/Resources.h"
#include "tests/content/ShowPack.h"

namespace {

std::string ResourceBytes() {
  TResourceStream pack(0, "FILES", "PCK");
  std::string bytes(static_cast<size_t>(pack.GetSize()), '\0');
  pack.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

uint32_t U32At(const std::string& bytes, size_t at) {
  return GetU32LE(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

uint32_t Crc(const std::string& bytes, size_t count) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(count)));
}

TEST(ShowPack, OpensVerifiedWithTheFilesInTheShowsOrder) {
  OpenShowPack();
  TZLBArchive& archive = *LoaderSettings.Archive;
  ASSERT_EQ(archive.ArchiveName, "_streaming");
  ASSERT_EQ(archive.EntryCount(), 19);
  for (int32_t i = 0; i < 19; ++i) {
    TZLBEntry entry;
    archive.GetEntry(i, entry);
    EXPECT_EQ(entry.Name.Text(), kPackNames[static_cast<size_t>(i)]);
    EXPECT_EQ(entry.Path.Length, 0);
    EXPECT_EQ(entry.Stored, 0) << entry.Name.Text();
    EXPECT_EQ(entry.Level, fcDefault);
  }
  EXPECT_EQ(archive.Header.ReservedWord, 1u);
  EXPECT_NE(archive.Header.DirectoryCompressed, 0);
}

TEST(ShowPack, BeginsWithAnEmptyArchiveAndEndsWithATrailerOverAllBefore) {
  const std::string pack = ResourceBytes();
  ASSERT_GT(pack.size(), 80u);
  EXPECT_EQ(pack.substr(0, 8), std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
  EXPECT_EQ(U32At(pack, 8), 0xC36C0B3Cu);  // that archive's own trailer
  EXPECT_EQ(U32At(pack, 12), 0u);
  EXPECT_EQ(U32At(pack, 16), 1u);
  EXPECT_EQ(U32At(pack, 20), 8u);
  EXPECT_EQ(U32At(pack, 24), 0u);
  EXPECT_EQ(pack[28], 1);
  const size_t trailer = pack.size() - 36;
  EXPECT_EQ(U32At(pack, trailer), Crc(pack, trailer));
  EXPECT_EQ(U32At(pack, trailer + 4), 19u);
  EXPECT_EQ(U32At(pack, trailer + 16) + U32At(pack, trailer + 12), trailer);  // the directory ends at the trailer
}

TEST(ShowPack, EveryEntryExtractsToItsSizeAndChecksum) {
  OpenShowPack();
  TZLBArchive& archive = *LoaderSettings.Archive;
  uint32_t previousEnd = 44;  // the first entry follows the empty archive
  for (int32_t i = 0; i < archive.EntryCount(); ++i) {
    TZLBEntry entry;
    archive.GetEntry(i, entry);
    SCOPED_TRACE(entry.Name.Text());
    EXPECT_EQ(entry.Offset, previousEnd);
    previousEnd = entry.Offset + entry.PackedSize;
    const std::string bytes = PackedFile(entry.Name.Text());
    EXPECT_EQ(bytes.size(), entry.Size);
    EXPECT_EQ(Crc(bytes, bytes.size()), entry.CRC);
  }
}

TEST(ShowPack, PicturesHaveTheSizesOfTheShowsFiles) {
  // Header, pixels and the TGA 2.0 footer: 18 + width x height x bytes per pixel + 26.
  const struct {
    const char* Name;
    uint32_t Size;
  } pictures[] = {
      {"credits_greets_backgr_layer.tga", 1572908}, {"credits_greets_top_layer.tga", 2097196},
      {"light_backr_layer.tga", 1572908},           {"light_top_layer.tga", 2097196},
      {"loader.tga", 1572908},                      {"mf.tga", 196652},
      {"peace_backr_layer.tga", 1572908},           {"peace_top_layer.tga", 2097196},
      {"realtext1.tga", 1048620},                   {"realtext.tga", 4194348},
      {"ripping_backr_layer.tga", 1572908},         {"ripping_top_layer.tga", 2097196},
      {"text3.tga", 196652},                        {"marnocklogo.tga", 196652},
  };
  for (const auto& p : pictures) EXPECT_EQ(PackedFile(p.Name).size(), p.Size) << p.Name;
}

TEST(ShowPack, NamesAreFoundWhateverTheirCase) {
  OpenShowPack();
  EXPECT_EQ(LoaderSettings.Archive->FindFile("Light_Backr_layer.tga"), 7);
  EXPECT_EQ(LoaderSettings.Archive->FindFile("RealText.tga"), 14);
  EXPECT_EQ(LoaderSettings.Archive->FindFile("credits_greets_Backgr_layer.tga"), 0);
}

}  // namespace
