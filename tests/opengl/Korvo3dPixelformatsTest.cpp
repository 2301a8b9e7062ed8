// Tests of the pixel formats: the record's reading of a driver description, the nine keys, the
// stable merge sort the window contexts rank the list by, and the list of Mesa's formats on a
// window in the X server.
#include "Components/opengl/Korvo3dPixelformats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// Last: the X headers' macros would clash with what comes before.
#include "tests/opengl/GLWindowFixture.h"

namespace {

// A format by its keys; Index serves as its name in the tests.
struct TFormat {
  // The index has no default, so each case must give one. The other members default to 0 or false,
  // which lets a case stop after the last key it cares about: {3} is a format with all keys clear,
  // and {1, 32, 16} sets colour and depth. The rows fill the members by position, so their order
  // here must not change.
  int32_t index;
  int32_t color = 0;
  int32_t depth = 0;
  int32_t stencil = 0;
  int32_t alpha = 0;
  bool doubleBuffer = false;
  bool stereo = false;
  bool accelerated = false;
};

// Adds the records in the order of the vector. That order matters because the sorts are stable:
// formats with equal keys are expected back in the order they were added.
void Fill(T3dPixelformats& list, const std::vector<TFormat>& formats) {
  for (const TFormat& f : formats) {
    auto* item = new T3dPixelformat;
    item->Index = f.index;
    item->ColorBits = f.color;
    item->DepthBits = f.depth;
    item->StencilBits = f.stencil;
    item->AlphaBits = f.alpha;
    item->DoubleBuffer = f.doubleBuffer;
    item->Stereo = f.stereo;
    item->Accelerated = f.accelerated;
    list.Add(item);
  }
}

// Reads the indexes in the list's present order, so that one comparison covers the whole
// permutation and a failure prints both orders.
std::vector<int32_t> Order(const T3dPixelformats& list) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < list.Count(); ++i) order.push_back(list.GetItem(i)->Index);
  return order;
}

using TCodes = std::vector<T3dPixelformatCriterion>;

// Casts without a range check, so that a test can hand Sort numbers such as 9 or 200 that belong
// to no key.
T3dPixelformatCriterion Code(int code) { return static_cast<T3dPixelformatCriterion>(code); }

// One case of the table. Its calls run one after another on the same list, so a later call starts
// from the order the earlier one left.
struct TSortCase {
  const char* what;
  std::vector<TFormat> formats;
  std::vector<TCodes> calls;  // one Sort call each
  std::vector<int32_t> order;
};

// In the case with two calls on five formats, the colour sort gives 2, 4, 1, 3, 5. The
// double-buffer sort then moves 4, 1 and 3 to the front in that order and leaves 2, 5. In the
// acceleration case, the bit counts give 2, 4, 1, 3, with colour deciding first as the last code;
// the second call then pulls the accelerated 4, 1, 3 ahead of 2.
const std::vector<TSortCase>& SortCases() {
  static const std::vector<TSortCase> cases = {
      {"colour bits, most first", {{1, 16}, {2, 32}, {3, 24}}, {{pcColorBits}}, {2, 3, 1}},
      {"equal keys keep their order", {{1, 24}, {2, 32}, {3, 24}, {4, 32}}, {{pcColorBits}}, {2, 4, 1, 3}},
      {"equal keys keep their order across calls",
       {{1, 24, 0, 0, 0, true}, {2, 32}, {3, 24, 0, 0, 0, true}, {4, 32, 0, 0, 0, true}, {5, 24}},
       {{pcColorBits}, {pcDoubleBuffer}},
       {4, 1, 3, 2, 5}},
      {"alpha, stencil, depth, colour: depth 24 before depth 16",
       {{1, 32, 16}, {2, 32, 24}},
       {{pcAlphaBits, pcStencilBits, pcDepthBits, pcColorBits}},
       {2, 1}},
      {"acceleration after the bit counts outranks them",
       {{1, 32, 16, 0, 0, false, false, true}, {2, 32, 24, 8, 8}, {3, 16, 16, 0, 0, false, false, true},
        {4, 32, 24, 8, 8, false, false, true}},
       {{pcAlphaBits, pcStencilBits, pcDepthBits, pcColorBits}, {pcAccelerated}},
       {4, 1, 3, 2}},
      {"not accelerated first", {{1, 32, 0, 0, 0, false, false, true}, {2}, {3, 16}}, {{pcNotAccelerated}},
       {2, 3, 1}},
      {"stereo and mono", {{1, 0, 0, 0, 0, false, false}, {2, 0, 0, 0, 0, false, true}, {3}},
       {{pcStereo}}, {2, 1, 3}},
      {"mono first", {{1, 0, 0, 0, 0, false, true}, {2}, {3, 0, 0, 0, 0, false, true}}, {{pcMono}}, {2, 1, 3}},
      {"stencil and alpha", {{1, 0, 0, 1, 0}, {2, 0, 0, 8, 0}, {3, 0, 0, 8, 8}}, {{pcStencilBits, pcAlphaBits}},
       {3, 2, 1}},
      {"codes of 9 or more sort nothing", {{1, 16}, {2, 32}, {3, 24}}, {{Code(9), Code(200)}}, {1, 2, 3}},
      {"one item stays", {{1, 16}}, {{pcColorBits, pcAccelerated, pcStereo}}, {1}},
      {"empty list", {}, {{pcColorBits, pcDepthBits}}, {}},
  };
  return cases;
}

TEST(T3dPixelformats, SortCases) {
  for (const TSortCase& c : SortCases()) {
    // Adds the case's description to failure messages, since all cases share the same expectation
    // line.
    SCOPED_TRACE(c.what);
    T3dPixelformats list;
    Fill(list, c.formats);
    for (const TCodes& codes : c.calls) list.Sort(codes);
    EXPECT_EQ(Order(list), c.order);
  }
}

// Whether a must come before b by one key, from the key table: more bits, or the flag set
// (for mono and not accelerated, the flag clear).
bool Before(T3dPixelformatCriterion code, const TFormat& a, const TFormat& b) {
  // Each key is a strict comparison, so two formats with the same value are not before each other
  // in either direction. The caller tells a tie from a decision by asking both ways round.
  switch (code) {
    case pcColorBits: return a.color > b.color;
    case pcDepthBits: return a.depth > b.depth;
    case pcDoubleBuffer: return a.doubleBuffer && !b.doubleBuffer;
    case pcStereo: return a.stereo && !b.stereo;
    case pcMono: return !a.stereo && b.stereo;
    case pcAccelerated: return a.accelerated && !b.accelerated;
    case pcNotAccelerated: return !a.accelerated && b.accelerated;
    case pcStencilBits: return a.stencil > b.stencil;
    case pcAlphaBits: return a.alpha > b.alpha;
  }
  // Codes outside the nine keys, such as 9 and 10 from the random test, end here. False for both
  // argument orders makes such a code a tie, which matches Sort ignoring it.
  return false;
}

// Any run of Sort calls orders like one stable sort whose most significant key is the last
// code given, ties kept in the order before; lists with many ties, of many lengths.
TEST(T3dPixelformats, SortsLikeOneStableSortWithTheLastCodeMostSignificant) {
  // The seed is fixed, so with the same standard library a failing round number comes up again on
  // the next run.
  std::mt19937 random(20240607);
  // Draws from a handful of values, so that many formats share a key and stability is put to the
  // test.
  auto pick = [&random](std::initializer_list<int32_t> values) {
    // The distribution includes both bounds, hence the size less one. The list must not be empty,
    // or the upper bound would wrap around.
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(random));
  };
  for (int round = 0; round < 200; ++round) {
    // The range takes in 0 and 1, so the empty list and the single item come up among the rounds,
    // as do lengths that are no power of two.
    const int32_t count = std::uniform_int_distribution<int32_t>(0, 24)(random);
    std::vector<TFormat> formats;
    for (int32_t i = 1; i <= count; ++i) {
      formats.push_back({i, pick({16, 24, 32}), pick({0, 16, 24}), pick({0, 8}), pick({0, 8}), pick({0, 1}) == 1,
                         pick({0, 1}) == 1, pick({0, 1}) == 1});
    }
    std::vector<TCodes> calls(std::uniform_int_distribution<int>(1, 3)(random));
    TCodes all;
    for (TCodes& codes : calls) {
      // A call may get no codes at all, which must leave the order as it is.
      codes.resize(std::uniform_int_distribution<size_t>(0, 4)(random));
      // The numbers 0 to 10 reach past the nine keys, so unknown codes also turn up between valid
      // ones.
      for (auto& code : codes) code = Code(std::uniform_int_distribution<int>(0, 10)(random));
      // Joins the codes of all calls in the order given. The model treats separate calls as one
      // long call, so {depth} followed by {colour} must order like {depth, colour}.
      all.insert(all.end(), codes.begin(), codes.end());
    }

    T3dPixelformats list;
    Fill(list, formats);
    for (const TCodes& codes : calls) list.Sort(codes);

    std::vector<TFormat> expected = formats;
    std::stable_sort(expected.begin(), expected.end(), [&all](const TFormat& a, const TFormat& b) {
      // Walks from the last code to the first, so an earlier code counts only when all later ones
      // tie. With the codes depth, colour, a format of 32 colour and 16 depth bits comes before
      // one of 24 and 24, because colour decides first.
      for (auto code = all.rbegin(); code != all.rend(); ++code) {
        if (Before(*code, a, b)) return true;
        // Stops when the other format wins this key. Without it a less significant key could
        // overrule the result, and both formats could come before each other, which
        // std::stable_sort does not allow.
        if (Before(*code, b, a)) return false;
      }
      return false;
    });
    std::vector<int32_t> expectedOrder;
    for (const TFormat& f : expected) expectedOrder.push_back(f.index);
    // Stops at the first wrong round, as the later ones would only repeat the failure.
    ASSERT_EQ(Order(list), expectedOrder) << "round " << round;
  }
}

// A whole-list merge on an empty list ends at once: there is no range to sort.
TEST(T3dPixelformats, SortByOnAnEmptyListDoesNothing) {
  T3dPixelformats list;
  list.SortBy(&T3dPixelformats::CompareColorBits);
  EXPECT_EQ(list.Count(), 0);
}

// A result of 1 means that the first argument belongs after the second. The larger record has more
// bits and its flags set, so it comes first for most methods; mono and not accelerated prefer a
// clear flag and give -1. The smaller record keeps its default flags, which the expected values
// take to be clear.
TEST(T3dPixelformats, CompareMethodsGiveMinusOneZeroOrOne) {
  T3dPixelformats list;
  T3dPixelformat small, large;
  small.ColorBits = small.DepthBits = small.StencilBits = small.AlphaBits = 8;
  large.ColorBits = large.DepthBits = large.StencilBits = large.AlphaBits = 24;
  large.DoubleBuffer = large.Stereo = large.Accelerated = true;
  struct TCase {
    T3dPixelformats::TCompare compare;
    int32_t smallFirst;  // compare(small, large)
  } cases[] = {
      {&T3dPixelformats::CompareColorBits, 1},     {&T3dPixelformats::CompareDepthBits, 1},
      {&T3dPixelformats::CompareStencilBits, 1},   {&T3dPixelformats::CompareAlphaBits, 1},
      {&T3dPixelformats::CompareDoubleBuffer, 1},  {&T3dPixelformats::CompareStereo, 1},
      {&T3dPixelformats::CompareAccelerated, 1},   {&T3dPixelformats::CompareMono, -1},
      {&T3dPixelformats::CompareNotAccelerated, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ((list.*c.compare)(&small, &large), c.smallFirst);
    // Swapping the arguments must turn the sign round, or the result of a merge would depend on
    // which half a record came from.
    EXPECT_EQ((list.*c.compare)(&large, &small), -c.smallFirst);
    // A record compared with itself gives 0, the answer that lets a stable sort leave equal items
    // alone.
    EXPECT_EQ((list.*c.compare)(&large, &large), 0);
  }
}

// ---- Reading a driver's description ----

struct TDescriptorCase {
  const char* what;
  DWORD flags;
  // The rows fill these five by position. In the first row false, true, false, true, true means
  // window, double buffer and accelerated.
  bool stereo, drawToWindow, drawToBitmap, doubleBuffer, accelerated;
};

// Accelerated is expected only when neither PFD_GENERIC_FORMAT nor PFD_GENERIC_ACCELERATED is set.
// A descriptor with no flags therefore counts as accelerated, while the accelerated flag alone
// does not.
const TDescriptorCase descriptorCases[] = {
    {"the driver's own format", PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, false, true, false,
     true, true},
    {"generic", PFD_GENERIC_FORMAT | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, false, false, true, false, false},
    {"generic accelerated", PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED | PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW,
     false, true, false, true, false},
    {"accelerated flag alone", PFD_GENERIC_ACCELERATED | PFD_STEREO, true, false, false, false, false},
    {"every flag", 0xFFFFFFFFu, true, true, true, true, false},
    {"no flag", 0, false, false, false, false, true},
};

TEST(T3dOpenglPixelformat, SetFromDescriptorReadsFlagsAndBitCounts) {
  for (const TDescriptorCase& c : descriptorCases) {
    SCOPED_TRACE(c.what);
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.dwFlags = c.flags;
    descriptor.cColorBits = 200;  // unsigned bytes, widened
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 24;
    // The largest byte value. Read as a signed byte it would come out as -1, and the 200 above as
    // -56.
    descriptor.cStencilBits = 255;
    // A channel count that differs from the colour bits, so that a reading from the wrong member
    // would show up.
    descriptor.cRedBits = 99;
    T3dOpenglPixelformat format;
    // Set before the call, to show below that reading a descriptor leaves the index alone.
    format.Index = 5;
    format.SetFromDescriptor(descriptor);
    EXPECT_EQ(format.Stereo, c.stereo);
    EXPECT_EQ(format.DrawToWindow, c.drawToWindow);
    EXPECT_EQ(format.DrawToBitmap, c.drawToBitmap);
    EXPECT_EQ(format.DoubleBuffer, c.doubleBuffer);
    EXPECT_EQ(format.Accelerated, c.accelerated);
    EXPECT_EQ(format.ColorBits, 200);
    EXPECT_EQ(format.AlphaBits, 8);
    EXPECT_EQ(format.DepthBits, 24);
    EXPECT_EQ(format.StencilBits, 255);
    EXPECT_EQ(format.Index, 5) << "the index is not the descriptor's";
  }
}

// ---- Mesa's formats on a window ----

using opengltest::GLWindowTest;

TEST_F(GLWindowTest, UpdateListsEveryDriverFormatInIndexOrder) {
  T3dOpenglPixelformats list;
  list.Update(dc_);
  // With a null descriptor the function fills nothing in and returns the highest format index,
  // which is the number of formats.
  const int32_t count = newOpenGL::wglDescribePixelFormat(dc_, 0, 0, nullptr);
  ASSERT_GT(count, 0);
  ASSERT_EQ(list.Count(), count);
  for (int32_t i = 0; i < count; ++i) {
    PIXELFORMATDESCRIPTOR descriptor = {};
    // Formats are numbered from 1 and list items from 0, so item 0 must hold format 1.
    newOpenGL::wglDescribePixelFormat(dc_, i + 1, sizeof(descriptor), &descriptor);
    T3dOpenglPixelformat expected;
    // The expected record goes through the same reading as the list's own items. This test
    // therefore checks which formats Update lists and in what order; the reading itself is checked
    // by the descriptor cases above.
    expected.SetFromDescriptor(descriptor);
    const T3dPixelformat* item = list.GetItem(i);
    EXPECT_EQ(item->Index, i + 1);
    // Ties the nine members into tuples of references, so that one expectation compares them all.
    EXPECT_EQ(std::tie(item->Stereo, item->DrawToWindow, item->DrawToBitmap, item->DoubleBuffer,
                       item->Accelerated, item->AlphaBits, item->ColorBits, item->StencilBits, item->DepthBits),
              std::tie(expected.Stereo, expected.DrawToWindow, expected.DrawToBitmap, expected.DoubleBuffer,
                       expected.Accelerated, expected.AlphaBits, expected.ColorBits, expected.StencilBits,
                       expected.DepthBits))
        << "format " << i + 1;
  }
}

// The first window context's ranking takes a format no other one beats: accelerated, then
// double-buffered, then mono, then colour, depth, stencil and alpha bits; a context made on it
// becomes current.
TEST_F(GLWindowTest, FirstContextTakesTheBestRankedFormat) {
  // A fatal assertion leaves just the function it stands in. The wrapper ends this test too,
  // before it uses a list or context that was not set up.
  ASSERT_NO_FATAL_FAILURE(MakeCurrentContext());
  // Tuples compare from the first element on, so the most significant key stands first here, the
  // reverse of the order in which codes go to Sort. Negating Stereo ranks mono higher.
  auto rank = [](const T3dPixelformat* f) {
    return std::tuple(f->Accelerated, f->DoubleBuffer, !f->Stereo, f->ColorBits, f->DepthBits, f->StencilBits,
                      f->AlphaBits);
  };
  const T3dPixelformat* first = formats_.GetItem(0);
  EXPECT_TRUE(first->Accelerated);
  EXPECT_TRUE(first->DoubleBuffer);
  for (int32_t i = 1; i < formats_.Count(); ++i) {
    // Several formats may share the best rank, so the first one has to be at least as good as the
    // others, not better.
    EXPECT_GE(rank(first), rank(formats_.GetItem(i))) << "format " << formats_.GetItem(i)->Index;
  }
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), rc_);
  EXPECT_EQ(newOpenGL::wglGetCurrentDC(), dc_);
}

}  // namespace
