// The p3d loader's walk over files written by the p3d writer: trailing bytes, bare headers,
// skipped chunks with what is nested in them, exactly one nested child, the registry, sizes
// that would move the walk backwards or past the end, the nesting limit, loading by name
// through the data pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/images/ZLIBArchive.h"
#include "Components/scene/korvo3dLoaderP3d.h"
#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "assets/p3d/P3dWriter.h"
#include "assets/packer/PackWriter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/scene/P3dTestSupport.h"
#include "tests/support/Raises.h"

namespace {

// Only PROB is ever registered with a loader here; UNKN stays unregistered, so a chunk carrying it
// takes the path that skips.
constexpr uint32_t kProbeTag = P3dCode("PROB");
constexpr uint32_t kOtherTag = P3dCode("UNKN");

// What a probe reader saw: its id (the payload's first int) and its parent reader's id (-1
// for none).
struct TSeen {
  int32_t Id;
  int32_t ParentId;
  friend bool operator==(const TSeen&, const TSeen&) = default;
};
// Probes of whatever loader append here in the order they are read, a parent ahead of its child.
// The fixture empties it before a test, and loops that build several loaders must empty it again
// for each case.
std::vector<TSeen> gSeen;

void PrintTo(const TSeen& s, std::ostream* os) { *os << "{" << s.Id << ", parent " << s.ParentId << "}"; }

// A reader that takes four bytes of its payload and leaves the rest alone, so whatever is nested
// behind the id is reached by the loader's own walk.
class TProbe : public Tp3dLoadObject {
 public:
  explicit TProbe(Tk3dSceneContext* Context) : Tp3dLoadObject(Context) {
    SceneObject = std::make_unique<Tk3dBase>(Context);
  }
  void Read(TStream& Stream, const Tp3dChunkHeader&, Tp3dLoader*, Tp3dLoadObject* Parent, Tk3dSceneContext*) override {
    uint8_t bytes[4];
    // With fewer than four bytes left this raises EReadError, before anything is recorded, so a
    // failed read leaves no entry in gSeen.
    Stream.ReadBuffer(bytes, 4);
    // The id is set while the chunk itself is read, ahead of its nested chunk, so a child's Read
    // already finds it in Parent->ID.
    ID = GetI32LE(bytes) + Offset();
    gSeen.push_back({ID, Parent != nullptr ? Parent->ID : -1});
  }

 protected:
  virtual int32_t Offset() const { return 0; }
};

// Reads the same payload but shifts the id, so the recorded number tells which of the two classes
// the loader created: id 3 is seen as 3 by one and as 1003 by the other.
class TOtherProbe : public TProbe {
 public:
  using TProbe::TProbe;

 protected:
  int32_t Offset() const override { return 1000; }
};

// A loader with the probe registered for QELT PROB 1.
class TProbeLoader : public Tp3dLoader {
 public:
  TProbeLoader() { RegisterClass(LoadClassOf<TProbe>, kP3dQELT, kProbeTag, 1); }
};

// A probe chunk with its id; nested chunks go in before the caller ends it.
void BeginProbe(p3d::P3dWriter& w, int32_t id) {
  // Version 1 completes the triple TProbeLoader registers; any other version would be skipped. The
  // chunk stays open, so the caller owes one EndChunk for each call.
  w.BeginChunk(kProbeTag, 1);
  w.Int(id);
}
void Probe(p3d::P3dWriter& w, int32_t id) {
  BeginProbe(w, id);
  w.EndChunk();
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { gSeen.clear(); }
};

// The walk starts on a chunk only if more than 20 bytes, the length of a header, are left.
// Trailing bytes are neither an error nor consumed: after one probe and 20 bytes of 'x' the stream
// stands at probe.size(), not at its end.
TEST_F(LoaderTest, AWalkNeedsMoreThanOneHeaderOfBytesLeft) {
  p3d::P3dWriter one;
  Probe(one, 1);
  const std::string probe = one.Data();
  struct Case {
    const char* what;
    std::string bytes;
    size_t probes;
    size_t end;  // where the walk leaves the stream
  } cases[] = {
      {"empty", "", 0, 0},
      {"20 bytes", std::string(20, '\0'), 0, 0},
      {"a chunk and 20 bytes", probe + std::string(20, 'x'), 1, probe.size()},
      {"a chunk and 5 bytes", probe + "abcde", 1, probe.size()},
  };
  for (const Case& c : cases) {
    gSeen.clear();
    TProbeLoader loader;
    // LoadBytes returns the position where the walk left the stream, which is how unread trailing
    // bytes show up.
    EXPECT_EQ(LoadBytes(loader, c.bytes), static_cast<int32_t>(c.end)) << c.what;
    EXPECT_EQ(gSeen.size(), c.probes) << c.what;
    EXPECT_EQ(loader.Objects.Count(), static_cast<int32_t>(c.probes)) << c.what;
  }
}

TEST_F(LoaderTest, ABareHeaderIsTwentyBytesAndMakesNoReader) {
  p3d::P3dWriter w;
  // Payload and size are both 0 although the tag is registered. The walk must go on right behind
  // the 20 bytes, and no reader may run: it would take the first four bytes of the next header as
  // its id.
  w.RawHeader(kP3dQELT, kProbeTag, 1, 0, 0);
  Probe(w, 7);
  TProbeLoader loader;
  LoadBytes(loader, w.Data());
  EXPECT_EQ(gSeen, (std::vector<TSeen>{{7, -1}}));
  EXPECT_EQ(loader.Objects.Count(), 1);
}

TEST_F(LoaderTest, AChunkWithoutARegisteredTripleIsSkippedWithEverythingNestedInIt) {
  // Each row differs from the registered QELT, PROB, 1 in exactly one field, so a lookup that
  // ignored that field would fail its row.
  struct Case {
    const char* what;
    uint32_t magic, tag, version;
  } cases[] = {
      {"unknown tag", kP3dQELT, kOtherTag, 1},
      {"unknown version", kP3dQELT, kProbeTag, 2},
      {"other magic", P3dCode("ABCD"), kProbeTag, 1},
  };
  for (const Case& c : cases) {
    gSeen.clear();
    p3d::P3dWriter w;
    // The writer takes tag, version, magic, while RegisterClass takes magic, tag, version.
    w.BeginChunk(c.tag, c.version, c.magic);
    w.Int(99);
    // Probe 5 would be readable on its own. It must stay unseen because the skip covers the outer
    // chunk's whole size, and 6 then arrives as a top-level chunk with parent -1.
    Probe(w, 5);
    w.EndChunk();
    Probe(w, 6);
    TProbeLoader loader;
    EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size())) << c.what;
    EXPECT_EQ(gSeen, (std::vector<TSeen>{{6, -1}})) << c.what;
  }
}

TEST_F(LoaderTest, WithOnlyTheMeshRegisteredOnlyTheMeshIsRead) {
  const float black[3] = {0, 0, 0};
  const float origin[3] = {0, 0, 0};
  const float identity[4] = {0, 0, 0, 1};
  const float one[3] = {1, 1, 1};
  const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
  const float vertices[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const uint32_t indices[] = {0, 1, 2};
  const p3d::FaceGroup groups[] = {{4, -1, 0, 3}};
  p3d::P3dWriter w;
  p3d::WriteScene(w, 0, 100, 30, 160, black, black);
  p3d::WriteNode(w, 1, 0, -1, "node", origin, identity, one);
  p3d::WriteMesh(w, 1, 0, -1, "mesh", pivot, 0x0A, 3, vertices, indices, groups);
  p3d::BeginMaterial(w, 0, -1, -1, "material", p3d::Material{});
  // BeginMaterial leaves its chunk open for nested ones, so it has to be closed here, unlike the
  // chunks of the Write functions above.
  w.EndChunk();

  // The plain loader starts without registrations; the standard ones come with TStandardLoader.
  // The other three chunks are therefore skipped, and their lists and SceneInfo stay empty.
  Tp3dLoader loader;
  loader.RegisterClass(LoadClassOf<Tp3dGeom>, kP3dQELT, kP3dMESH, 0x101);
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  ASSERT_EQ(loader.Objects.Count(), 1);
  EXPECT_NE(dynamic_cast<Tp3dGeom*>(loader.Objects.Get<Tp3dLoadObject>(0)), nullptr);
  EXPECT_EQ(loader.Geoms.Count(), 1);
  EXPECT_EQ(loader.PRSs.Count(), 0);
  EXPECT_EQ(loader.Materials.Count(), 0);
  EXPECT_EQ(loader.SceneInfo, nullptr);
}

TEST_F(LoaderTest, RegisteringATripleAgainReplacesItsClass) {
  TProbeLoader loader;
  loader.RegisterClass(LoadClassOf<Tp3dHelper>, kP3dQELT, kP3dHLPR, 0x101);
  loader.RegisterClass(LoadClassOf<TOtherProbe>, kP3dQELT, kProbeTag, 1);
  // A repeated triple drops the old entry and appends the new one instead of overwriting it in
  // place: PROB, HLPR becomes HLPR, PROB.
  ASSERT_EQ(loader.Registry.Count(), 2);
  EXPECT_EQ(loader.Registry.Get<Tp3dLoaderClass>(0)->Tag, kP3dHLPR);
  EXPECT_EQ(loader.Registry.Get<Tp3dLoaderClass>(1)->Tag, kProbeTag);
  // The lookup goes by magic, tag and version; the two zero fields behind them play no part in the
  // match.
  EXPECT_EQ(loader.FindClass({kP3dQELT, kProbeTag, 1, 0, 0}), &LoadClassOf<TOtherProbe>);
  EXPECT_EQ(loader.FindClass({kP3dQELT, kProbeTag, 2, 0, 0}), nullptr);
  p3d::P3dWriter w;
  Probe(w, 3);
  LoadBytes(loader, w.Data());
  EXPECT_EQ(gSeen, (std::vector<TSeen>{{1003, -1}}));
}

// A chunk hands its reader on as parent to one nested chunk at most. The walk then carries on at
// the outer level, even while it is still inside the first chunk's bytes, so in the first case
// probe 3 reports -1 and not 1.
TEST_F(LoaderTest, OnlyTheFirstNestedChunkIsAChildAndChildlessChunksHaveNone) {
  struct Case {
    const char* what;
    std::vector<TSeen> seen;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*write)(p3d::P3dWriter&);
  } cases[] = {
      {"two nested chunks",
       {{1, -1}, {2, 1}, {3, -1}},
       [](p3d::P3dWriter& w) {
         BeginProbe(w, 1);
         Probe(w, 2);
         Probe(w, 3);
         w.EndChunk();
       }},
      {"a child with its own child",
       {{1, -1}, {2, 1}, {3, 2}},
       [](p3d::P3dWriter& w) {
         BeginProbe(w, 1);
         BeginProbe(w, 2);
         Probe(w, 3);
         w.EndChunk();
         w.EndChunk();
       }},
      {"two chunks in a row",
       {{1, -1}, {2, -1}},
       [](p3d::P3dWriter& w) {
         Probe(w, 1);
         Probe(w, 2);
       }},
  };
  for (const Case& c : cases) {
    gSeen.clear();
    p3d::P3dWriter w;
    c.write(w);
    TProbeLoader loader;
    LoadBytes(loader, w.Data());
    EXPECT_EQ(gSeen, c.seen) << c.what;
    EXPECT_EQ(loader.Objects.Count(), static_cast<int32_t>(c.seen.size())) << c.what;
  }
}

// A size that ends inside its own header cannot be skipped by: the walk stops with the read
// error instead of going back over bytes it read.
TEST_F(LoaderTest, ASizeEndingInsideItsHeaderStopsTheWalk) {
  // A size counts the header's own 20 bytes, so 1 and 19 end inside it, and the last two are
  // negative when taken as int32_t. Size 0 is not among them: it marks a bare header, which is
  // valid.
  const uint32_t sizes[] = {1, 19, static_cast<uint32_t>(-20), 0x80000000u};
  for (uint32_t size : sizes) {
    // Both the reading and the skipping path must refuse the size. For the registered tag the
    // check comes before the reader, as id 2 never shows up in gSeen although its four bytes are
    // there.
    for (uint32_t tag : {kProbeTag, kOtherTag}) {
      gSeen.clear();
      p3d::P3dWriter w;
      Probe(w, 1);
      w.RawHeader(kP3dQELT, tag, 1, 0, size);
      w.Int(2);
      Probe(w, 3);
      TProbeLoader loader;
      EXPECT_THROW(LoadBytes(loader, w.Data()), EReadError) << size;
      EXPECT_EQ(gSeen, (std::vector<TSeen>{{1, -1}})) << size;
    }
  }
}

TEST_F(LoaderTest, ASkipPastTheEndStopsAtTheEndAndAnOverflowingOneRaises) {
  p3d::P3dWriter w;
  Probe(w, 1);
  // The size claims 5000 bytes where only four follow the header. The walk settles at the end of
  // the stream and reports no error.
  w.RawHeader(kP3dQELT, kOtherTag, 1, 0, 5000);
  w.Int(2);
  TProbeLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  EXPECT_EQ(gSeen, (std::vector<TSeen>{{1, -1}}));

  p3d::P3dWriter huge;
  // The leading probe puts the next header at a position above 0, so adding 0x7FFFFFFF, the
  // largest int32_t, to it overflows. At position 0 the sum would still fit.
  Probe(huge, 1);
  huge.RawHeader(kP3dQELT, kOtherTag, 1, 0, 0x7FFFFFFF);
  huge.Int(2);
  TProbeLoader other;
  EXPECT_THROW(LoadBytes(other, huge.Data()), EIntOverflow);
}

TEST_F(LoaderTest, ChunksNestedDeeperThanTheLimitAreSkipped) {
  // The depth must stay above kP3dMaxNesting + 1, or nothing would be left to skip and the count
  // below would not hold.
  constexpr int32_t depth = 40;
  p3d::P3dWriter w;
  for (int32_t i = 0; i < depth; ++i) BeginProbe(w, i);
  for (int32_t i = 0; i < depth; ++i) w.EndChunk();
  Probe(w, 100);
  TProbeLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data()), static_cast<int32_t>(w.Data().size()));
  // The outermost probe is level 0, so levels 0 to kP3dMaxNesting give kP3dMaxNesting + 1 probes;
  // the extra one is probe 100, which shows that the walk went on behind the skipped part.
  ASSERT_EQ(gSeen.size(), static_cast<size_t>(kP3dMaxNesting + 2));
  // Each level's parent is the id before it, and for i = 0 the expression gives -1, the mark for
  // no parent.
  for (int32_t i = 0; i <= kP3dMaxNesting; ++i) EXPECT_EQ(gSeen[static_cast<size_t>(i)], (TSeen{i, i - 1}));
  EXPECT_EQ(gSeen.back(), (TSeen{100, -1}));
}

TEST_F(LoaderTest, AReaderThatFailsLeavesWhatWasReadBefore) {
  p3d::P3dWriter w;
  Probe(w, 1);
  // The header is consistent, 22 = 20 + 2, and the two bytes are there, but the probe wants four.
  // The error thus comes from the reader and not from the size check.
  w.RawHeader(kP3dQELT, kProbeTag, 1, 2, 22);
  std::string bytes = w.Data() + "ab";
  TProbeLoader loader;
  EXPECT_THROW(LoadBytes(loader, bytes), EReadError);
  // The reader that failed is not kept in Objects, while the one finished before it stays.
  EXPECT_EQ(loader.Objects.Count(), 1);
  EXPECT_EQ(gSeen, (std::vector<TSeen>{{1, -1}}));
}

TEST_F(LoaderTest, TheStandardRegistrationsStandInTheirOrder) {
  TStandardLoader loader;
  // IPRS has a class of its own for each of its two versions, whereas both versions of MMAP share
  // Tp3dMap.
  struct Entry {
    Tp3dLoadObjectClass loadClass;
    uint32_t tag, version;
  } expected[] = {
      {LoadClassOf<Tp3dGeom>, kP3dMESH, 0x101},   {LoadClassOf<Tp3dCamera>, kP3dCAMR, 0x101},
      {LoadClassOf<Tp3dPRS>, kP3dIPRS, 0x101},    {LoadClassOf<Tp3dPRS2>, kP3dIPRS, 0x201},
      {LoadClassOf<Tp3dHelper>, kP3dHLPR, 0x101}, {LoadClassOf<Tp3dMaterial>, kP3dMTRL, 0x101},
      {LoadClassOf<Tp3dLight>, kP3dLGHT, 0x101},  {LoadClassOf<Tp3dMap>, kP3dMMAP, 0x101},
      {LoadClassOf<Tp3dMap>, kP3dMMAP, 0x102},    {LoadClassOf<Tp3dImage>, kP3dTXTR, 0x101},
      {LoadClassOf<Tp3dScene>, kP3dSCNE, 0x101},  {LoadClassOf<Tp3dAnimPrs>, kP3dCTRL, 0x101},
  };
  ASSERT_EQ(loader.Registry.Count(), 12);
  for (int32_t i = 0; i < 12; ++i) {
    const auto* entry = loader.Registry.Get<Tp3dLoaderClass>(i);
    EXPECT_EQ(entry->LoadClass, expected[i].loadClass) << i;
    EXPECT_EQ(entry->Magic, kP3dQELT) << i;
    EXPECT_EQ(entry->Tag, expected[i].tag) << i;
    EXPECT_EQ(entry->Version, expected[i].version) << i;
  }
}

TEST_F(LoaderTest, TheTagTableIsStoredAsTheFormatSpellsIt) {
  std::string stored;
  // A code holds its first letter in the highest byte, so writing it low byte first turns the
  // letters round: QELT is stored as TLEQ. The string pins the order of the eleven table entries
  // as well.
  for (uint32_t code : P3dChunkTags) AppendU32LE(stored, code);
  EXPECT_EQ(stored, "TLEQENCSHSEMLRTMRTXTPAMMSRPIRMACLRTCTHGLRPLH");
  EXPECT_EQ(kP3dSCNE, p3d::kScne);
  EXPECT_EQ(kP3dQELT, p3d::kMagic);
}

// Loading by name goes through the asset stream: found in the data pack, or, for a name the
// pack lacks, "Must open a stream" from the walk's first position query.
class LoadFromFileTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    p3d::P3dWriter w;
    Probe(w, 11);
    Probe(w, 12);
    TPackWriter pack;
    pack.Add("probes.p3d", w.Data());
    pack.Commit();
    // source_ is declared before archive_, so it is destroyed after the archive that was opened on
    // it; keep that order.
    source_.WriteBuffer(pack.Bytes().data(), static_cast<int32_t>(pack.Bytes().size()));
    archive_.OpenFromStream(&source_);
    // LoaderSettings is global and is about to point at a member of this fixture. TearDown puts
    // the old value back while archive_ still exists, so no later test meets a dangling pointer.
    saved_ = LoaderSettings;
    LoaderSettings.Archive = &archive_;
    TFlexibleStream::SetLoadMode(lmPackage);
  }
  void TearDown() override { LoaderSettings = saved_; }

  TMemoryStream source_;
  TZLBArchive archive_{nullptr};
  TLoaderStruct saved_;
};

TEST_F(LoadFromFileTest, AFileOfThePackIsWalkedByItsBareName) {
  // The pack entry is called probes.p3d: neither the directory in front nor the letter case takes
  // part in the lookup.
  const auto loader = Tk3dLoader::CreateFromFile<TProbeLoader>("Data\\PROBES.p3d", nullptr);
  EXPECT_EQ(gSeen, (std::vector<TSeen>{{11, -1}, {12, -1}}));
  EXPECT_EQ(loader->Objects.Count(), 2);
}

TEST_F(LoadFromFileTest, ANameThePackLacksRaisesMustOpenAStream) {
  TProbeLoader loader;
  EXPECT_RAISES(loader.LoadFromFile("missing.p3d", nullptr), Exception, "Must open a stream");
  EXPECT_TRUE(gSeen.empty());
}

}  // namespace
