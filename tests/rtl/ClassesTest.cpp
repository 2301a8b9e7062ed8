// Components freed with their owner, components freed before it, what a child's destructor
// sees of its owner; string lists.
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

// A component that writes its name to a log when it is freed, with what it saw of its owner.
class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), log_(log) {
    Name = std::move(name);
  }
  ~TLogged() override {
    std::string entry = Name;
    if (Owner()) entry += Owner()->IsDestroying() ? " (owner destroying)" : " (owner alive)";
    log_.push_back(entry);
  }

 private:
  std::vector<std::string>& log_;
};

TEST(Component, OwnerFreesWhatItOwns) {
  std::vector<std::string> log;
  auto* owner = new TLogged(nullptr, "owner", log);
  auto* a = new TLogged(owner, "a", log);
  new TLogged(owner, "b", log);
  new TLogged(a, "a1", log);
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(a->Owner(), owner);
  EXPECT_EQ(owner->Owner(), nullptr);
  EXPECT_EQ(a->ComponentCount(), 1);
  EXPECT_FALSE(owner->IsDestroying());
  EXPECT_EQ(owner->ComponentState(), 0u);

  delete owner;
  // The owner's own destructor body runs first, then its components are freed from the last
  // one; a1 goes when a's base part is destroyed. Every one sees its owner being destroyed.
  const std::vector<std::string> expected = {"owner", "b (owner destroying)", "a (owner destroying)",
                                             "a1 (owner destroying)"};
  EXPECT_EQ(log, expected);
}

TEST(Component, AComponentFreedFirstLeavesItsOwner) {
  std::vector<std::string> log;
  auto* owner = new TLogged(nullptr, "owner", log);
  new TLogged(owner, "a", log);
  auto* b = new TLogged(owner, "b", log);
  auto* c = new TLogged(owner, "c", log);
  delete b;
  EXPECT_EQ(log, std::vector<std::string>{"b (owner alive)"});
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), c);
  delete owner;  // b must not be freed twice
  const std::vector<std::string> expected = {"b (owner alive)", "owner", "c (owner destroying)",
                                             "a (owner destroying)"};
  EXPECT_EQ(log, expected);
}

// A child freed by its owner sees csDestroying in the owner's state; one freed alone does not.
TEST(Component, DestroyingIsSeenThroughTheOwner) {
  struct TReporter : TComponent {
    TReporter(TComponent* owner, uint32_t& state) : TComponent(owner), state_(state) {}
    ~TReporter() override { state_ = Owner()->ComponentState(); }
    uint32_t& state_;
  };
  uint32_t state = 0;
  auto* owner = new TComponent(nullptr);
  new TReporter(owner, state);
  delete owner;
  EXPECT_EQ(state, static_cast<uint32_t>(csDestroying));

  TComponent alive(nullptr);
  delete new TReporter(&alive, state);
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(alive.ComponentCount(), 0);
}

TEST(Component, ComponentsOutsideTheListRaise) {
  TComponent owner(nullptr);
  new TComponent(&owner);
  new TComponent(&owner);
  EXPECT_RAISES(owner.Components(2), EListError, "List index out of bounds (2)");
  EXPECT_RAISES(owner.Components(-1), EListError, "List index out of bounds (-1)");
  EXPECT_NE(owner.Components(1), nullptr);
}

TEST(Strings, AddIndexOfAndStrings) {
  TStringList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Add("640 x 480"), 0);
  EXPECT_EQ(list.Add("800 x 600"), 1);
  EXPECT_EQ(list.Add("1024 x 768"), 2);
  EXPECT_EQ(list.Add("800 x 600"), 3);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(0), "640 x 480");
  EXPECT_EQ(list.Strings(2), "1024 x 768");
  EXPECT_EQ(list.IndexOf("800 x 600"), 1);  // the first of equal strings
  EXPECT_EQ(list.IndexOf("1024 x 768"), 2);
  EXPECT_EQ(list.IndexOf("1280 x 1024"), -1);
  EXPECT_EQ(list.IndexOf("800 x 60"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
  EXPECT_EQ(list.Text(), "640 x 480\r\n800 x 600\r\n1024 x 768\r\n800 x 600\r\n");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("640 x 480"), -1);
  EXPECT_EQ(list.Text(), "");
}

// The list search ignores the case of ASCII letters, as a chooser's default item relies on.
TEST(Strings, IndexOfIgnoresCase) {
  TStringList list;
  list.Add("Default");
  list.Add("RealText.tga");
  list.Add("\xC4rger");
  EXPECT_EQ(list.IndexOf("default"), 0);
  EXPECT_EQ(list.IndexOf("REALTEXT.TGA"), 1);
  EXPECT_EQ(list.IndexOf("\xC4RGER"), 2);
  EXPECT_EQ(list.IndexOf("\xE4rger"), -1);  // bytes from 0x80 up are compared as they are
}

TEST(Strings, StringsOutsideTheListRaise) {
  TStringList list;
  EXPECT_RAISES(list.Strings(0), EListError, "List index out of bounds (0)");
  for (int i = 0; i < 5; ++i) list.Add(std::to_string(i));
  EXPECT_EQ(list.Strings(4), "4");
  EXPECT_RAISES(list.Strings(5), EListError, "List index out of bounds (5)");
  EXPECT_RAISES(list.Strings(-1), EListError, "List index out of bounds (-1)");
  EXPECT_RAISES(list.Strings(std::numeric_limits<int32_t>::min()), EListError,
                "List index out of bounds (-2147483648)");
}

// Each string carries the object it was added with, as a chooser's items carry their modes.
TEST(Strings, StringsCarryTheirObjects) {
  TStringList list;
  TObject first, second;
  EXPECT_EQ(list.AddObject("640 x 480", &first), 0);
  EXPECT_EQ(list.Add("800 x 600"), 1);
  EXPECT_EQ(list.AddObject("1024 x 768", &second), 2);
  EXPECT_EQ(list.Objects(0), &first);
  EXPECT_EQ(list.Objects(1), nullptr);
  EXPECT_EQ(list.Objects(2), &second);
  EXPECT_EQ(list.Strings(2), "1024 x 768");
  EXPECT_RAISES(list.Objects(3), EListError, "List index out of bounds (3)");
  EXPECT_RAISES(list.Objects(-1), EListError, "List index out of bounds (-1)");
  list.Clear();
  EXPECT_RAISES(list.Objects(0), EListError, "List index out of bounds (0)");
}

// A derived list hears of every change.
TEST(Strings, ADerivedListHearsOfEachChange) {
  class TWatched : public TStrings {
   public:
    int changes = 0;

   protected:
    void Changed() override { ++changes; }
  } list;
  list.Add("a");
  list.AddObject("b", nullptr);
  list.Clear();
  EXPECT_EQ(list.changes, 3);
}

}  // namespace
