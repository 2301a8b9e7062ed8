// The vertex list: attribute layout, the current vertex carried from vertex to vertex, merging
// of equal vertices, the attribute getters and the "weff" and range errors.
#include "Components/core/Korvo3dVertexList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Components/core/Korvo3dBuffers.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// Copying the range into a vector lets EXPECT_EQ compare and print it whole. The caller vouches
// that n floats can be read at p, even past the attribute p points to.
std::vector<float> Values(const float* p, int n) { return std::vector<float>(p, p + n); }

// The sizes go in before the format because SetFormat uses them to place the texture sets and
// program attributes. Merging stays off, as in a new list.
TRef<T3dVertexList> ListWith(T3dVertexFormat format, std::vector<int32_t> sizes = {}) {
  TRef<T3dVertexList> list = new T3dVertexList;
  list->SetTexCoordSizes(sizes);
  list->SetFormat(format);
  return list;
}

TEST(Korvo3dVertexList, NewListIsEmpty) {
  TRef<T3dVertexList> list = new T3dVertexList;
  EXPECT_TRUE(list->GetFormat().Empty());
  EXPECT_EQ(list->GetValueSize(), 0);
  EXPECT_FALSE(list->GetDedupe());
  EXPECT_EQ(list->GetLastIndex(), 0);
  for (float v : list->Current) EXPECT_EQ(v, 0);
  // No format means a value size of 0, so a count of elements cannot be computed: GetCount raises
  // here instead of returning 0.
  EXPECT_THROW(list->GetCount(), EDivByZero);
  TRef<I3dValueList> asValues;
  EXPECT_TRUE(Supports(static_cast<I3dVertexList*>(list.Get()), asValues));
}

TEST(Korvo3dVertexList, LayoutFollowsAttributeOrder) {
  // Offsets count floats, and each is the sum of the sizes before it. In the first case position
  // takes 3, color 4, the texture set 2 and the program attributes 3 each, giving 0, 3, 7, 9, 12
  // and a total of 15. The sizes list is used up in order by the attributes present, not indexed
  // by unit: in the fourth case {1, 4} gives 1 to vaTexCoord8 and 4 to vaAttrib7. An attribute
  // that is not laid out has offset -1.
  const struct {
    T3dVertexFormat format;
    std::vector<int32_t> sizes;
    std::vector<std::pair<T3dVertexAttribute, int32_t>> offsets;
    int32_t valueSize;
  } cases[] = {
      {{vaPosition, vaColor, vaTexCoord1, vaAttrib0, vaAttrib1},
       {2, 3, 3},
       {{vaPosition, 0}, {vaColor, 3}, {vaTexCoord1, 7}, {vaAttrib0, 9}, {vaAttrib1, 12}},
       15},
      {{vaPosition, vaNormal, vaTexCoord1}, {2}, {{vaPosition, 0}, {vaNormal, 3}, {vaTexCoord1, 6}}, 8},
      {{vaPosition, vaNormal, vaScalar, vaColor, vaSecondaryColor},
       {},
       {{vaPosition, 0}, {vaNormal, 3}, {vaScalar, 6}, {vaColor, 7}, {vaSecondaryColor, 11}},
       15},
      {{vaTexCoord8, vaAttrib7}, {1, 4}, {{vaTexCoord8, 0}, {vaAttrib7, 1}, {vaPosition, -1}}, 5},
      // Attributes past the eighth program attribute are not laid out.
      {{vaNormal, vaAttrib8, vaAttrib15}, {}, {{vaNormal, 0}, {vaPosition, -1}}, 3},
      {{}, {}, {{vaPosition, -1}, {vaColor, -1}}, 0},
  };
  for (const auto& c : cases) {
    TRef<T3dVertexList> list = ListWith(c.format, c.sizes);
    EXPECT_EQ(list->GetValueSize(), c.valueSize);
    for (const auto& [attribute, offset] : c.offsets) EXPECT_EQ(list->AttrOffset[attribute], offset) << int(attribute);
  }
}

TEST(Korvo3dVertexList, TooFewTexCoordSizesAreARangeError) {
  TRef<T3dVertexList> list = ListWith({vaPosition});
  const T3dVertexFormat format = {vaPosition, vaNormal, vaTexCoord1, vaTexCoord2};
  // The single size serves vaTexCoord1, which leaves none for vaTexCoord2.
  list->SetTexCoordSizes({2});
  EXPECT_THROW(list->SetFormat(format), ERangeError);
  // A failed SetFormat is not rolled back: the new format and the offsets found before the error
  // stay, while the value size is still that of the old format. Such a list needs a successful
  // SetFormat before its layout agrees again.
  EXPECT_TRUE(list->GetFormat() == format) << "the format is stored";
  EXPECT_EQ(list->AttrOffset[vaNormal], 3);
  EXPECT_EQ(list->AttrOffset[vaTexCoord1], 6);
  EXPECT_EQ(list->GetValueSize(), 3) << "the value size is unchanged";
}

TEST(Korvo3dVertexList, LayoutsPastTheCurrentVertexOrBelowOneValueAreRefused) {
  TRef<T3dVertexList> list = ListWith({vaPosition});
  list->SetTexCoordSizes({95});
  list->SetFormat({vaPosition, vaTexCoord1});  // 98 values fit
  EXPECT_EQ(list->GetValueSize(), 98);
  list->SetTexCoordSizes({95, 4});
  // 3 + 95 + 4 makes 102 values, more than the current vertex holds.
  EXPECT_THROW(list->SetFormat({vaPosition, vaTexCoord1, vaTexCoord2}), ERangeError);
  EXPECT_EQ(list->GetValueSize(), 98);
  list->SetTexCoordSizes({0});
  // A layout whose only set has 0 values is refused, although an empty format with the same total
  // is accepted in LayoutFollowsAttributeOrder.
  EXPECT_THROW(list->SetFormat({vaTexCoord1}), ERangeError);
  EXPECT_EQ(list->GetValueSize(), 98);
}

// Setters write into the current vertex and Vertex appends a copy of it, so a value set once
// reappears in later elements until it is set again. The green color set before the third vertex
// must therefore leave the second one red.
TEST(Korvo3dVertexList, AttributesCarryOverToTheNextVertex) {
  TRef<T3dVertexList> list = ListWith({vaPosition, vaNormal, vaColor, vaTexCoord1, vaTexCoord2}, {2, 3});
  list->Normal(0, 0, 1);
  const float red[4] = {1, 0, 0, 1};
  list->Colorv(red);
  list->TexCoord(1, 0.25f, 0.75f);
  const float uvw[3] = {5, 6, 7};
  list->TexCoordv(2, uvw);
  list->Vertex(1, 2, 3);
  const float p[3] = {4, 5, 6};
  list->Vertexv(p);
  list->Color(0, 1, 0, 0.5f);
  list->Vertex(7, 8, 9);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(Values(list->GetPosition(0), 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Values(list->GetPosition(1), 3), (std::vector<float>{4, 5, 6}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Values(list->GetNormal(i), 3), (std::vector<float>{0, 0, 1})) << i;
    // GetTexCoord points at the first set, which is 2 floats long, so adding 2 reaches the second
    // set. That one has 3 values, and its last stays 0 although uvw offers 7.
    EXPECT_EQ(Values(list->GetTexCoord(i), 2), (std::vector<float>{0.25f, 0.75f})) << i;
    // Only the first two values of a set are written.
    EXPECT_EQ(Values(list->GetTexCoord(i) + 2, 3), (std::vector<float>{5, 6, 0})) << i;
  }
  EXPECT_EQ(Values(list->GetColor(1), 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(Values(list->GetColor(2), 4), (std::vector<float>{0, 1, 0, 0.5f}));
}

TEST(Korvo3dVertexList, SettersSkipAttributesOutsideTheFormat) {
  TRef<T3dVertexList> list = ListWith({vaColor});
  list->Normal(1, 2, 3);
  list->Color(0.5f, 0.5f, 0.5f, 1);
  list->Vertex(9, 9, 9);  // no position: still one element, a copy of the current vertex
  ASSERT_EQ(list->GetCount(), 1);
  // Null tells that the attribute is not in the format; a bad index for a present attribute raises
  // ERangeError instead.
  EXPECT_EQ(list->GetPosition(0), nullptr);
  EXPECT_EQ(list->GetNormal(0), nullptr);
  EXPECT_EQ(list->GetTexCoord(0), nullptr);
  EXPECT_EQ(Values(list->GetColor(0), 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
}

TEST(Korvo3dVertexList, DedupeMergesBytewiseEqualVertices) {
  TRef<T3dVertexList> list = new T3dVertexList;
  list->SetDedupe(true);
  list->SetFormat({vaPosition, vaColor});
  list->Color(0, 0, 0, 1);
  list->Vertex(1, 1, 1);
  // With merging on, the last index names the element the latest vertex ended up in, whether it
  // was found or appended. The sequence here is 0, 0, 1, 2.
  EXPECT_EQ(list->GetLastIndex(), 0);
  list->Vertex(1, 1, 1);
  EXPECT_EQ(list->GetLastIndex(), 0);
  EXPECT_EQ(list->GetCount(), 1);
  list->Vertex(2, 1, 1);
  EXPECT_EQ(list->GetLastIndex(), 1);
  list->Color(-0.0f, 0, 0, 1);  // differs from +0.0 in its sign bit only
  // A comparison of floats would call this equal to element 0 and merge it; comparing bytes keeps
  // it apart as a third element.
  list->Vertex(1, 1, 1);
  EXPECT_EQ(list->GetLastIndex(), 2);
  EXPECT_EQ(list->GetCount(), 3);

  list->SetDedupe(false);
  // 7 is an arbitrary mark: with merging off, Vertex must leave the last index alone. The vertex
  // that follows equals element 2 byte for byte and is still appended.
  list->SetLastIndex(7);
  list->Vertex(1, 1, 1);
  EXPECT_EQ(list->GetCount(), 4) << "without merging every vertex is appended";
  EXPECT_EQ(list->GetLastIndex(), 7);
}

TEST(Korvo3dVertexList, TexCoordUnitsAndAbsentSets) {
  TRef<T3dVertexList> list = ListWith({vaPosition, vaTexCoord1}, {2});
  EXPECT_RAISES(list->TexCoord(0, 1, 1), smallSysUtils::Exception, "weff");
  EXPECT_RAISES(list->TexCoord(6, 1, 1), smallSysUtils::Exception, "weff");
  const float uv[2] = {1, 1};
  EXPECT_RAISES(list->TexCoordv(6, uv), smallSysUtils::Exception, "weff");
  // Unit 2 passes the unit check but its set is not in the format. Unlike Normal and Color, which
  // skip an absent attribute silently, TexCoord raises.
  EXPECT_THROW(list->TexCoord(2, 1, 1), ERangeError);
  for (float v : list->Current) EXPECT_EQ(v, 0) << "the current vertex is unchanged";
}

TEST(Korvo3dVertexList, GettersAreCheckedAgainstTheStorage) {
  TRef<T3dVertexList> list = ListWith({vaPosition, vaNormal});
  EXPECT_THROW(list->GetPosition(0), ERangeError) << "no storage yet";
  list->Vertex(1, 2, 3);  // count 1, capacity 2
  // Indexes are checked against the allocated storage, not the count. Vertices are 6 floats and
  // the normal lies 3 in, so element 1 gives 6 + 3 = 9, inside the 12 floats of capacity 2.
  // Element 2 would start at 12 and raises.
  EXPECT_EQ(list->GetNormal(1), list->GetData().data() + 9) << "the spare vertex";
  EXPECT_THROW(list->GetNormal(2), ERangeError);
  EXPECT_THROW(list->GetPosition(-1), ERangeError);
}

TEST(Korvo3dVertexList, NewFormatWidensStoredVerticesAtTheirEnd) {
  TRef<T3dVertexList> list = ListWith({vaPosition});
  list->Vertex(1, 2, 3);
  list->SetFormat({vaPosition, vaColor});
  EXPECT_EQ(list->GetValueSize(), 7);
  EXPECT_EQ(list->GetCount(), 1);
  // The stored vertex keeps its three values and gains four zeros, not the color of the current
  // vertex at some later time.
  EXPECT_EQ(Values(list->GetPosition(0), 7), (std::vector<float>{1, 2, 3, 0, 0, 0, 0}));
}

// Mended: a value size raised past the current vertex by the value list operations would make
// an emit read beyond it.
TEST(Korvo3dVertexList, EmitRefusesElementsLargerThanTheCurrentVertex) {
  TRef<T3dVertexList> list = ListWith({vaPosition});
  // SetValueSize bypasses the limit that SetFormat enforces, so Vertex has to check the size
  // itself, before it appends anything.
  list->SetValueSize(T3dVertexList::kCurrentValues + 1);
  EXPECT_THROW(list->Vertex(1, 2, 3), ERangeError);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(Korvo3dVertexList, MakesNoBuffer) {
  TRef<T3dVertexList> list = new T3dVertexList;
  // Starting from a real buffer shows that CreateBuffer clears the reference; one that was null
  // already would pass even if the call did nothing.
  TRef<I3dVertexBuffer> buffer = new TBaseVertexBuffer;
  list->CreateBuffer(nullptr, buffer);
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace
