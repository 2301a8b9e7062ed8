// Value, face and index lists: growth by one element with a spare one, widening, bit-for-bit
// storage of faces and indices, bytewise find-or-add, the stream form and the errors.
#include "Components/core/Korvo3dLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Components/core/Korvo3dBuffers.h"
#include "Components/core/Korvo3dVertexList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

// Copying the four bytes keeps the sign of zero and the payload of a NaN, both of which a float
// comparison hides.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

// A plain list of ValueSize values per element holding the given elements.
TRef<T3dValueList> ListOf(int32_t valueSize, const std::vector<std::vector<float>>& elements) {
  TRef<T3dValueList> list = new T3dValueList;
  list->SetValueSize(valueSize);
  for (const auto& e : elements) list->Add(e.data());
  return list;
}

// The copy stays valid when the list later reallocates. The index is limited by the storage and
// not by the count, so the spare element can be read too.
std::vector<float> Element(I3dValueList& list, int32_t index) {
  const auto* p = static_cast<const float*>(list.GetItem(index));
  return std::vector<float>(p, p + list.GetValueSize());
}

TEST(Korvo3dLists, NewListsHaveTheirValueSizesAndNoStorage) {
  TRef<T3dValueList> plain = new T3dValueList;
  // A plain list starts with value size 0, so SetValueSize has to come before any call that counts
  // elements.
  EXPECT_EQ(plain->GetValueSize(), 0);
  EXPECT_TRUE(plain->GetData().empty());
  TRef<T3dFaceList> faces = new T3dFaceList;
  TRef<T3dIndexList> indices = new T3dIndexList;
  for (I3dValueList* list : {static_cast<I3dValueList*>(faces.Get()), static_cast<I3dValueList*>(indices.Get())}) {
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 0);
    EXPECT_TRUE(list->GetData().empty());
  }
  EXPECT_EQ(faces->GetValueSize(), 16);
  EXPECT_EQ(indices->GetValueSize(), 1);

  TRef<I3dFaceList> asFaces;
  TRef<I3dValueList> asValues;
  EXPECT_TRUE(Supports(faces.Get(), asFaces));
  EXPECT_TRUE(Supports(indices.Get(), asValues));
  TRef<I3dIndexList> notIndices;
  EXPECT_FALSE(Supports(faces.Get(), notIndices));
}

TEST(Korvo3dLists, AddGrowsByOneElementAndKeepsASpareOne) {
  TRef<T3dValueList> list = new T3dValueList;
  list->SetValueSize(3);
  for (int i = 0; i < 5; ++i) {
    const float v[3] = {float(i), float(i) + 0.5f, -float(i)};
    list->Add(v);
    EXPECT_EQ(list->GetCount(), i + 1);
    // Each Add leaves room for one element beyond the count. After the first Add of 3 values the
    // count is 1, the capacity 2 and the vector holds 6 floats.
    EXPECT_EQ(list->GetCapacity(), i + 2);
    EXPECT_EQ(list->GetData().size(), size_t(3 * (i + 2)));
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Element(*list, i), (std::vector<float>{float(i), float(i) + 0.5f, -float(i)}));
  EXPECT_EQ(Element(*list, 5), (std::vector<float>{0, 0, 0})) << "the spare element is zero";
}

TEST(Korvo3dLists, CountAndCapacityChanges) {
  TRef<T3dValueList> list = new T3dValueList;
  list->SetValueSize(1);
  list->SetCount(5);
  EXPECT_EQ(list->GetCount(), 5);
  // SetCount keeps the same spare element as Add: 5 counted and room for 6.
  EXPECT_EQ(list->GetCapacity(), 6);
  list->GetData()[4] = 7;
  list->SetCount(2);  // shortening keeps the storage
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetCapacity(), 6);
  list->SetCount(5);
  EXPECT_EQ(list->GetData()[4], 7) << "newly counted elements show what the storage holds";

  list->SetCapacity(3);  // no check against the count; values beyond are lost
  EXPECT_EQ(list->GetCapacity(), 3);
  EXPECT_EQ(list->GetCount(), 5);
  list->SetCapacity(8);
  EXPECT_EQ(list->GetData().size(), 8u);
  // The 7 was lost when the capacity fell to 3; the storage added afterwards is zero.
  EXPECT_EQ(list->GetData()[4], 0);
}

TEST(Korvo3dLists, FacesAreStoredBitForBit) {
  TRef<T3dFaceList> faces = new T3dFaceList;
  faces->AddPrimitives(6, 12, ptTriangleStrip, -1);
  EXPECT_EQ(faces->GetCount(), 1);
  EXPECT_EQ(faces->GetCapacity(), 2);
  T3dFace face;
  // One face is 16 floats, or 64 bytes, holding the record's raw bytes. Copying them back avoids
  // reading integers as floats.
  std::memcpy(&face, faces->GetItem(0), sizeof face);
  EXPECT_EQ(face.First, 6);
  EXPECT_EQ(face.Count, 12);
  EXPECT_EQ(face.Kind, ptTriangleStrip);
  EXPECT_EQ(face.Reserved1, 0);
  for (const TVector3f& v : face.Vectors) EXPECT_TRUE(v.X == 0 && v.Y == 0 && v.Z == 0);
  // The material passed in was -1, whose 32 bits are 0xFFFFFFFF, so finding that pattern in a slot
  // would mean it had been stored.
  for (int i = 0; i < 16; ++i) EXPECT_NE(Bits(faces->GetData()[i]), 0xFFFFFFFFu) << "Material is not stored, value " << i;

  // A record whose slots hold NaN patterns comes back unchanged, also after the storage grows.
  T3dFace odd;
  // Clearing the whole record first gives the fields not set below, and any padding, known bytes
  // for the memcmp at the end.
  std::memset(&odd, 0, sizeof odd);
  odd.Reserved0[0] = 0x7F800001;  // a signalling NaN pattern
  odd.Reserved0[1] = 0xFFFFFFFF;
  odd.First = -5;
  odd.Count = 0x7FC00001;
  odd.Kind = ptLineLoop;
  faces->AddFace(&odd);
  // The capacity is one above the count, so these additions make the storage grow and the odd
  // record has to survive being moved.
  for (int i = 0; i < 3; ++i) faces->AddPrimitives(i, i, ptPoints, 0);
  EXPECT_EQ(std::memcmp(faces->GetItem(1), &odd, sizeof odd), 0);
}

TEST(Korvo3dLists, IndicesAreStoredBitForBit) {
  TRef<T3dIndexList> indices = new T3dIndexList;
  // The bits are kept, not the number: converting 3 to a float would store 0x40400000 instead of
  // 3. The other values are, read as floats, NaN patterns and negative zero.
  const int32_t values[] = {3, -1, 0x7F800001, 0x7FC00000, 1 << 31};
  for (int32_t v : values) indices->AddIndex(v);
  EXPECT_EQ(indices->GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Bits(indices->GetData()[i]), uint32_t(values[i])) << i;
}

TEST(Korvo3dLists, FindOrAddComparesBytes) {
  TRef<T3dValueList> list = ListOf(16, {});
  std::vector<float> a(16);
  for (int i = 0; i < 16; ++i) a[i] = float(i) - 7;
  EXPECT_EQ(list->FindOrAdd(a.data()), 0);
  EXPECT_EQ(list->FindOrAdd(a.data()), 0);
  EXPECT_EQ(list->GetCount(), 1);

  std::vector<float> negZero = a;
  // The two zeros are equal as floats but differ in the sign bit, so this counts as a new element
  // with index 1.
  negZero[7] = -0.0f;  // a[7] is +0.0
  EXPECT_EQ(list->FindOrAdd(negZero.data()), 1);

  std::vector<float> nan = a;
  nan[3] = FromBits(0x7FC01234);
  EXPECT_EQ(list->FindOrAdd(nan.data()), 2);
  EXPECT_EQ(list->FindOrAdd(nan.data()), 2) << "NaNs with the same bits are equal";
  EXPECT_EQ(list->FindOrAdd(negZero.data()), 1);
  EXPECT_EQ(list->GetCount(), 3);
}

// The answer FindOrAdd must give, by walking the counted elements in order through the list's
// fields, which (unlike the operations) leave its find index alone: the first element whose
// bytes equal v, else the count (where v is appended).
int32_t FirstEqualOrCount(const T3dValueList& list, const float* v) {
  // The Count field holds values, not elements: 39 with a value size of 3 means 13 elements.
  const int32_t count = list.Count / list.ValueSize;
  const auto size = static_cast<size_t>(list.ValueSize);
  for (int32_t i = 0; i < count; ++i)
    if (std::memcmp(list.Data.data() + static_cast<size_t>(i) * size, v, size * 4) == 0) return i;
  return count;
}

// FindOrAdd of v, checked against the walk.
void ExpectFindOrAdd(T3dValueList& list, std::vector<float> v, const std::string& what) {
  // Rows may change the value size, so the value is fitted to the current one. After widening to
  // 4, {x, 0, 0} becomes {x, 0, 0, 0}, which matches the zeros added to the stored elements.
  v.resize(static_cast<size_t>(list.ValueSize), 0.0f);
  const int32_t count = list.GetCount();
  // The walk has to come before FindOrAdd, which may append the very value looked for.
  const int32_t expected = FirstEqualOrCount(list, v.data());
  EXPECT_EQ(list.FindOrAdd(v.data()), expected) << what << ", value " << v[0];
  EXPECT_EQ(list.GetCount(), expected == count ? count + 1 : count) << what;
}

// Every operation that changes values other than by appending leaves FindOrAdd finding what a
// walk over the elements finds. Each row starts from a list of 3-value vertices filled by
// FindOrAdd (so its index is built), changes it, and then looks up every value it held, those
// it holds now and new ones.
TEST(Korvo3dLists, FindOrAddFollowsEveryChangeOfTheValues) {
  using List = T3dVertexList;
  const struct {
    const char* what;
    std::function<void(List&)> change;
  } rows[] = {
      {"nothing changed", [](List&) {}},
      {"SetItem with a new value", [](List& l) { const float v[3] = {50, 0, 0}; l.SetItem(2, v); }},
      {"SetItem repeating a later value", [](List& l) { const float v[3] = {7, 0, 0}; l.SetItem(0, v); }},
      {"InsertValues in front", [](List& l) { l.InsertValues(0, 1); }},
      {"InsertValues at the end", [](List& l) { l.InsertValues(3, 2); }},
      {"SetCount shorter", [](List& l) { l.SetCount(4); }},
      {"SetCount shorter and back", [](List& l) { const int32_t n = l.GetCount(); l.SetCount(2); l.SetCount(n); }},
      {"SetCount shorter, Add and back", [](List& l) {
         const int32_t n = l.GetCount();
         l.SetCount(2);
         // This Add writes element 2 over an old one, and restoring the count brings back the old
         // elements behind it. The replaced value must no longer be found there, while the later
         // ones must be.
         const float v[3] = {60, 0, 0};
         l.Add(v);
         l.SetCount(n);
       }},
      {"SetCount over zero storage", [](List& l) { l.SetCount(l.GetCount() + 3); }},
      {"SetCapacity below the count and SetCount back", [](List& l) {
         const int32_t n = l.GetCount();
         // Only elements 0 to 2 keep their values. Restoring the count makes the rest zero, so
         // looking up {0, 0, 0} has to give index 3.
         l.SetCapacity(3);
         l.SetCount(n);
       }},
      {"SetValueSize wider", [](List& l) { l.SetValueSize(4); }},
      {"a write through GetData", [](List& l) { l.GetData()[3 * 5] = 2; }},
      {"GetData cleared and the count reset", [](List& l) { l.GetData().clear(); l.SetCount(0); }},
      {"a write through GetItem", [](List& l) { static_cast<float*>(l.GetItem(4))[0] = 1; }},
      {"a write through GetPosition", [](List& l) { l.GetPosition(4)[0] = 0; }},
      {"LoadFromStream", [](List& l) {
         TMemoryStream stream;
         TRef<T3dValueList> other = ListOf(3, {});
         // The 16 elements repeat the values 0 to 4, so a find after loading must return the first
         // of several equal elements.
         for (int i = 0; i < 16; ++i) other->Add(std::vector<float>{float(i % 5), 0, 0}.data());
         other->SaveToStream(stream);
         // Saving leaves the position behind the last value; loading has to start again at the
         // count.
         stream.SetPosition(0);
         l.LoadFromStream(stream);
       }},
      {"Add of a repeat and a new value", [](List& l) {
         // The value 4 is already element 2. Add appends it again without searching, and a later
         // find must still return 2 and not the new copy.
         const float repeat[3] = {4, 0, 0}, fresh[3] = {60, 0, 0};
         l.Add(repeat);
         l.Add(fresh);
       }},
  };
  for (const auto& row : rows) {
    TRef<List> list = new List;
    list->SetFormat({vaPosition});
    // 30 vertices of 13 values (3, 10, 4, 11, 5, 12, 6, 0, 7, 1, 8, 2, 9, then repeats): past
    // the index's smallest table.
    for (int i = 0; i < 30; ++i) {
      // 7 and 13 share no factor, so the first 13 steps give 13 different values and the other 17
      // only find them again.
      const float v[3] = {float((i * 7 + 3) % 13), 0, 0};
      list->FindOrAdd(v);
    }
    // One more find of a value already held, element 9, runs directly before the change, so that
    // the change meets an index in use.
    list->FindOrAdd(std::vector<float>{1, 0, 0}.data());
    row.change(*list);
    // The values 3, 50 and -1 come twice. No row stores -1, so its first lookup appends it and its
    // second must find that new element.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 7.0f, 9.0f, 12.0f, 50.0f, 60.0f, 100.0f, -1.0f, 3.0f, 50.0f, -1.0f})
      ExpectFindOrAdd(*list, {x, 0, 0}, row.what);
  }
}

// A long random mix of finds, appends and changes, each find checked against the walk.
TEST(Korvo3dLists, FindOrAddMatchesAWalkThroughRandomChanges) {
  // The fixed seed gives the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(27);
  TRef<T3dValueList> list = ListOf(2, {});
  // Only 40 x 2 = 80 different elements can come up, which makes repeats common once the list has
  // grown.
  const auto value = [&rng] { return std::vector<float>{float(rng() % 40), float(rng() % 2)}; };
  for (int step = 0; step < 4000; ++step) {
    const int32_t count = list->GetCount();
    // Cases 4 to 9 fall to the default, so about six steps in ten are checked finds and the rest
    // disturb the list between them.
    switch (rng() % 10) {
      case 0:
        list->Add(value().data());
        break;
      case 1:
        if (count > 0) list->SetItem(static_cast<int32_t>(rng() % count), value().data());
        break;
      case 2:
        // The position stays below 2 x count, so the write reaches a counted element and changes
        // what a find must return.
        if (count > 0) list->GetData()[rng() % (2 * count)] = float(rng() % 40);
        break;
      case 3:
        // Shortening runs in only one of eight such draws, so the list has time to grow again. The
        // new count lies between 0 and the old one.
        if (rng() % 8 == 0) list->SetCount(static_cast<int32_t>(rng() % (count + 1)));
        break;
      default:
        ExpectFindOrAdd(*list, value(), "step " + std::to_string(step));
    }
  }
}

TEST(Korvo3dLists, ValueSizeWidensElementsAtTheirEnd) {
  TRef<T3dValueList> list = new T3dValueList;
  list->SetValueSize(3);
  list->SetValueSize(5);  // no storage: nothing moves
  EXPECT_EQ(list->GetValueSize(), 5);
  EXPECT_TRUE(list->GetData().empty());

  list = ListOf(3, {{1, 2, 3}, {4, 5, 6}});
  list->SetValueSize(5);
  EXPECT_EQ(list->GetValueSize(), 5);
  EXPECT_EQ(list->GetCount(), 2);
  // Widening keeps the capacity in elements, so the vector goes from 9 floats to 15 and element 1
  // moves from float 3 to float 5.
  EXPECT_EQ(list->GetCapacity(), 3);
  EXPECT_EQ(Element(*list, 0), (std::vector<float>{1, 2, 3, 0, 0}));
  EXPECT_EQ(Element(*list, 1), (std::vector<float>{4, 5, 6, 0, 0}));
}

TEST(Korvo3dLists, InsertValuesAtEveryPosition) {
  // The position counts values within an element, and n zeros go in there in every element.
  // Position 3 of a 3-value element is its end, and n = 0 changes nothing.
  const struct {
    int32_t position, n;
    std::vector<float> first;
  } cases[] = {
      {0, 2, {0, 0, 1, 2, 3}}, {1, 2, {1, 0, 0, 2, 3}}, {3, 1, {1, 2, 3, 0}}, {2, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    TRef<T3dValueList> list = ListOf(3, {{1, 2, 3}, {4, 5, 6}});
    list->InsertValues(c.position, c.n);
    EXPECT_EQ(list->GetCount(), 2) << c.position;
    EXPECT_EQ(Element(*list, 0), c.first) << c.position;
    std::vector<float> second = c.first;
    // The second element is the first plus 3 in each original value; the inserted zeros stay zero,
    // and no original value is zero.
    for (float& v : second)
      if (v != 0) v += 3;
    EXPECT_EQ(Element(*list, 1), second) << c.position;
  }
}

TEST(Korvo3dLists, NarrowingFailsWithStorageAndWorksWithout) {
  TRef<T3dValueList> list = ListOf(3, {{1, 2, 3}});
  // This is a copy and not a reference, so it still shows the old values if a refused call were to
  // change the list.
  const T3dValueArray before = list->GetData();
  EXPECT_THROW(list->SetValueSize(2), ERangeError);
  // Inserting -1 values would narrow the elements from 3 to 2, so it is refused like the direct
  // narrowing above.
  EXPECT_THROW(list->InsertValues(3, -1), ERangeError);
  EXPECT_EQ(list->GetValueSize(), 3);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetData(), before);

  TRef<T3dValueList> empty = new T3dValueList;
  empty->SetValueSize(4);
  // With no storage there are no values to cut off, so the size may shrink, even to 0.
  empty->SetValueSize(2);
  EXPECT_EQ(empty->GetValueSize(), 2);
  empty->SetValueSize(0);
  EXPECT_EQ(empty->GetValueSize(), 0);
}

TEST(Korvo3dLists, ValueSizeZeroCannotCount) {
  TRef<T3dValueList> list = new T3dValueList;
  const float v[1] = {1};
  TMemoryStream stream;
  // Counts are the number of values divided by the value size, which is still 0 here, so each of
  // these calls raises.
  EXPECT_THROW(list->GetCount(), EDivByZero);
  EXPECT_THROW(list->GetCapacity(), EDivByZero);
  EXPECT_THROW(list->Add(v), EDivByZero);
  EXPECT_THROW(list->FindOrAdd(v), EDivByZero);
  EXPECT_THROW(list->SetCount(1), EDivByZero);
  EXPECT_THROW(list->SaveToStream(stream), EDivByZero);
  // The division fails before anything is written, so the stream does not receive a lone count.
  EXPECT_EQ(stream.GetSize(), 0);
}

TEST(Korvo3dLists, ItemsAreCheckedAgainstTheStorage) {
  TRef<T3dValueList> list = ListOf(2, {{1, 2}, {3, 4}});  // capacity 3
  EXPECT_EQ(list->GetItem(2), list->GetData().data() + 4) << "the spare element is addressable";
  EXPECT_THROW(list->GetItem(3), ERangeError);
  EXPECT_THROW(list->GetItem(-1), ERangeError);
  // The index is multiplied by the value size before the range check, and 2 x (2^31 - 1) no longer
  // fits in 32 bits, hence the different exception.
  EXPECT_THROW(list->GetItem(std::numeric_limits<int32_t>::max()), EIntOverflow);
  const float v[2] = {8, 9};
  EXPECT_THROW(list->SetItem(3, v), ERangeError);
  list->SetItem(1, v);
  EXPECT_EQ(Element(*list, 1), (std::vector<float>{8, 9}));
  EXPECT_EQ(list->GetCount(), 2);
}

TEST(Korvo3dLists, ConversionsAreOverflowChecked) {
  TRef<T3dFaceList> faces = new T3dFaceList;
  // Elements are converted to values by multiplying: 268435455 x 16 = 4294967280, which is above
  // the 32-bit signed limit. The failed calls leave count and capacity at 0.
  EXPECT_THROW(faces->SetCapacity(std::numeric_limits<int32_t>::max() / 8), EIntOverflow);
  EXPECT_THROW(faces->SetCount(std::numeric_limits<int32_t>::max() / 8), EIntOverflow);
  EXPECT_EQ(faces->GetCapacity(), 0);
  EXPECT_EQ(faces->GetCount(), 0);
}

TEST(Korvo3dLists, SaveToStreamWritesTheValueCountAndTheValues) {
  TRef<T3dIndexList> indices = new T3dIndexList;
  for (int32_t i : {1, 2, 3}) indices->AddIndex(i);
  TMemoryStream stream;
  indices->SaveToStream(stream);
  // Four bytes of count and three values of four bytes make 16; the spare element is not written.
  ASSERT_EQ(stream.GetSize(), 16);
  const uint8_t expected[16] = {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(stream.Memory(), expected, 16), 0);

  TMemoryStream empty;
  // A new face list can be saved, unlike a new plain list, because its value size is 16 from the
  // start. Only the zero count is written.
  TRef<T3dFaceList>(new T3dFaceList)->SaveToStream(empty);
  ASSERT_EQ(empty.GetSize(), 4);
  const uint8_t zero[4] = {};
  EXPECT_EQ(std::memcmp(empty.Memory(), zero, 4), 0);
}

TEST(Korvo3dLists, LoadFromStreamReadsWhatSaveWrote) {
  TRef<T3dValueList> saved = ListOf(2, {{1.5f, -0.0f}, {FromBits(0x7F800001), 4}});
  TMemoryStream stream;
  saved->SaveToStream(stream);

  // The list starts with more elements than the stream holds, so loading must replace the old
  // content and lower the count from 3 to 2.
  TRef<T3dValueList> loaded = ListOf(2, {{9, 9}, {9, 9}, {9, 9}});
  stream.SetPosition(0);
  loaded->LoadFromStream(stream);
  EXPECT_EQ(loaded->GetCount(), 2);
  // The saved values include a negative zero and a NaN, which only a comparison of bits can check.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(loaded->GetData()[i]), Bits(saved->GetData()[i])) << i;
}

TEST(Korvo3dLists, LoadFromStreamRefusesDamagedInputAndKeepsTheList) {
  // The lengths are given because the zero bytes would otherwise end the strings. The last count
  // is 0x7FFFFFFE, which is even and so divides into 2-value elements; it has to be refused for
  // the values that are missing.
  const struct {
    std::string bytes;
    const char* what;
  } cases[] = {
      {std::string("\x03\0\0\0", 4) + std::string(12, '\0'), "3 values do not make 2-value elements"},
      {std::string("\xFF\xFF\xFF\xFF", 4), "a negative count"},
      {std::string("\x04\0\0\0", 4) + std::string(8, '\0'), "values missing"},
      {std::string("\0\0", 2), "the count cut short"},
      {std::string("\xFE\xFF\xFF\x7F", 4), "an absurd count"},
  };
  for (const auto& c : cases) {
    TRef<T3dValueList> list = ListOf(2, {{1, 2}});
    TStringStream stream(c.bytes);
    EXPECT_THROW(list->LoadFromStream(stream), EReadError) << c.what;
    // A refused stream must leave the old element in place, so the list may not be changed before
    // the input is known to be complete.
    EXPECT_EQ(list->GetCount(), 1) << c.what;
    EXPECT_EQ(Element(*list, 0), (std::vector<float>{1, 2})) << c.what;
  }
}

// Mended: a capacity set below the count leaves counted elements without storage; walking them
// is refused rather than read from past the storage.
TEST(Korvo3dLists, ElementsWithoutStorageAreNeverRead) {
  TRef<T3dValueList> list = ListOf(1, {{1}, {2}, {3}});
  list->SetCapacity(1);
  TMemoryStream stream;
  EXPECT_THROW(list->SaveToStream(stream), ERangeError);
  EXPECT_EQ(stream.GetSize(), 0);
  const float four = 4;
  // Element 0 holds 1, so the search for 4 has to go on to element 1, which is counted but has no
  // storage. The search for 1 below ends at element 0 and succeeds.
  EXPECT_THROW(list->FindOrAdd(&four), ERangeError);
  const float one = 1;
  EXPECT_EQ(list->FindOrAdd(&one), 0);
}

// Mended: a negative count would let the next Add write in front of the storage.
TEST(Korvo3dLists, NegativeSizesAreRefused) {
  TRef<T3dValueList> list = ListOf(1, {{1}});
  EXPECT_THROW(list->SetCount(-1), ERangeError);
  EXPECT_THROW(list->SetCapacity(-1), ERangeError);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetCapacity(), 2);
  TRef<T3dValueList> fresh = new T3dValueList;
  EXPECT_THROW(fresh->SetValueSize(-3), ERangeError);
  EXPECT_EQ(fresh->GetValueSize(), 0);
}

// Mended: an element of the list itself handed to Add survives the reallocation.
TEST(Korvo3dLists, AddCopiesAnElementOfTheListItself) {
  TRef<T3dValueList> list = ListOf(4, {{1, 2, 3, 4}});
  // GetItem returns a pointer into the list's own storage, and each of these additions makes that
  // storage grow, so the source moves while it is being added.
  for (int i = 0; i < 4; ++i) list->Add(list->GetItem(0));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Element(*list, i), (std::vector<float>{1, 2, 3, 4})) << i;
}

// Mended: callers fill lists through GetData, so the vector's own length is the capacity. A
// list whose vector was shrunk, cleared or swapped away still counts, loads and adds inside it.
TEST(Korvo3dLists, StorageChangedThroughGetDataIsTheCapacity) {
  // Resizing and clearing leave the vector's allocation in place, while the swap gives it up. Only
  // the vector's size tells in all three cases how many values may be used.
  const struct {
    void (*change)(T3dValueArray&);
    const char* what;
  } changes[] = {
      {[](T3dValueArray& d) { d.resize(3); }, "resized"},
      {[](T3dValueArray& d) { d.clear(); }, "cleared"},
      {[](T3dValueArray& d) { T3dValueArray().swap(d); }, "swapped with an empty vector"},
  };
  TRef<T3dValueList> saved = new T3dValueList;
  saved->SetValueSize(1);
  for (int i = 0; i < 64; ++i) {
    // Steps of 0.25 are exact in a float, so the loaded values can be compared for equality.
    const float v = float(i) * 0.25f - 3;
    saved->Add(&v);
  }
  TMemoryStream stream;
  saved->SaveToStream(stream);

  for (const auto& c : changes) {
    TRef<T3dValueList> list = new T3dValueList;
    list->SetValueSize(1);
    list->SetCapacity(100);
    c.change(list->GetData());
    EXPECT_EQ(list->GetCapacity(), int32_t(list->GetData().size())) << c.what;

    stream.SetPosition(0);
    list->LoadFromStream(stream);
    ASSERT_EQ(list->GetCount(), 64) << c.what;
    // 64 loaded values plus the spare one make 65.
    ASSERT_GE(list->GetData().size(), 65u) << c.what;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(list->GetData()[i], float(i) * 0.25f - 3) << c.what << ", value " << i;

    TRef<T3dValueList> counted = new T3dValueList;
    counted->SetValueSize(2);
    counted->SetCapacity(100);
    c.change(counted->GetData());
    counted->SetCount(5);
    // With 2 values per element, 5 counted elements and a spare one need 12 floats, whatever
    // length the change left behind.
    EXPECT_EQ(counted->GetCapacity(), 6) << c.what;
    EXPECT_EQ(counted->GetData().size(), 12u) << c.what;
    EXPECT_EQ(Element(*counted, 4), (std::vector<float>{0, 0})) << c.what;
  }
}

// Mended: storage a caller grew through GetData is the list's; Add appends inside it.
TEST(Korvo3dLists, AddKeepsStorageGrownThroughGetData) {
  TRef<T3dValueList> list = ListOf(2, {{1, 2}});
  list->GetData().resize(100);
  list->GetData()[99] = 7;
  EXPECT_EQ(list->GetCapacity(), 50);
  const float v[2] = {3, 4};
  // Growing to count plus one would cut the vector to 3 elements, or 6 floats, and lose the 7 at
  // position 99. The capacity of 50 is already enough, so the vector keeps its length.
  list->Add(v);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetData().size(), 100u);
  EXPECT_EQ(list->GetData()[99], 7);
  EXPECT_EQ(Element(*list, 1), (std::vector<float>{3, 4}));
}

TEST(Korvo3dLists, IndexListMakesNoBuffer) {
  TRef<T3dIndexList> indices = new T3dIndexList;
  // The variable starts out holding a buffer, so finding it null afterwards shows that
  // CreateBuffer cleared it and did not just leave it alone.
  TRef<I3dIndexBuffer> buffer = new TBaseIndexBuffer;
  indices->CreateBuffer(nullptr, buffer);
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace
