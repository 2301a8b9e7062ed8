// The engine interfaces: their identities, query-interface and reference counting on an object
// behind several of them, and the index rule of the object buffer's interface lists.
#include "Components/core/Korvo3dBase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// Two separate checks run on each row. Comparing with the written text pins the value itself, so
// an identity that changed but stayed unique still fails. The set catches two interfaces sharing
// one identity.
TEST(Korvo3dBase, EachInterfaceHasItsOwnIdentity) {
  const struct {
    TGUID iid;
    const char* text;
  } table[] = {
      {I3dValueList::IID, "{133EAAB9-757B-44D5-BE6E-F05E555C89F4}"},
      {I3dFaceList::IID, "{C117EE2F-3BBB-4411-9D5D-73D300651EFE}"},
      {I3dIndexList::IID, "{BEE3F628-E278-4144-9A7A-6A34106A2536}"},
      {I3dVertexList::IID, "{A869363F-7D24-4964-9159-D1F336FF7E88}"},
      {I3dVertexBuffer::IID, "{AAF70B72-BB2E-4B65-946B-27B36D0E445B}"},
      {I3dIndexBuffer::IID, "{F823A7BB-9009-4DA1-981C-D5C533974B80}"},
      {I3dObjectBuffer::IID, "{5F6DBF43-D697-429B-85BA-30645C480280}"},
      {I3dTiming::IID, "{75C16CBD-7B1A-41C3-ACDC-C87135469810}"},
      {I3dImage::IID, "{53F554B6-4ABA-4B6F-8C81-2E5F287934F7}"},
      {I3dTexture::IID, "{4585FF82-ADBB-4432-A1CD-3527E176E403}"},
      {I3dContext::IID, "{12340603-8F0A-401A-8CCB-A74C14A0D601}"},
      {I3dDrawContext::IID, "{10A81CB5-6AD1-4573-9101-F6966257E083}"},
      {I3dVertexProgram::IID, "{08A13A65-B8D0-484B-B8AE-C2106F5256D5}"},
      {I3dStoreageArea::IID, "{383DCFDE-8B3A-4634-9E89-3EA911589556}"},
      {I3dDevice::IID, "{C1084F7D-D675-4869-B002-C79AC4E71F96}"},
      {IFlexibleImage::IID, "{4ACA3941-5E8B-4203-9015-AA68DD41530C}"},
      {IExtendedImage::IID, "{E88B93A4-FC6D-475E-86D4-433BA36C2997}"},
  };
  // Starting with the base interface's identity makes a row that merely repeats IInterface's count
  // as a duplicate too.
  std::set<std::string> seen{GUIDToString(IInterface::IID)};
  for (const auto& row : table) {
    EXPECT_EQ(GUIDToString(row.iid), row.text);
    // insert().second is false when the text was already in the set, so the message names the
    // later of two equal rows.
    EXPECT_TRUE(seen.insert(GUIDToString(row.iid)).second) << row.text << " is not distinct";
  }
}

// Counts the objects alive so a test can see the last release free them.
int gAlive = 0;

// A face list that also keeps a clock: two engine interfaces, one of which extends a third.
// Only the operations the test reads do anything.
class TFaceListClock : public TInterfaced<I3dFaceList, I3dTiming> {
 public:
  // The tests compare the counter with exact values, 1 and 0, so an object leaked by one test
  // would also upset the later ones.
  TFaceListClock() { ++gAlive; }
  ~TFaceListClock() override { --gAlive; }

  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) override {}
  void SetCapacity(int32_t) override {}
  void SetCount(int32_t) override {}
  void SetValueSize(int32_t) override {}
  // Hands out a reference to the member, so it is valid only while the object lives.
  T3dValueArray& GetData() override { return data_; }
  int32_t GetCapacity() override { return 0; }
  // The count is the number of adding calls, not of faces described by their arguments. SetCount
  // does not change it.
  int32_t GetCount() override { return faces_; }
  int32_t GetValueSize() override { return 16; }
  void* GetItem(int32_t) override { return nullptr; }
  void SetItem(int32_t, const void*) override {}
  void InsertValues(int32_t, int32_t) override {}
  void Add(const void*) override { ++faces_; }
  int32_t FindOrAdd(const void*) override { return 0; }
  // Goes through Add, so one face raises the count exactly once.
  void AddFace(const T3dFace* face) override { Add(face); }
  // Counts one per call whatever the ranges are: AddPrimitives(0, 3, ptTriangles, -1) on a new
  // object makes GetCount return 1.
  void AddPrimitives(int32_t, int32_t, T3dPrimitive, int32_t) override { ++faces_; }

  void Reset() override { frames_ = 0; }
  void Update() override { ++frames_; }
  void UpdateAccumulated() override { ++frames_; }
  float GetFrameTime() override { return 0; }
  double GetTotalTime() override { return 0; }
  void SetTotalTime(double) override {}
  float GetFPS() override { return 0; }
  float GetAverageFPS() override { return 0; }
  float GetRecentFPS() override { return 0; }
  uint32_t GetFrameCount() override { return frames_; }

 private:
  T3dValueArray data_;
  int32_t faces_ = 0;
  uint32_t frames_ = 0;
};

// Each query starts from the interface the previous one returned: face list to value list, value
// list to timing, timing back to face list. A change made through one view is then read through
// another, which shows that they share one object.
TEST(Korvo3dBase, EachInterfaceOfAnObjectIsFoundByItsIdentity) {
  TRef<I3dFaceList> faces = new TFaceListClock;
  faces->AddPrimitives(0, 3, ptTriangles, -1);

  TRef<I3dValueList> values;
  // The value list is not named in the class's own base list. It is reached only because the face
  // list extends it, so the query has to answer for inherited interfaces as well.
  ASSERT_TRUE(Supports(faces.Get(), values));
  EXPECT_EQ(values->GetCount(), 1);

  TRef<I3dTiming> timing;
  ASSERT_TRUE(Supports(values.Get(), timing));
  timing->Update();
  EXPECT_EQ(timing->GetFrameCount(), 1u);

  TRef<I3dFaceList> again;
  ASSERT_TRUE(Supports(timing.Get(), again));
  EXPECT_EQ(again, faces);

  // Every view answers the same base interface: one identity for the object.
  TRef<IInterface> fromFaces;
  TRef<IInterface> fromTiming;
  ASSERT_TRUE(Supports(faces.Get(), fromFaces));
  ASSERT_TRUE(Supports(timing.Get(), fromTiming));
  EXPECT_EQ(fromFaces, fromTiming);

  // The identity is passed explicitly here because the receiving reference has the base type and
  // could not tell which interface is wanted. A refused query must also leave that reference
  // empty.
  for (const TGUID& absent : {I3dIndexList::IID, I3dVertexList::IID, I3dDevice::IID, I3dContext::IID}) {
    TRef<IInterface> none;
    EXPECT_FALSE(Supports(faces.Get(), absent, none)) << GUIDToString(absent);
    EXPECT_FALSE(none);
  }
}

// The timing reference is declared outside the inner block so that it outlives the face list
// reference. The object therefore survives the end of the block, with gAlive still 1, and goes
// only when timing lets go.
TEST(Korvo3dBase, LastReleaseThroughAnyInterfaceFreesTheObject) {
  TRef<I3dTiming> timing;
  {
    TRef<I3dFaceList> faces = new TFaceListClock;
    ASSERT_TRUE(Supports(faces.Get(), timing));
    EXPECT_EQ(gAlive, 1);
  }
  EXPECT_EQ(gAlive, 1);
  // The dot matters: this drops the reference held by TRef. Written with an arrow it would call
  // the clock's own Reset, which zeroes the frame count and leaves the object alive.
  timing.Reset();
  EXPECT_EQ(gAlive, 0);
}

// A vertex buffer that only knows its element count.
class TCountedVertexBuffer : public TInterfaced<I3dVertexBuffer> {
 public:
  // The count serves as a label by which the tests recognise a buffer after it has been through a
  // list.
  explicit TCountedVertexBuffer(int32_t count) : count_(count) {}

  void SetElementType(uint8_t) override {}
  uint8_t GetElementType() override { return 1; }
  void SetFormat(uint8_t) override {}
  uint8_t GetFormat() override { return 2; }
  void SetData(void*) override {}
  // There is no element memory behind this buffer, so its data and address getters return null and
  // must not be read through.
  void* GetData() override { return nullptr; }
  void SetMemory(void*) override {}
  void* GetMemory() override { return nullptr; }
  void ReservedA() override {}
  void ReservedB() override {}
  void SetCount(int32_t count) override { count_ = count; }
  int32_t GetCount() override { return count_; }
  void SetStride(int32_t) override {}
  int32_t GetStride() override { return 12; }
  void* GetAddress2f(int32_t) override { return nullptr; }
  void* GetAddress3f(int32_t) override { return nullptr; }
  void* GetAddress4f(int32_t) override { return nullptr; }
  void* GetByteAddress(int32_t) override { return nullptr; }
  void* GetWordAddress(int32_t) override { return nullptr; }
  void* GetDWordAddress(int32_t) override { return nullptr; }
  void ReservedC() override {}

 private:
  int32_t count_;
};

TEST(Korvo3dBase, VertexBufferListHandsBackItsBuffersInOrder) {
  T3dVertexBufferList list;
  // The test keeps no pointer of its own to the new buffers and reaches them again only through
  // the list.
  list.Add(static_cast<I3dVertexBuffer*>(new TCountedVertexBuffer(10)));
  list.Add(static_cast<I3dVertexBuffer*>(new TCountedVertexBuffer(20)));
  // Stops the test here on a wrong count, before the items are fetched and dereferenced.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->GetCount(), 10);
  EXPECT_EQ(list.GetItem(1)->GetCount(), 20);
}

TEST(Korvo3dBase, BufferListIndexOutsideTheListRaisesTheListError) {
  T3dVertexBufferList vertexBuffers;
  vertexBuffers.Add(static_cast<I3dVertexBuffer*>(new TCountedVertexBuffer(4)));
  // With one buffer in the list only index 0 is valid, so 1 and -1 are the nearest misses on
  // either side. The message must carry the index that was asked for.
  EXPECT_RAISES(vertexBuffers.GetItem(1), EListError, "List index out of bounds (1)");
  EXPECT_RAISES(vertexBuffers.GetItem(-1), EListError, "List index out of bounds (-1)");

  // In an empty list even index 0 is outside.
  T3dIndexBufferList indexBuffers;
  EXPECT_RAISES(indexBuffers.GetItem(0), EListError, "List index out of bounds (0)");
}

// Both indexes are inside the list, so nothing is raised, unlike the test above. A vertex buffer
// in an index buffer list and a null entry each keep their place but come back as an empty
// reference, which a caller has to check before use.
TEST(Korvo3dBase, BufferListItemOfAnotherKindGivesNoBuffer) {
  T3dIndexBufferList list;
  list.Add(static_cast<I3dVertexBuffer*>(new TCountedVertexBuffer(4)));
  list.Add(nullptr);
  EXPECT_FALSE(list.GetItem(0));
  EXPECT_FALSE(list.GetItem(1));
}

}  // namespace
