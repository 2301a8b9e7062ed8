// The data pack reader on packs made by the pack writer: opening and verifying, lookup,
// extraction, progress, and damaged packs of every kind.
#include "Components/images/ZLIBArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "assets/packer/PackWriter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/images/PackFixtures.h"
#include "tests/support/Bytes.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

// Pseudo-random bytes that do not compress, so sizes stay predictable.
std::string Noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string Text(size_t size) {
  std::string s;
  while (s.size() < size) s += "The quick brown fox jumps over the lazy dog. ";
  s.resize(size);
  return s;
}

uint32_t ZlibCrc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

std::string Contents(TMemoryStream& s) {
  return std::string(static_cast<const char*>(static_cast<const TCustomMemoryStream&>(s).Memory()),
                     static_cast<size_t>(s.GetSize()));
}

// A memory stream whose reads fail once they reach FailAt: the buffer is scribbled over before
// the read raises, as a source that fails part-way through a read may leave it.
class TFailingStream : public TMemoryStream {
 public:
  int64_t FailAt = INT64_MAX;
  int32_t Read(void* buffer, int32_t count) override {
    if (count > 0 && static_cast<int64_t>(GetPosition()) + count > FailAt) {
      std::memset(buffer, '#', static_cast<size_t>(count));
      throw EReadError();
    }
    return TMemoryStream::Read(buffer, count);
  }
  // Every byte goes through Read, so that it can fail.
  const uint8_t* BytesInMemory(int32_t& available) override {
    available = 0;
    return nullptr;
  }
};

// A pack of three entries that grew from an empty archive, as stored packs do.
struct GrownPack {
  std::string big = Text(100000);
  std::string noise = Noise(5000, 7);
  std::string raw = "stored as it is";
  TPackWriter writer;

  GrownPack() {
    writer.Commit();
    writer.Add("realtext.tga", big);
    writer.Add("noise.bin", noise);
    writer.Add("raw.txt", raw, /*stored=*/true);
    writer.Commit();
  }
};

class ArchiveTest : public ::testing::Test {
 protected:
  // Opens bytes in a fresh archive; the stream lives as long as the test.
  void Open(const std::string& bytes) {
    stream_ = MemoryStreamOf(bytes);
    archive_.OpenFromStream(stream_.get());
  }
  void ExpectOpenFails(const std::string& bytes, const char* message) {
    stream_ = MemoryStreamOf(bytes);
    EXPECT_RAISES(archive_.OpenFromStream(stream_.get()), Exception, message);
    EXPECT_TRUE(archive_.ArchiveName.empty());
    EXPECT_EQ(archive_.EntryCount(), 0);
    EXPECT_EQ(archive_.Header.EntryCount, 0);
    EXPECT_EQ(archive_.Header.CRC, 0u);
  }
  std::string Extract(int32_t index) {
    TMemoryStream out;
    archive_.ExtractToStream(out, index);
    return Contents(out);
  }

  std::unique_ptr<TMemoryStream> stream_;
  TZLBArchive archive_{nullptr};
};

TEST_F(ArchiveTest, OpensAGrownPackAndExtractsEveryEntry) {
  GrownPack pack;
  bool opened = false;
  // Fired once the directory is in.
  archive_.OnArchiveOpened = [&](TObject* sender) { opened = sender == &archive_ && archive_.EntryCount() == 3; };
  Open(pack.writer.Bytes());
  EXPECT_TRUE(opened);
  EXPECT_EQ(archive_.ArchiveName, "_streaming");
  EXPECT_EQ(archive_.SourceStream, stream_.get());
  ASSERT_EQ(archive_.EntryCount(), 3);
  EXPECT_EQ(archive_.Header.ReservedWord, 1u);
  EXPECT_EQ(archive_.Header.DirectoryOffset, pack.writer.DirectoryOffset());

  TZLBEntry e;
  archive_.GetEntry(0, e);
  EXPECT_EQ(e.Name.Text(), "realtext.tga");
  EXPECT_EQ(e.Path.Text(), "");
  EXPECT_EQ(e.Size, 100000u);
  EXPECT_EQ(e.CRC, ZlibCrc(pack.big));
  EXPECT_EQ(e.Offset, 44u);  // after the empty archive's directory and trailer
  EXPECT_EQ(e.Level, 2);

  EXPECT_EQ(Extract(0), pack.big);
  EXPECT_EQ(Extract(1), pack.noise);
  EXPECT_EQ(Extract(2), pack.raw);
}

// Every entry as the writer packs it reserves its own Size, among them data that deflate packs
// close to its limit (zeros: about 1,027 bytes per packed byte) and an empty file.
TEST_F(ArchiveTest, EveryWrittenEntryReservesItsSize) {
  GrownPack pack;
  pack.writer.Add("zeros.bin", std::string(4 * 1024 * 1024, '\0'));
  pack.writer.Add("empty.txt", "");
  pack.writer.Commit();
  Open(pack.writer.Bytes());
  for (int32_t i = 0; i < archive_.EntryCount(); ++i) {
    TZLBEntry entry;
    archive_.GetEntry(i, entry);
    SCOPED_TRACE(entry.Name.Text());
    EXPECT_EQ(archive_.SizeToReserve(i), static_cast<int32_t>(entry.Size));
    EXPECT_EQ(Extract(i).size(), entry.Size);
  }
  EXPECT_RAISES(archive_.SizeToReserve(archive_.EntryCount()), Exception, "Index out of bounds");
}

TEST_F(ArchiveTest, ExtractionWritesAtTheTargetsPositionAndNotifies) {
  GrownPack pack;
  Open(pack.writer.Bytes());
  std::string notified;
  archive_.OnStreamExtracted = [&](TObject*, const std::string& name) { notified = name; };
  TMemoryStream out;
  out.WriteBuffer("head:", 5);
  archive_.ExtractToStream(out, 2);
  EXPECT_EQ(Contents(out), "head:" + pack.raw);
  EXPECT_EQ(notified, "raw.txt");
}

TEST_F(ArchiveTest, ExtractsIntoStreamsOfOtherKinds) {
  GrownPack pack;
  Open(pack.writer.Bytes());
  TStringStream text("> ");
  text.Seek(0, soFromEnd);
  archive_.ExtractToStream(text, 0);
  EXPECT_EQ(text.DataString(), "> " + pack.big);

  TempDir dir;
  {
    TFileStream file(dir.File("out.bin"), fmCreate);
    archive_.ExtractToStream(file, 1);
    EXPECT_EQ(file.GetSize(), static_cast<int32_t>(pack.noise.size()));
  }
  TMemoryStream back;
  back.LoadFromFile(dir.File("out.bin"));
  EXPECT_EQ(Contents(back), pack.noise);
}

TEST_F(ArchiveTest, FindsNamesWithoutCaseAndFolders) {
  GrownPack pack;
  Open(pack.writer.Bytes());
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {
      {"RealText.tga", 0}, {"data\\RealText.tga", 0}, {"REALTEXT.TGA", 0}, {"c:RealText.tga", 0},
      {"x:\\deep\\dir\\NOISE.BIN", 1}, {"raw.txt", 2}, {"missing.tga", -1}, {"realtext", -1}, {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(archive_.FindFile(c.name), c.index) << c.name;
}

TEST_F(ArchiveTest, LowerCasingTouchesOnlyAsciiLetters) {
  TPackWriter w;
  w.Add("\xC4pfel.TXT", "a");
  w.Commit();
  Open(w.Bytes());
  EXPECT_EQ(archive_.FindFile("\xC4PFEL.txt"), 0);
  EXPECT_EQ(archive_.FindFile("\xE4pfel.txt"), -1);  // a different byte, not its lower case
}

TEST_F(ArchiveTest, SavePathsMatchesTheFolderPartWithoutItsDrive) {
  TPackWriter w;
  w.Add("tex.tga", "in a folder", false, "data\\");
  w.Add("tex.tga", "at the top");
  w.Commit();
  Open(w.Bytes());
  EXPECT_EQ(archive_.FindFile("tex.tga"), 1);  // without SavePaths only the bare name counts
  archive_.SavePaths = true;
  EXPECT_EQ(archive_.FindFile("C:DATA\\Tex.tga"), 0);
  EXPECT_EQ(archive_.FindFile("data\\tex.tga"), 0);
  EXPECT_EQ(archive_.FindFile("Tex.tga"), 1);
  EXPECT_EQ(archive_.FindFile("other\\tex.tga"), -1);
  // The notification names the entry with its folder part.
  std::string notified;
  archive_.OnStreamExtracted = [&](TObject*, const std::string& name) { notified = name; };
  EXPECT_EQ(Extract(0), "in a folder");
  EXPECT_EQ(notified, "data\\tex.tga");
}

// Names that differ only in case, or only in their folder, find the first of them in directory
// order, with the folder part and without.
TEST_F(ArchiveTest, TheFirstEntryOfANameInDirectoryOrderIsFound) {
  TPackWriter w;
  w.Add("other.txt", "0");
  w.Add("Tex.TGA", "1", false, "Data\\");
  w.Add("TEX.tga", "2");
  w.Add("tex.tga", "3", false, "data\\");
  w.Add("tex.TGA", "4");
  w.Commit();
  Open(w.Bytes());
  const struct {
    bool savePaths;
    const char* name;
    int32_t index;
  } cases[] = {
      {false, "tex.tga", 2}, {false, "x:\\data\\TEX.TGA", 2}, {false, "Other.txt", 0},
      {true, "tex.tga", 2},  {true, "DATA\\tex.tga", 1},        {true, "c:data\\Tex.tga", 1},
      {true, "other.txt", 0}, {true, "data\\other.txt", -1},
  };
  for (const auto& c : cases) {
    archive_.SavePaths = c.savePaths;
    EXPECT_EQ(archive_.FindFile(c.name), c.index) << c.name << (c.savePaths ? " with folders" : "");
  }
}

TEST_F(ArchiveTest, RawDirectoryOpensTheSameWay) {
  TPackWriter w;
  w.Add("a.txt", Text(9000));
  w.Add("b.txt", "bee", true);
  w.Commit(/*compressDirectory=*/false);
  Open(w.Bytes());
  EXPECT_EQ(archive_.Header.DirectoryCompressed, 0);
  ASSERT_EQ(archive_.EntryCount(), 2);
  EXPECT_EQ(Extract(0), Text(9000));
  EXPECT_EQ(Extract(1), "bee");
}

TEST_F(ArchiveTest, EmptyArchiveOpensWithNoEntries) {
  TPackWriter w;
  w.Commit();
  // The empty zlib stream and the trailer of an empty archive.
  EXPECT_EQ(w.Bytes().substr(0, 8), std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
  Open(w.Bytes());
  // The trailer of an empty archive at the start of a grown pack.
  EXPECT_EQ(archive_.Header.CRC, 0xC36C0B3Cu);
  EXPECT_EQ(archive_.Header.EntryCount, 0);
  EXPECT_EQ(archive_.Header.ReservedWord, 1u);
  EXPECT_EQ(archive_.Header.DirectorySize, 8u);
  EXPECT_EQ(archive_.Header.DirectoryOffset, 0u);
  EXPECT_EQ(archive_.Header.DirectoryCompressed, 1);
  EXPECT_EQ(archive_.EntryCount(), 0);
  EXPECT_EQ(archive_.FindFile("anything"), -1);
}

TEST_F(ArchiveTest, EmptyDirectoryOpensWhereverItIsSaidToStart) {
  for (bool compressed : {true, false}) {
    for (uint32_t offset : {0xFFFFFFF0u, 100000u}) {
      SCOPED_TRACE(testing::Message() << "compressed " << compressed << " offset " << offset);
      TPackWriter w;
      w.Commit(compressed);
      std::string bytes = w.Bytes();
      PutU32LE(reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - 36 + 16), offset);
      TPackWriter::RefreshTrailerCRC(bytes);
      Open(bytes);
      EXPECT_EQ(archive_.ArchiveName, "_streaming");
      EXPECT_EQ(archive_.EntryCount(), 0);
      EXPECT_EQ(archive_.FindFile("anything"), -1);
    }
  }
}

TEST_F(ArchiveTest, ASourceThatFailsWhileVerifiedLeavesTheArchiveClosed) {
  GrownPack pack;
  TFailingStream source;
  source.WriteBuffer(pack.writer.Bytes().data(), static_cast<int32_t>(pack.writer.Bytes().size()));
  source.SetPosition(0);
  source.FailAt = 1000;
  EXPECT_RAISES(archive_.OpenFromStream(&source), EReadError, "Stream read error");
  EXPECT_TRUE(archive_.ArchiveName.empty());
  EXPECT_EQ(archive_.Header.CRC, 0u);
  EXPECT_RAISES(archive_.FindFile("raw.txt"), Exception, "No archive is currently open");
}

TEST_F(ArchiveTest, AnyChangedByteBeforeTheTrailerIsCorruption) {
  GrownPack pack;
  const std::string& good = pack.writer.Bytes();
  for (size_t at : {size_t{0}, size_t{43}, size_t{44}, good.size() / 2, good.size() - 37}) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    ExpectOpenFails(bad, "The archive file appears to be corrupted");
  }
  // A changed checksum in the trailer itself.
  std::string bad = good;
  bad[good.size() - 36] = static_cast<char>(bad[good.size() - 36] ^ 0x80);
  ExpectOpenFails(bad, "The archive file appears to be corrupted");
}

TEST_F(ArchiveTest, StreamShorterThanATrailerIsCorruption) {
  for (size_t size : {0, 1, 35}) ExpectOpenFails(std::string(size, '\0'), "The archive file appears to be corrupted");
}

// Packs whose directory cannot be read, each with a valid checksum.
class BadDirectoryTest : public ArchiveTest {
 protected:
  // A pack of two entries with its trailer field at offset `field` set to value.
  static std::string WithTrailerField(bool compressed, size_t field, uint32_t value) {
    TPackWriter w;
    w.Add("a.txt", Text(3000));
    w.Add("b.txt", Text(10));
    w.Commit(compressed);
    std::string bytes = w.Bytes();
    PutU32LE(reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - 36 + field), value);
    TPackWriter::RefreshTrailerCRC(bytes);
    return bytes;
  }
};

TEST_F(BadDirectoryTest, CountsAndOffsetsThatCannotBeRaiseAndCloseTheArchive) {
  constexpr size_t kEntryCount = 4, kDirectoryOffset = 16;
  const struct {
    size_t field;
    uint32_t value;
  } cases[] = {
      {kEntryCount, 3},            // one record more than the directory holds
      {kEntryCount, 1000000},      // far more than the data can hold
      {kEntryCount, 0x7FFFFFFF},   // the byte count overflows
      {kEntryCount, 0xFFFFFFFF},   // negative
      {kEntryCount, 0x80000000},   // most negative
      {kDirectoryOffset, 0xFFFFFFF0},
      {kDirectoryOffset, 100000},  // beyond the stream
  };
  for (bool compressed : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "compressed " << compressed << " field " << c.field << " value " << c.value);
      ExpectOpenFails(WithTrailerField(compressed, c.field, c.value), "Unable to read archive file list");
    }
  }
}

TEST_F(BadDirectoryTest, DamagedCompressedDirectoryRaises) {
  TPackWriter w;
  w.Add("a.txt", Text(3000));
  w.Commit();
  std::string bytes = w.Bytes();
  bytes[w.DirectoryOffset() + 4] = static_cast<char>(bytes[w.DirectoryOffset() + 4] ^ 0x55);
  TPackWriter::RefreshTrailerCRC(bytes);
  ExpectOpenFails(bytes, "Unable to read archive file list");
}

TEST_F(BadDirectoryTest, AHandlerThatFailsClosesTheArchive) {
  archive_.OnArchiveOpened = [](TObject*) { throw Exception("handler failed"); };
  GrownPack pack;
  ExpectOpenFails(pack.writer.Bytes(), "Unable to read archive file list");
}

TEST_F(ArchiveTest, LookupsAndExtractionNeedAnOpenArchive) {
  TMemoryStream out;
  EXPECT_RAISES(archive_.FindFile("a"), Exception, "No archive is currently open");
  EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "No archive is currently open");
  GrownPack pack;
  Open(pack.writer.Bytes());
  archive_.CloseArchive();
  EXPECT_RAISES(archive_.FindFile("raw.txt"), Exception, "No archive is currently open");
  EXPECT_EQ(archive_.EntryCount(), 0);
}

TEST_F(ArchiveTest, IndexesOutsideTheDirectoryRaise) {
  GrownPack pack;
  Open(pack.writer.Bytes());
  TMemoryStream out;
  TZLBEntry e;
  for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX}) {
    EXPECT_RAISES(archive_.ExtractToStream(out, index), Exception, "Index out of bounds");
    EXPECT_RAISES(archive_.GetEntry(index, e), Exception, "Index out of bounds");
  }
  EXPECT_EQ(out.GetSize(), 0);
}

// Packs whose entry data cannot be extracted, each with a readable directory.
class BadEntryTest : public ArchiveTest {
 protected:
  // A pack with one entry whose record was changed by edit.
  template <class Edit>
  static std::string WithEntry(const std::string& data, bool stored, Edit edit) {
    TPackWriter w;
    w.Add("e.bin", data, stored);
    TPackWriterEntry e = w.Entries()[0];
    std::string bytes = w.Bytes();
    edit(e, bytes);
    return PackWithDirectory(bytes, {e});
  }
  void ExpectCorrupt(const std::string& pack) {
    Open(pack);
    TMemoryStream out;
    EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "File (0) is corrupt");
  }
};

TEST_F(BadEntryTest, DataOutsideTheStreamIsCorrupt) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    ExpectCorrupt(WithEntry(Text(5000), stored, [](TPackWriterEntry& e, std::string&) { e.Offset = 0x7FFFFFF0; }));
    ExpectCorrupt(WithEntry(Text(5000), stored, [](TPackWriterEntry& e, std::string&) { e.Offset = 0xFFFFFFF0; }));
    // A size beyond the data: the read runs into the directory and then the end of the stream.
    ExpectCorrupt(WithEntry(Text(5000), stored, [](TPackWriterEntry& e, std::string&) { e.Size = 0x00FFFFFF; }));
  }
  ExpectCorrupt(WithEntry(Text(5000), false, [](TPackWriterEntry& e, std::string&) { e.Size = 0xFFFFFFFF; }));
}

TEST_F(BadEntryTest, DamagedOrCutZlibDataIsCorrupt) {
  // Damaged in the middle of the deflate data.
  ExpectCorrupt(WithEntry(Noise(20000, 3), false, [](TPackWriterEntry&, std::string& bytes) {
    for (size_t i = 100; i < 200; ++i) bytes[i] = 0;
  }));
  // A zlib stream that ends before Size bytes: the size claims one byte more.
  ExpectCorrupt(WithEntry(Text(5000), false, [](TPackWriterEntry& e, std::string&) { e.Size += 1; }));
  // Not zlib data at all: the header is wrong.
  ExpectCorrupt(WithEntry(Text(5000), false, [](TPackWriterEntry&, std::string& bytes) { bytes[0] = 0; }));
}

// Deflate data gives at most 1,032 bytes per packed byte, and the packed bytes lie in the
// source: a deflated entry declaring more is corrupt before anything is read or reserved.
TEST_F(BadEntryTest, ADeflatedSizeItsPackedBytesCannotGiveIsCorruptAtOnce) {
  struct TCase {
    const char* What;
    void (*Edit)(TPackWriterEntry&, std::string&);
  };
  const TCase cases[] = {
      {"one byte over 1,032 per packed byte", [](TPackWriterEntry& e, std::string&) { e.Size = e.PackedSize * 1032 + 1; }},
      {"packed bytes past the source's end",
       [](TPackWriterEntry& e, std::string&) { e.Size = e.PackedSize = 0x7FFFFFF0; }},
      {"beyond the 32-bit range", [](TPackWriterEntry& e, std::string&) { e.Size = 0xFFFFFFFF; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Open(WithEntry(Text(5000), false, c.Edit));
    int reports = 0;
    archive_.OnProgress = [&](TObject*, const std::string&, int32_t) { ++reports; };
    EXPECT_RAISES(archive_.SizeToReserve(0), Exception, "File (0) is corrupt");
    TMemoryStream out;
    EXPECT_RAISES(archive_.ExtractEntry(0, out), Exception, "File (0) is corrupt");
    EXPECT_EQ(reports, 0) << "a piece was extracted first";
    EXPECT_EQ(out.GetSize(), 0);
    archive_.OnProgress = nullptr;
  }
}

// Stored data is copied as far as the source holds it, so its target is reserved no further.
TEST_F(BadEntryTest, AStoredSizeBeyondTheSourceIsReservedAsFarAsTheSourceGoes) {
  const std::string pack = WithEntry(Text(10000), true, [](TPackWriterEntry& e, std::string&) {
    e.Size = 0x7FFFFFF0;
    e.PackedSize = 0x7FFFFFF0;
  });
  Open(pack);
  EXPECT_EQ(archive_.SizeToReserve(0), static_cast<int32_t>(pack.size()));
}

TEST_F(BadEntryTest, PartialOutputStaysInTheTarget) {
  // Stored data of 10,000 bytes followed by the directory and trailer, claimed to be 20,000.
  const std::string pack = WithEntry(Text(10000), true, [](TPackWriterEntry& e, std::string&) { e.Size = 20000; });
  const size_t available = pack.size();  // from offset 0 to the end of the stream
  Open(pack);
  TMemoryStream out;
  EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "File (0) is corrupt");
  // Everything that could be read stays, and nothing more: no bytes that were never read.
  EXPECT_EQ(out.GetSize(), static_cast<int32_t>(available));
  EXPECT_EQ(Contents(out).substr(0, 10000), Text(10000));

  TStringStream text;
  EXPECT_RAISES(archive_.ExtractToStream(text, 0), Exception, "File (0) is corrupt");
  EXPECT_EQ(text.DataString().size(), available);
}

// Letters compress with Huffman codes, so damage in the middle breaks the stream there.
std::string Letters() {
  std::string letters = Noise(300000, 5);
  for (char& c : letters) c = static_cast<char>('a' + (static_cast<uint8_t>(c) & 7));
  return letters;
}

TEST_F(BadEntryTest, DamagedDataLeavesOnlyWholeBytesInAMemoryTarget) {
  const std::string letters = Letters();
  Open(WithEntry(letters, false, [](TPackWriterEntry&, std::string& bytes) {
    for (size_t i = 50000; i < 50100; ++i) bytes[i] = 0;
  }));
  TMemoryStream out;
  EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "File (0) is corrupt");
  EXPECT_LT(out.GetSize(), 300000);
  EXPECT_EQ(out.GetSize() % 4096, 0);  // whole pieces only: the failing one added nothing
  // Bytes decoded before the damage are right; zlib may decode some garbage before it notices.
  ASSERT_GE(out.GetSize(), 100000);
  EXPECT_TRUE(Contents(out).substr(0, 100000) == letters.substr(0, 100000));
}

// A target sized beforehand, as the asset stream sizes it: the pieces before the damage are
// written, the failing piece and everything after it keep the target's bytes.
TEST_F(BadEntryTest, DamagedDataLeavesTheRestOfASizedTargetAsItWas) {
  const std::string letters = Letters();
  Open(WithEntry(letters, false, [](TPackWriterEntry&, std::string& bytes) {
    for (size_t i = 50000; i < 50100; ++i) bytes[i] = 0;
  }));
  const std::string held(letters.size(), 'Z');
  TMemoryStream out;
  out.WriteBuffer(held.data(), static_cast<int32_t>(held.size()));
  out.SetPosition(0);
  EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "File (0) is corrupt");
  const int32_t written = out.GetPosition();
  EXPECT_EQ(written % 4096, 0);
  ASSERT_GE(written, 100000);
  ASSERT_LT(written, 300000);
  const std::string got = Contents(out);
  ASSERT_EQ(got.size(), held.size());
  EXPECT_TRUE(got.substr(0, 100000) == letters.substr(0, 100000));
  EXPECT_TRUE(got.substr(static_cast<size_t>(written)) == held.substr(static_cast<size_t>(written)));
}

TEST_F(BadEntryTest, AFailingReadLeavesTheTargetsBytesOfThatPieceAsTheyWere) {
  const std::string data = Text(10000);
  const std::string pack = WithEntry(data, true, [](TPackWriterEntry&, std::string&) {});
  TFailingStream source;
  source.WriteBuffer(pack.data(), static_cast<int32_t>(pack.size()));
  source.SetPosition(0);
  archive_.OpenFromStream(&source);
  source.FailAt = 5000;  // inside the second piece of the entry's data at offset 0

  // A target that already holds bytes where the entry goes, and one that is empty.
  for (const std::string& held : {std::string(10000, 'Z'), std::string()}) {
    SCOPED_TRACE(held.empty() ? "empty target" : "filled target");
    TMemoryStream out;
    out.WriteBuffer(held.data(), static_cast<int32_t>(held.size()));
    out.SetPosition(0);
    EXPECT_RAISES(archive_.ExtractToStream(out, 0), Exception, "File (0) is corrupt");
    const std::string expected = data.substr(0, 4096) + (held.empty() ? std::string() : held.substr(4096));
    const std::string got = Contents(out);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin(),
              static_cast<std::ptrdiff_t>(got.size()))
        << "first byte that differs";
    EXPECT_EQ(out.GetPosition(), 4096);
  }
}

TEST_F(ArchiveTest, CheckCRCCoversTheWholeTargetStream) {
  GrownPack pack;
  Open(pack.writer.Bytes());
  archive_.CheckCRC = true;
  EXPECT_EQ(Extract(1), pack.noise);

  TMemoryStream held;
  held.WriteBuffer("x", 1);
  EXPECT_RAISES(archive_.ExtractToStream(held, 1), Exception, "File (1) failed CRC check");
}

TEST_F(BadEntryTest, CheckCRCCatchesDataThatDoesNotMatchItsEntry) {
  Open(WithEntry(Text(100), false, [](TPackWriterEntry& e, std::string&) { e.CRC ^= 1; }));
  TMemoryStream out;
  archive_.ExtractToStream(out, 0);  // entry checksums are not checked by default
  archive_.CheckCRC = true;
  TMemoryStream again;
  EXPECT_RAISES(archive_.ExtractToStream(again, 0), Exception, "File (0) failed CRC check");
}

TEST_F(ArchiveTest, ProgressReportsPiecesRoundedHalfToEven) {
  TPackWriter w;
  w.Add("p.bin", Noise(32768, 1));
  w.Commit();
  std::vector<std::pair<std::string, int32_t>> reports;
  archive_.OnProgress = [&](TObject*, const std::string& msg, int32_t pct) { reports.emplace_back(msg, pct); };
  Open(w.Bytes());
  // The directory of one entry: one piece of 532 bytes.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::make_pair(std::string("Extracting archive registry"), 100));
  reports.clear();

  TMemoryStream out;
  archive_.ExtractToStream(out, 0);
  // 4,096 of 32,768 bytes is 12.5 %, which rounds to 12; 37.5 rounds to 38.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"Extracting p.bin", 12}, {"Extracting p.bin", 25}, {"Extracting p.bin", 38}, {"Extracting p.bin", 50},
      {"Extracting p.bin", 62}, {"Extracting p.bin", 75}, {"Extracting p.bin", 88}, {"Extracting p.bin", 100},
      {"_streaming", 0}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(archive_.ProgressKind, pkFinished);

  reports.clear();
  archive_.CloseArchive();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::make_pair(std::string(""), 0));
}

TEST_F(ArchiveTest, StreamCRCSkipsTheTailAndKeepsThePosition) {
  const std::string bytes = Text(25000);
  auto s = MemoryStreamOf(bytes);
  s->SetPosition(123);
  EXPECT_EQ(archive_.StreamCRC(*s, 0), ZlibCrc(bytes));
  EXPECT_EQ(archive_.StreamCRC(*s, 36), ZlibCrc(bytes.substr(0, bytes.size() - 36)));
  EXPECT_EQ(archive_.StreamCRC(*s, 30000), 0u);  // nothing to process
  EXPECT_EQ(s->GetPosition(), 123);
  // A byte count beyond the 32-bit range.
  EXPECT_RAISES(archive_.StreamCRC(*s, INT32_MIN), ERangeError, "Range check error");
  EXPECT_EQ(s->GetPosition(), 123);
  EXPECT_EQ(archive_.CRCTable[1], 0x77073096u);
  EXPECT_EQ(archive_.CRCTable[255], 0x2D02EF8Du);
}

TEST_F(ArchiveTest, ReopeningReplacesTheOpenArchive) {
  GrownPack first;
  Open(first.writer.Bytes());
  TPackWriter w;
  w.Add("only.txt", "one");
  w.Commit();
  auto second = MemoryStreamOf(w.Bytes());
  archive_.OpenFromStream(second.get());
  EXPECT_EQ(archive_.SourceStream, second.get());
  ASSERT_EQ(archive_.EntryCount(), 1);
  EXPECT_EQ(Extract(0), "one");
  EXPECT_EQ(archive_.FindFile("only.txt"), 0);
  EXPECT_EQ(archive_.FindFile("realtext.tga"), -1) << "no name of the first pack is left";
}

TEST_F(ArchiveTest, TempFilesAreNewAndCarryThePrefix) {
  TempDir dir;
  setenv("TMPDIR", dir.Path().c_str(), 1);
  const std::string a = archive_.GetTempFile();
  const std::string b = archive_.GetTempFile();
  unsetenv("TMPDIR");
  EXPECT_NE(a, b);
  for (const auto& name : {a, b}) {
    EXPECT_EQ(std::filesystem::path(name).parent_path(), dir.Path());
    EXPECT_EQ(std::filesystem::path(name).filename().string().rfind("ZLB", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(name));
  }
}

TEST_F(ArchiveTest, ListFilesWalksFoldersAsAsked) {
  TempDir dir;
  dir.Write("a.txt", "a");
  std::filesystem::create_directory(dir.Path() / "sub");
  dir.Write("sub/b.txt", "b");
  const std::string root = dir.Path().string();
  const auto list = [&](bool recurse, bool savePaths) {
    archive_.RecursePaths = recurse;
    archive_.SavePaths = savePaths;
    TStringList names;
    archive_.ListFiles(root + "\\", names);
    std::vector<std::string> v;
    for (int32_t i = 0; i < names.Count(); ++i) v.push_back(names.Strings(i));
    return v;
  };
  EXPECT_EQ(list(false, false), std::vector<std::string>{root + "\\a.txt"});
  // The sub-folder's names come first: they go straight into the list during the walk.
  EXPECT_EQ(list(true, false), (std::vector<std::string>{root + "\\sub\\b.txt", root + "\\a.txt"}));
  const auto both = list(true, true);
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[0], root + "\\sub\\b.txt");
  EXPECT_NE(std::find(both.begin(), both.end(), root + "\\sub"), both.end());
}

}  // namespace
