// The pointer list: order, removal, the list index error and sorting with a compare function.
#include "platform/rtl/List.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// A pointer list is filled with the addresses of three shared integers, which serve as distinct
// items and whose values are not read. The tests compare addresses and returned indices, and
// sorting uses records of its own.
int a = 1, b = 2, c = 3;

TEST(List, AddsInOrderAndFindsItems) {
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.Add(&b), 2);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), &a);
  EXPECT_EQ(list.Items(1), nullptr);
  EXPECT_EQ(list.Get<int>(2), &b);
  EXPECT_EQ(list.IndexOf(&b), 2);
  EXPECT_EQ(list.IndexOf(&c), -1);
}

TEST(List, DeleteAndRemoveMoveTheRestUp) {
  TList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  list.Add(&b);
  // The list goes from a, b, c, b to b, c, b, so removing b then reports index 0 and leaves c, b.
  list.Delete(0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), &b);
  EXPECT_EQ(list.Remove(&b), 0);  // only the first occurrence goes
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), &c);
  EXPECT_EQ(list.Items(1), &b);
  EXPECT_EQ(list.Remove(&a), -1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, IndexOutsideTheListIsAListError) {
  TList list;
  list.Add(&a);
  // With one item held, 1 is the first index past the end. The count checked after the loop shows
  // that a refused Delete takes nothing away.
  for (int32_t index : {-1, 1, 100}) {
    SCOPED_TRACE(index);
    EXPECT_RAISES(list.Items(index), EListError, "List index out of bounds (" + std::to_string(index) + ")");
    EXPECT_RAISES(list.Delete(index), EListError, "List index out of bounds (" + std::to_string(index) + ")");
    EXPECT_RAISES(list.SetItems(index, &b), EListError, "List index out of bounds (" + std::to_string(index) + ")");
  }
  EXPECT_EQ(list.Count(), 1);
}

struct Keyed {
  int key;
  char tag;
};

// Negative when x sorts first. The difference must fit an int, as it does for the keys 1 to 3
// here.
int CompareKeys(void* x, void* y) { return static_cast<Keyed*>(x)->key - static_cast<Keyed*>(y)->key; }

TEST(List, SortOrdersByTheCompareFunctionAndKeepsEqualItemsInOrder) {
  Keyed items[] = {{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}};
  TList list;
  // The loop variable has to be a reference, so that the stored addresses are those of the array
  // elements.
  for (Keyed& k : items) list.Add(&k);
  list.Sort(CompareKeys);
  std::string order;
  for (int32_t i = 0; i < list.Count(); ++i) order += list.Get<Keyed>(i)->tag;
  // Keys 1, 1, 2, 3, 3 belong to tags b, d, c, a, e; b before d and a before e show that equal
  // keys keep their order.
  EXPECT_EQ(order, "bdcae");
}

}  // namespace
