// The engine's pointer list: growth sequence, notifications and index rules.
#include "Components/core/smallClasses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

using smallClasses::lnAdded;
using smallClasses::lnDeleted;
using smallClasses::TList;
using smallClasses::TListNotification;

// Records every notification, in order.
class TRecordingList : public TList {
 public:
  using Event = std::pair<void*, TListNotification>;
  std::vector<Event> Events;

 protected:
  void Notify(void* item, TListNotification action) override { Events.emplace_back(item, action); }
};

// Distinct, stable pointers to put into lists.
int gSlots[8];
// Only the addresses matter; the ints behind them are never read. i must stay within 0 to 7.
void* P(int i) { return &gSlots[i]; }

// A list of four items 0..3 with the notifications of filling it forgotten.
class FilledList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four items fill the first growth step exactly, so each test starts with count and capacity
    // both at 4.
    for (int i = 0; i < 4; ++i) list.Add(P(i));
    list.Events.clear();
  }
  // Reads through Get up to Count, so slots beyond the count do not show; tests that care about
  // those look at list.Items() directly.
  std::vector<void*> Items() const {
    std::vector<void*> items;
    for (int32_t i = 0; i < list.Count(); ++i) items.push_back(list.Get(i));
    return items;
  }
  TRecordingList list;
};

TEST(smallClasses, NewListHasNoStorage) {
  TList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Items(), nullptr);
}

TEST(smallClasses, CapacityGrowsInTheListsSteps) {
  TList list;
  // Capacity grows by 4 up to 12, then by 16 up to 76, then by a quarter rounded down: 76 + 19 =
  // 95, 95 + 23 = 118, 118 + 29 = 147, 147 + 36 = 183. Adding 183 items fills the last step
  // without starting another.
  const int32_t expected[] = {4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183};
  std::vector<int32_t> seen;
  for (int i = 0; i < 183; ++i) {
    const int32_t before = list.Capacity();
    EXPECT_EQ(list.Add(P(i % 8)), i);
    if (list.Capacity() != before) seen.push_back(list.Capacity());
  }
  EXPECT_EQ(seen, std::vector<int32_t>(std::begin(expected), std::end(expected)));
  EXPECT_EQ(list.Count(), 183);
}

TEST(smallClasses, NineItemsFromEmptyGiveCapacityTwelve) {
  TList list;
  // Null items take up slots like others; the ninth no longer fits in 8, which brings the step to
  // 12.
  for (int i = 0; i < 9; ++i) list.Add(nullptr);
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(list.Capacity(), 12);
}

TEST(smallClasses, AddNotifiesOnlyNonNullItems) {
  TRecordingList list;
  EXPECT_EQ(list.Add(P(0)), 0);
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.Get(1), nullptr);
  EXPECT_EQ(list.Events, (std::vector<TRecordingList::Event>{{P(0), lnAdded}}));
}

TEST_F(FilledList, DeleteMovesTheRestForwardAndNotifies) {
  list.Delete(1);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(2), P(3)}));
  EXPECT_EQ(list.Events, (std::vector<TRecordingList::Event>{{P(1), lnDeleted}}));
  // Get(3) would return null merely because the index is past the count, so the raw storage is
  // read to show that the vacated slot was cleared.
  EXPECT_EQ(list.Items()[3], nullptr);
  EXPECT_EQ(list.Capacity(), 4);
}

TEST_F(FilledList, IndexesOutsideTheListChangeNothing) {
  for (const int32_t index : {-1, 4, 5, 1000}) {
    list.Delete(index);
    list.Put(index, P(7));
    // Null is also what a stored null item returns, so a caller of Get cannot tell the two apart
    // without checking Count.
    EXPECT_EQ(list.Get(index), nullptr) << index;
  }
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1), P(2), P(3)}));
  EXPECT_TRUE(list.Events.empty());
}

TEST_F(FilledList, PutTellsOfTheOldItemThenTheNew) {
  list.Put(2, P(5));
  EXPECT_EQ(list.Get(2), P(5));
  list.Put(0, nullptr);
  list.Put(0, P(6));
  // Null sides of a replacement are not reported: putting null over P(0) gives only lnDeleted, and
  // putting P(6) over that null gives only lnAdded.
  EXPECT_EQ(list.Events, (std::vector<TRecordingList::Event>{
                             {P(2), lnDeleted}, {P(5), lnAdded}, {P(0), lnDeleted}, {P(6), lnAdded}}));
}

TEST_F(FilledList, PutOfTheStoredPointerDoesNothing) {
  // A delete and add pair here would mislead a derived list that releases items on lnDeleted,
  // since the item stays in the list.
  list.Put(3, P(3));
  EXPECT_TRUE(list.Events.empty());
  EXPECT_EQ(list.Get(3), P(3));
}

TEST_F(FilledList, SetCountShrinksFromTheEnd) {
  list.SetCount(2);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1)}));
  // Items are reported from the last to the first, and the storage is kept.
  EXPECT_EQ(list.Events, (std::vector<TRecordingList::Event>{{P(3), lnDeleted}, {P(2), lnDeleted}}));
  EXPECT_EQ(list.Capacity(), 4);
}

TEST_F(FilledList, SetCountGrowsWithNullSlotsSilently) {
  // Shrinking first leaves slot 3 with a former item, which must read as null once the count
  // covers it again.
  list.SetCount(3);
  list.Events.clear();
  list.SetCount(10);
  EXPECT_EQ(list.Count(), 10);
  // SetCount allocates exactly what is asked for; the steps used by Add would have given 12.
  EXPECT_EQ(list.Capacity(), 10);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1), P(2), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr}));
  EXPECT_TRUE(list.Events.empty());
}

TEST_F(FilledList, SetCountOutsideItsRangeIsIgnored) {
  list.SetCount(-1);
  list.SetCount(TList::MaxListSize + 1);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1), P(2), P(3)}));
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_TRUE(list.Events.empty());
}

TEST_F(FilledList, SetCapacityKeepsItemsAndRefusesBadSizes) {
  // 3 is refused because it is less than the count of 4. A capacity equal to the count is allowed,
  // as the later SetCapacity(4) shows.
  list.SetCapacity(3);
  list.SetCapacity(-1);
  list.SetCapacity(TList::MaxListSize + 1);
  EXPECT_EQ(list.Capacity(), 4);
  list.SetCapacity(20);
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1), P(2), P(3)}));
  for (int32_t i = 4; i < 20; ++i) EXPECT_EQ(list.Items()[i], nullptr);
  list.SetCapacity(4);
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(Items(), (std::vector<void*>{P(0), P(1), P(2), P(3)}));
}

TEST_F(FilledList, ClearNotifiesEachItemAndFreesTheStorage) {
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Items(), nullptr);
  EXPECT_EQ(list.Events, (std::vector<TRecordingList::Event>{
                             {P(3), lnDeleted}, {P(2), lnDeleted}, {P(1), lnDeleted}, {P(0), lnDeleted}}));
}

// Growing storage that a derived Grow does not enlarge would store past it: Add refuses.
class TNoGrowList : public TList {
 protected:
  void Grow() override {}
};

TEST(smallClasses, AddWithoutRoomRaisesRangeError) {
  TNoGrowList list;
  EXPECT_THROW(list.Add(P(0)), ERangeError);
  // An explicit capacity does not depend on Grow, so one item fits. The second Add needs Grow
  // again, finds no room and leaves the count at 1.
  list.SetCapacity(1);
  EXPECT_EQ(list.Add(P(0)), 0);
  EXPECT_THROW(list.Add(P(1)), ERangeError);
  EXPECT_EQ(list.Count(), 1);
}

// At the limit Grow cannot enlarge the storage, so the item is refused. The slots come
// zeroed from the allocator and are never written, so the large list costs little memory.
TEST(smallClasses, AddAtTheLimitRaisesRangeError) {
  TRecordingList list;
  list.SetCount(TList::MaxListSize);
  ASSERT_EQ(list.Count(), TList::MaxListSize);
  EXPECT_THROW(list.Add(P(0)), ERangeError);
  EXPECT_EQ(list.Count(), TList::MaxListSize);
  // Neither the null slots made by SetCount nor the refused item may be reported.
  EXPECT_TRUE(list.Events.empty());
  // Refused, being below the count, so the storage survives and the highest valid index,
  // MaxListSize - 1, can still be written.
  list.SetCapacity(0);
  list.Put(TList::MaxListSize - 1, P(1));
  EXPECT_EQ(list.Get(TList::MaxListSize - 1), P(1));
}

}  // namespace
