// The asset stream in its four load modes, over packs and resources embedded in this test
// program (see CMakeLists.txt) and files on disk.
#include "Components/images/FlexibleLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "assets/packer/PackWriter.h"
#include "platform/rtl/Exceptions.h"
#include "tests/images/AllocationWatch.h"
#include "tests/images/PackFixtures.h"
#include "tests/support/Bytes.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

// Reads in binary so that line ends and zero bytes come through unchanged. A file that cannot be
// opened gives an empty string, not an error, so a wrong path shows up in the caller's comparison.
std::string SourceFixture(const std::string& name) {
  std::ifstream in(std::string(BF_TEST_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sizes the buffer from the whole stream and rewinds first, so the result does not depend on the
// current position. Callers that go on using the stream must set the position themselves.
std::string ReadAll(TStream& s) {
  std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

// A pack of the test's own opened in an archive that the loader settings use in package mode
// while the object lives.
class TPackInSettings {
 public:
  // The member initialisers save the current archive in held_ before the body replaces it. The
  // archive is opened before the settings point to it.
  explicit TPackInSettings(const std::string& bytes) : source_(MemoryStreamOf(bytes)), held_(LoaderSettings.Archive) {
    archive_.OpenFromStream(source_.get());
    LoaderSettings.Archive = &archive_;
    TFlexibleStream::SetLoadMode(lmPackage);
  }
  // Runs before the members are destroyed, so the settings never point to a dead archive_. The
  // load mode is not put back here; the fixture's Reset does that.
  ~TPackInSettings() { LoaderSettings.Archive = held_; }
  TPackInSettings(const TPackInSettings&) = delete;
  TPackInSettings& operator=(const TPackInSettings&) = delete;

 private:
  // Declared ahead of archive_ so that it is destroyed after it: the archive is given only a raw
  // pointer to this stream.
  std::unique_ptr<TMemoryStream> source_;
  TZLBArchive archive_{nullptr};
  TZLBArchive* held_;
};

class FlexibleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The settings are global, so each test starts and ends in file mode without logging. Clearing
  // LogTarget matters because the logging test points it at a list on its own stack. Archive is
  // not reset, so a test that needs a certain pack has to open it itself.
  static void Reset() {
    LoaderSettings.LoadMode = lmFile;
    LoaderSettings.LogEnabled = false;
    LoaderSettings.LogTarget = nullptr;
  }
};

TEST_F(FlexibleLoaderTest, ModeNamesAndDefaults) {
  EXPECT_STREQ(LoaderModeNames[lmFile], "File");
  EXPECT_STREQ(LoaderModeNames[lmPackage], "Package");
  EXPECT_STREQ(LoaderModeNames[lmResource], "Resource");
  EXPECT_STREQ(LoaderModeNames[lmPackedResource], "PackedResource");
  EXPECT_EQ(LoaderSettings.Module, 0u);
}

TEST_F(FlexibleLoaderTest, PackModesFindNamesWithAnyCaseAndFolder) {
  TFlexibleStream::OpenPackResource("FILES");
  const std::string tga = SourceFixture("pack/realtext.tga");
  // Both modes read the one pack opened above: changing the mode does not close the archive.
  for (TLoaderMode mode : {lmPackage, lmPackedResource}) {
    TFlexibleStream::SetLoadMode(mode);
    for (const char* name : {"Data\\RealText.tga", "REALTEXT.TGA", "c:realtext.tga", "realtext.tga"}) {
      SCOPED_TRACE(name);
      TFlexibleStream s(name);
      // Only the lookup ignores folder and case; FileName keeps the name exactly as it was asked
      // for.
      EXPECT_EQ(s.FileName, name);
      EXPECT_EQ(s.GetPosition(), 0);
      EXPECT_EQ(ReadAll(s), tga);
    }
  }
  TFlexibleStream text("readme.txt");
  EXPECT_EQ(ReadAll(text), SourceFixture("pack/readme.txt"));
  // The extracted entry's bytes are handed out where they lie.
  text.SetPosition(2);
  // From position 2 the call must give the rest of the entry, its size less two bytes, and not the
  // whole block.
  int32_t available = 0;
  const uint8_t* bytes = text.BytesInMemory(available);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(available)),
            SourceFixture("pack/readme.txt").substr(2));
}

TEST_F(FlexibleLoaderTest, ANameThePackLacksOpensNothingUntilFirstUse) {
  TFlexibleStream::OpenPackResource("files");
  TFlexibleStream::SetLoadMode(lmPackedResource);
  TFlexibleStream s("Data\\missing.tga");
  // With a pack open, a name it lacks does not make the constructor raise. Inner stays empty, and
  // the error comes from the first read, write, seek or size query.
  EXPECT_FALSE(s.Inner);
  char c;
  EXPECT_RAISES(s.Read(&c, 1), Exception, "Must open a stream");
  EXPECT_RAISES(s.Write(&c, 1), Exception, "Must open a stream");
  EXPECT_RAISES(s.Seek(0, soFromBeginning), Exception, "Must open a stream");
  EXPECT_RAISES(s.GetSize(), Exception, "Must open a stream");
  // Starts at -1 so that the 0 checked below must have been written by the call, which reports
  // nothing available instead of raising.
  int32_t available = -1;
  EXPECT_EQ(s.BytesInMemory(available), nullptr);
  EXPECT_EQ(available, 0);
}

TEST_F(FlexibleLoaderTest, FileModeOpensFromDiskAndReportsMissingFiles) {
  TempDir dir;
  const std::string file = dir.Write("asset.bin", "bytes on disk");
  TFlexibleStream s(file);
  EXPECT_EQ(ReadAll(s), "bytes on disk");
  const std::string missing = dir.File("Missing.TGA");
  EXPECT_RAISES(TFlexibleStream{missing}, Exception, "Couldn't open the file named " + missing);
}

TEST_F(FlexibleLoaderTest, ResourceModeDropsTheFirstDot) {
  TFlexibleStream::SetLoadMode(lmResource);
  // The folder goes first, then the first dot: "data\loader.tga" becomes "loadertga".
  TFlexibleStream loader("data\\loader.tga");
  EXPECT_EQ(ReadAll(loader), SourceFixture("flx-loader.bin"));
  TFlexibleStream abc("a.b.c");  // the resource ab.c
  EXPECT_EQ(ReadAll(abc), SourceFixture("flx-abc.bin"));
  // Without a dot the name stays "abc", which is not the resource "ab.c". Unlike a name missing
  // from an open pack, this fails in the constructor.
  EXPECT_RAISES(TFlexibleStream{"abc"}, Exception, "Couldn't open the file named abc");
  EXPECT_EQ(AssetResourceName("x:\\dir\\name"), "name");
  EXPECT_EQ(AssetResourceName(".hidden.tga"), "hidden.tga");
}

TEST_F(FlexibleLoaderTest, AStreamKeepsTheModeOfItsConstruction) {
  // A relative name, as the engine's asset names are: from the working directory on disk.
  TempDir dir;
  dir.Write("readme.txt", "from disk");
  // The working directory belongs to the whole process, so it is put back at the end; otherwise
  // later tests would resolve relative names in this test's folder.
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const std::string file = "readme.txt";
  TFlexibleStream::OpenPackResource("FILES");
  TFlexibleStream before(file);
  TFlexibleStream::SetLoadMode(lmPackedResource);
  // Each stream has its own Settings, so the global change just made does not reach one that is
  // already open.
  EXPECT_EQ(before.Settings.LoadMode, lmFile);
  EXPECT_EQ(ReadAll(before), "from disk");
  TFlexibleStream after(file);  // now the pack's readme.txt
  EXPECT_EQ(ReadAll(after), SourceFixture("pack/readme.txt"));
  std::filesystem::current_path(home);
}

TEST_F(FlexibleLoaderTest, OpeningAnotherPackLeavesEarlierStreamsReadable) {
  TFlexibleStream::OpenPackResource("FILES");
  TFlexibleStream::SetLoadMode(lmPackage);
  TFlexibleStream first("readme.txt");
  TFlexibleStream::OpenPackResource("Second");
  EXPECT_NE(LoaderSettings.Archive, nullptr);
  EXPECT_EQ(ReadAll(first), SourceFixture("pack/readme.txt"));  // extracted at construction
  TFlexibleStream second("second.txt");
  EXPECT_EQ(ReadAll(second), SourceFixture("second.txt"));
  // The second pack replaces the first for new lookups, so a name found only in the first now
  // opens nothing.
  TFlexibleStream gone("readme.txt");
  EXPECT_FALSE(gone.Inner);
}

TEST_F(FlexibleLoaderTest, PackErrorsPropagateAndLeaveAClosedArchive) {
  TFlexibleStream::SetLoadMode(lmPackedResource);
  // The message shows the name after its first dot was dropped, "nosuch.pack", since packs are
  // looked up by the same resource naming.
  EXPECT_RAISES(TFlexibleStream::OpenPackResource("no.such.pack"), EResNotFound, "Resource nosuch.pack not found");
  ASSERT_NE(LoaderSettings.Archive, nullptr);
  // After a failed opening the archive object remains but has no name. Opening a stream on it
  // raises at once, whereas an open pack that merely lacks the name gives a stream without Inner.
  EXPECT_TRUE(LoaderSettings.Archive->ArchiveName.empty());
  EXPECT_RAISES(TFlexibleStream{"readme.txt"}, Exception, "Couldn't open the file named readme.txt");

  EXPECT_RAISES(TFlexibleStream::OpenPackResource("corrupt"), Exception, "The archive file appears to be corrupted");
  EXPECT_TRUE(LoaderSettings.Archive->ArchiveName.empty());
  EXPECT_RAISES(TFlexibleStream{"readme.txt"}, Exception, "Couldn't open the file named readme.txt");

  // Without any pack, as at program start.
  TZLBArchive* const held = LoaderSettings.Archive;
  // The pointer is set aside and restored below, so that the archive object is not lost to later
  // tests.
  LoaderSettings.Archive = nullptr;
  EXPECT_RAISES(TFlexibleStream{"readme.txt"}, Exception, "Couldn't open the file named readme.txt");
  LoaderSettings.Archive = held;
}

TEST_F(FlexibleLoaderTest, AnEntryThatCannotBeExtractedFailsTheOpening) {
  // A pack whose one entry claims more bytes than its zlib stream holds.
  TPackWriter w;
  w.Add("short.tga", "a few bytes");
  TPackWriterEntry e = w.Entries()[0];
  // The text is 11 bytes, so the entry now claims 111. PackWithDirectory writes a matching trailer
  // CRC, so the pack itself opens and only the extraction can fail.
  e.Size += 100;
  const TPackInSettings pack(PackWithDirectory(w.Bytes(), {e}));
  EXPECT_RAISES(TFlexibleStream{"Data\\Short.tga"}, Exception, "Couldn't open the file named Data\\Short.tga");
}

// An entry declaring 2 GB in a pack of about a kilobyte fails its opening before memory is
// reserved for it: no allocation of more than the pack's bytes can give is even asked for.
TEST_F(FlexibleLoaderTest, AnEntryDeclaringMoreThanItsPackCanGiveReservesNothingForIt) {
  for (bool packedToo : {false, true}) {
    SCOPED_TRACE(packedToo ? "packed size as large" : "packed size as written");
    const std::string bytes = PackWithAHugeEntry(packedToo);
    const TPackInSettings pack(bytes);
    {
      TAllocationWatch watch(64 << 20);
      EXPECT_RAISES(TFlexibleStream{"huge.tga"}, Exception, "Couldn't open the file named huge.tga");
      // The limit grows with the pack: 1000 bytes would allow 1,032,000, far below the
      // 2,147,483,632 the entry declares.
      EXPECT_LE(watch.Largest(), 1032 * bytes.size());
    }
    // The failed entry must not spoil the archive: the intact entry behind it still extracts.
    TFlexibleStream fine("fine.txt");
    EXPECT_EQ(ReadAll(fine), "all there");
  }
}

TEST_F(FlexibleLoaderTest, LoggingWritesModeArchiveAndTheFirstRead) {
  TStringList log;
  LoaderSettings.LogTarget = &log;
  LoaderSettings.LogEnabled = true;
  // The target is set before these two calls because each logs a line as it runs, the mode first
  // and then the archive.
  TFlexibleStream::SetLoadMode(lmPackedResource);
  TFlexibleStream::OpenPackResource("FILES");
  TFlexibleStream s("Data\\readme.txt");
  char buffer[4];
  s.Read(buffer, 4);
  // The second read adds no line, which leaves three in all: mode, archive and one read.
  s.Read(buffer, 4);
  ASSERT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Strings(0), "Mode : PackedResource");
  EXPECT_EQ(log.Strings(1), "Archive : FILES");
  EXPECT_EQ(log.Strings(2), "Read : Data\\readme.txt");
  // Bytes handed out in memory are read, too.
  TFlexibleStream inPlace("readme.txt");
  int32_t available = 0;
  ASSERT_NE(inPlace.BytesInMemory(available), nullptr);
  ASSERT_EQ(log.Count(), 4);
  EXPECT_EQ(log.Strings(3), "Read : readme.txt");
  // As with Read, only the first access to a stream is logged, so the count stays at 4.
  inPlace.BytesInMemory(available);
  EXPECT_EQ(log.Count(), 4);

  TStringList kinds;
  LoaderSettings.LogTarget = &kinds;
  // Seven kinds are tried but five lines result: kinds without a line of their own are dropped
  // silently.
  for (uint8_t kind : {0, 1, 2, 3, 4, 5, 6}) TFlexibleStream::Log(kind, "x");
  ASSERT_EQ(kinds.Count(), 5);
  EXPECT_EQ(kinds.Text(), "x\r\nMode : x\r\nPath : x\r\nArchive : x\r\nRead : x\r\n");
}

}  // namespace
