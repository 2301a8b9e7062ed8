// The pack read-ahead: entries inflated on its worker are handed out once and byte for byte,
// entries it could not inflate or had not come to are left to the caller, and the asset
// stream takes its entries from it.
#include "Components/images/PackReadAhead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>

#include "Components/images/FlexibleLoader.h"
#include "assets/packer/PackWriter.h"
#include "platform/rtl/Exceptions.h"
#include "tests/images/AllocationWatch.h"
#include "tests/images/PackFixtures.h"
#include "tests/support/Bytes.h"
#include "tests/support/Raises.h"

namespace {

std::string ReadAll(TStream& s) {
  std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
  s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

// Files of a few sizes that zlib packs well and badly, stored and deflated.
struct TSample {
  std::string Name;
  std::string Data;
  bool Stored;
};

std::vector<TSample> Samples() {
  std::string noise(300000, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  return {{"empty.txt", "", false},
          {"tiles.tga", std::string(2 * 1024 * 1024, 'a') + "end", false},
          {"noise.bin", noise, false},
          {"stored.txt", "kept as it is", true},
          {"short.txt", "a few bytes", false}};
}

std::string PackOf(const std::vector<TSample>& samples) {
  TPackWriter w;
  for (const TSample& s : samples) w.Add(s.Name, s.Data, s.Stored);
  w.Commit();
  return w.Bytes();
}

// A pack stream that holds every access back until the test opens it, so that the test knows
// the worker has not come to any entry yet.
class TGatedStream : public TStream {
 public:
  explicit TGatedStream(const std::string& bytes, std::shared_future<void> gate)
      : inner_(MemoryStreamOf(bytes)), gate_(std::move(gate)) {}
  int32_t Read(void* buffer, int32_t count) override { return Wait().Read(buffer, count); }
  int32_t Write(const void* buffer, int32_t count) override { return Wait().Write(buffer, count); }
  int32_t Seek(int32_t offset, uint16_t origin) override { return Wait().Seek(offset, origin); }
  int32_t GetSize() override { return Wait().GetSize(); }

 private:
  TStream& Wait() {
    gate_.wait();
    return *inner_;
  }
  std::unique_ptr<TMemoryStream> inner_;
  std::shared_future<void> gate_;
};

TEST(PackReadAheadTest, HandsOutEveryEntryOnceAsItWasPacked) {
  const std::vector<TSample> samples = Samples();
  TPackReadAhead ahead(MemoryStreamOf(PackOf(samples)), static_cast<int32_t>(samples.size()), false);
  ahead.Finish();
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i].Name);
    const std::unique_ptr<TMemoryStream> bytes = ahead.Take(static_cast<int32_t>(i));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->GetPosition(), 0);
    EXPECT_TRUE(SameBytes(ReadAll(*bytes), samples[i].Data));
    EXPECT_EQ(ahead.Take(static_cast<int32_t>(i)), nullptr) << "taken twice";
  }
  for (int32_t outside : {-1, static_cast<int32_t>(samples.size()), INT32_MAX}) EXPECT_EQ(ahead.Take(outside), nullptr);
}

TEST(PackReadAheadTest, LeavesEntriesItCannotInflateToTheCaller) {
  TPackWriter w;
  w.Add("good.txt", "all there");
  w.Add("cut.tga", "a few bytes");
  w.Add("badcrc.txt", "checked");
  std::vector<TPackWriterEntry> entries = w.Entries();
  entries[1].Size += 100;   // more bytes than its zlib stream holds
  entries[2].CRC ^= 1;      // data that does not match its checksum
  const std::string pack = PackWithDirectory(w.Bytes(), entries);

  struct TCase {
    bool CheckCRC;
    bool BadCRCHandedOut;
  };
  for (const TCase c : {TCase{false, true}, TCase{true, false}}) {
    SCOPED_TRACE(c.CheckCRC ? "checking CRCs" : "not checking CRCs");
    TPackReadAhead ahead(MemoryStreamOf(pack), 3, c.CheckCRC);
    ahead.Finish();
    const std::unique_ptr<TMemoryStream> good = ahead.Take(0);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(ReadAll(*good), "all there");
    EXPECT_EQ(ahead.Take(1), nullptr);
    EXPECT_EQ(ahead.Take(2) != nullptr, c.BadCRCHandedOut);
  }
}

// The worker reserves no more for an entry than its packed bytes can give: one declaring 2 GB
// in a pack of about a kilobyte is left to the caller without memory asked for it.
TEST(PackReadAheadTest, AnEntryDeclaringMoreThanItsPackCanGiveReservesNothingForIt) {
  for (bool packedToo : {false, true}) {
    SCOPED_TRACE(packedToo ? "packed size as large" : "packed size as written");
    const std::string pack = PackWithAHugeEntry(packedToo);
    TAllocationWatch watch(64 << 20);
    TPackReadAhead ahead(MemoryStreamOf(pack), 2, false);
    ahead.Finish();
    EXPECT_EQ(ahead.Take(0), nullptr);
    const std::unique_ptr<TMemoryStream> fine = ahead.Take(1);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(ReadAll(*fine), "all there");
    EXPECT_LE(watch.Largest(), 1032 * pack.size());
  }
}

TEST(PackReadAheadTest, AStreamThatIsNotThatPackGivesNothing) {
  const std::vector<TSample> samples = Samples();
  const std::string pack = PackOf(samples);
  std::string damaged = pack;
  damaged[10] ^= 0x40;  // the trailer's CRC no longer matches
  struct TCase {
    const char* What;
    std::string Bytes;
    int32_t Count;
  };
  for (const TCase& c : {TCase{"damaged", damaged, 5}, TCase{"too short", "PCK", 5}, TCase{"other count", pack, 4}}) {
    SCOPED_TRACE(c.What);
    TPackReadAhead ahead(MemoryStreamOf(c.Bytes), c.Count, false);
    ahead.Finish();
    for (int32_t i = 0; i < c.Count; ++i) EXPECT_EQ(ahead.Take(i), nullptr);
  }
}

TEST(PackReadAheadTest, AnEntryTakenBeforeTheWorkerCameToItIsLeftAlone) {
  const std::vector<TSample> samples = Samples();
  std::promise<void> open;
  TPackReadAhead ahead(std::make_unique<TGatedStream>(PackOf(samples), open.get_future().share()),
                       static_cast<int32_t>(samples.size()), false);
  EXPECT_EQ(ahead.Take(2), nullptr);  // the caller extracts it itself
  open.set_value();
  ahead.Finish();
  EXPECT_EQ(ahead.Take(2), nullptr);
  const std::unique_ptr<TMemoryStream> next = ahead.Take(1);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(SameBytes(ReadAll(*next), samples[1].Data));
}

// Over the pack embedded in this program (see CMakeLists.txt).
class FlexibleReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override { LoaderSettings.LoadMode = lmPackedResource; }
  void TearDown() override { LoaderSettings.LoadMode = lmFile; }
};

TEST_F(FlexibleReadAheadTest, PackStreamsTakeTheirEntryFromTheReadAheadOnce) {
  TFlexibleStream::OpenPackResource("FILES");
  int extracted = 0;
  LoaderSettings.Archive->OnStreamExtracted = [&](TObject*, const std::string&) { ++extracted; };
  std::string direct;
  {
    TFlexibleStream s("RealText.tga");
    direct = ReadAll(s);
  }
  ASSERT_EQ(extracted, 1);

  TFlexibleStream::ReadPackAhead();
  ASSERT_NE(TFlexibleStream::PackReadAhead(), nullptr);
  TFlexibleStream::PackReadAhead()->Finish();
  {
    TFlexibleStream first("Data\\REALTEXT.TGA");
    EXPECT_TRUE(SameBytes(ReadAll(first), direct));
    EXPECT_EQ(extracted, 1) << "not from the read-ahead";
  }
  TFlexibleStream again("realtext.tga");
  EXPECT_TRUE(SameBytes(ReadAll(again), direct));
  EXPECT_EQ(extracted, 2);
  TFlexibleStream missing("nothing.tga");
  EXPECT_FALSE(missing.Inner);
}

TEST_F(FlexibleReadAheadTest, AnotherPackOrNoneHasNoReadAhead) {
  TFlexibleStream::OpenPackResource("FILES");
  TFlexibleStream::ReadPackAhead();
  TFlexibleStream::OpenPackResource("Second");
  EXPECT_EQ(TFlexibleStream::PackReadAhead(), nullptr);
  TFlexibleStream::ReadPackAhead();
  ASSERT_NE(TFlexibleStream::PackReadAhead(), nullptr);
  TFlexibleStream::PackReadAhead()->Finish();
  TFlexibleStream second("second.txt");
  EXPECT_GT(second.GetSize(), 0);
  TFlexibleStream gone("readme.txt");
  EXPECT_FALSE(gone.Inner);

  EXPECT_RAISES(TFlexibleStream::OpenPackResource("corrupt"), Exception, "The archive file appears to be corrupted");
  TFlexibleStream::ReadPackAhead();
  EXPECT_EQ(TFlexibleStream::PackReadAhead(), nullptr);
}

}  // namespace
