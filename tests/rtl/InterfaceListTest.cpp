// The interface list: counted items in order, the list index error, release on Clear.
#include "platform/rtl/InterfaceList.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// Probe objects are put in an interface list, and a shared counter, raised in their constructor
// and lowered in their destructor, shows when the list lets go of them. Because the counter is
// global, the exact counts hold only if no probe is left over from an earlier test.
class IProbe : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{5D1C0E2A-7B44-4F0E-9A61-2C3B8E7D9F10}");
};

int gAlive = 0;

class TProbe : public TInterfaced<IProbe> {
 public:
  TProbe() { ++gAlive; }
  ~TProbe() override { --gAlive; }
};

TEST(InterfaceList, KeepsItemsInOrderAndCountsThem) {
  {
    TInterfaceList list;
    TRef<IInterface> first = static_cast<IProbe*>(new TProbe);
    TRef<IInterface> second = static_cast<IProbe*>(new TProbe);
    EXPECT_EQ(list.Add(first), 0);
    // A null reference takes a place like any other item, so the next one lands at index 2.
    EXPECT_EQ(list.Add(nullptr), 1);
    EXPECT_EQ(list.Add(second), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), first);
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(2), second);
    // With both local references dropped, the list holds the only ones; two objects still alive
    // prove that it counts its items itself. The inner block then ends the list before the last
    // check.
    first.Reset();
    second.Reset();
    EXPECT_EQ(gAlive, 2);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(InterfaceList, IndexOutsideTheListRaisesTheListError) {
  TInterfaceList list;
  list.Add(static_cast<IProbe*>(new TProbe));
  EXPECT_RAISES(list.Get(1), EListError, "List index out of bounds (1)");
  EXPECT_RAISES(list.Get(-1), EListError, "List index out of bounds (-1)");
}

TEST(InterfaceList, ClearReleasesEveryItem) {
  TInterfaceList list;
  list.Add(static_cast<IProbe*>(new TProbe));
  list.Add(static_cast<IProbe*>(new TProbe));
  EXPECT_EQ(gAlive, 2);
  list.Clear();
  EXPECT_EQ(gAlive, 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_RAISES(list.Get(0), EListError, "List index out of bounds (0)");
}

}  // namespace
