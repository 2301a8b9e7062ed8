// Reference counting and query-interface on objects with one and several interfaces.
#include "platform/rtl/Interfaces.h"

#include <gtest/gtest.h>

namespace {

class IAlpha : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{11111111-2222-3333-4444-555555555555}");
  virtual int Alpha() = 0;
};

class IBeta : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
  virtual int Beta() = 0;
};

// Extends IAlpha: asking for IAlpha through an IAlphaPlus object must work too.
class IAlphaPlus : public virtual IAlpha {
 public:
  using Inherited = IAlpha;
  static constexpr TGUID IID = StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  virtual int Plus() = 0;
};

class IUnrelated : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{99999999-9999-9999-9999-999999999999}");
};

// Counts the objects alive so a test can see the last release free them.
int gAlive = 0;

class TAlphaBeta : public TInterfaced<IAlpha, IBeta> {
 public:
  TAlphaBeta() { ++gAlive; }
  ~TAlphaBeta() override { --gAlive; }
  int Alpha() override { return 1; }
  int Beta() override { return 2; }
};

// A derived class that adds an interface extending one its base already implements.
class TAlphaPlus : public TImplements<TAlphaBeta, IAlphaPlus> {
 public:
  int Plus() override { return 3; }
};

TEST(Interfaces, GuidTextRoundTrips) {
  constexpr TGUID g = StringToGUID("{133EAAB9-757B-44D5-BE6E-F05E555C89F4}");
  EXPECT_EQ(g.D1, 0x133EAAB9u);
  EXPECT_EQ(g.D2, 0x757Bu);
  EXPECT_EQ(g.D3, 0x44D5u);
  EXPECT_EQ(g.D4[0], 0xBE);
  EXPECT_EQ(g.D4[7], 0xF4);
  EXPECT_EQ(GUIDToString(g), "{133EAAB9-757B-44D5-BE6E-F05E555C89F4}");
  EXPECT_THROW((void)StringToGUID("{133EAAB9-757B-44D5-BE6E-F05E555C89F}"), std::invalid_argument);
  EXPECT_THROW((void)StringToGUID("{133EAAB9-757B-44D5-BE6E-F05E555C89FG}"), std::invalid_argument);
}

TEST(Interfaces, LastReleaseFreesTheObject) {
  {
    TRef<IAlpha> a = new TAlphaBeta;
    EXPECT_EQ(gAlive, 1);
    TRef<IAlpha> copy = a;
    TRef<IAlpha> moved = std::move(copy);
    EXPECT_FALSE(copy);
    a.Reset();
    EXPECT_EQ(gAlive, 1);
    EXPECT_EQ(moved->Alpha(), 1);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(Interfaces, EachInterfaceIsFoundByItsGuid) {
  TRef<IAlpha> a = new TAlphaBeta;
  TRef<IBeta> b;
  ASSERT_TRUE(Supports(a.Get(), b));
  EXPECT_EQ(b->Beta(), 2);

  TRef<IAlpha> back;
  ASSERT_TRUE(Supports(b.Get(), back));
  EXPECT_EQ(back.Get(), a.Get());

  // Both interfaces give one identity.
  TRef<IInterface> idA, idB;
  ASSERT_TRUE(Supports(a.Get(), IInterface::IID, idA));
  ASSERT_TRUE(Supports(b.Get(), IInterface::IID, idB));
  EXPECT_EQ(idA.Get(), idB.Get());

  TRef<IUnrelated> none;
  EXPECT_FALSE(Supports(a.Get(), none));
  EXPECT_FALSE(none);
  EXPECT_FALSE(Supports(nullptr, IAlpha::IID));
}

// The reference that receives the result may hold the instance's only reference: the object
// must survive the query.
TEST(Interfaces, SupportsIntoTheReferenceThatHoldsTheInstance) {
  TRef<IAlpha> alpha = new TAlphaBeta;
  ASSERT_TRUE(Supports(alpha.Get(), alpha));
  EXPECT_EQ(gAlive, 1);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->Alpha(), 1);
  EXPECT_EQ(dynamic_cast<TAlphaBeta*>(alpha.Get())->RefCount(), 1);

  // A failed query still empties the reference, which then frees the object.
  TRef<IInterface> last = static_cast<IAlpha*>(new TAlphaBeta);
  EXPECT_EQ(gAlive, 2);
  EXPECT_FALSE(Supports(last.Get(), IUnrelated::IID, last));
  EXPECT_FALSE(last);
  EXPECT_EQ(gAlive, 1);
}

TEST(Interfaces, QueryInterfaceCountsAndClearsItsResult) {
  TAlphaBeta* object = new TAlphaBeta;
  TRef<IAlpha> a = object;
  EXPECT_EQ(object->RefCount(), 1);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(a->QueryInterface(IUnrelated::IID, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->RefCount(), 1);
  ASSERT_EQ(a->QueryInterface(IBeta::IID, &out), S_OK);
  EXPECT_EQ(object->RefCount(), 2);
  static_cast<IBeta*>(out)->_Release();
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_EQ(a->QueryInterface(IBeta::IID, nullptr), E_POINTER);
}

TEST(Interfaces, AddedInterfaceAnswersForItsAncestorsAndTheBaseOnes) {
  TRef<IAlphaPlus> p = new TAlphaPlus;
  EXPECT_EQ(p->Plus(), 3);
  EXPECT_EQ(p->Alpha(), 1);  // implemented by the base class, through the shared IAlpha
  TRef<IAlpha> a;
  ASSERT_TRUE(Supports(p.Get(), a));
  EXPECT_EQ(a->Alpha(), 1);
  TRef<IBeta> b;
  ASSERT_TRUE(Supports(p.Get(), b));
  TRef<IAlphaPlus> again;
  ASSERT_TRUE(Supports(b.Get(), again));
  EXPECT_EQ(again.Get(), p.Get());
  p.Reset();
  a.Reset();
  b.Reset();
  again.Reset();
  EXPECT_EQ(gAlive, 0);
}

TEST(Interfaces, OutVoidReleasesWhatWasHeld) {
  TRef<IAlpha> a = new TAlphaBeta;
  TRef<IAlpha> held = new TAlphaBeta;
  EXPECT_EQ(gAlive, 2);
  ASSERT_EQ(a->QueryInterface(IAlpha::IID, held.OutVoid()), S_OK);
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(held.Get(), a.Get());
}

}  // namespace
