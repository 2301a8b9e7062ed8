// Reference-counted interfaces: the base interface, the counted object that implements
// interfaces, the one smart pointer callers hold them through, and Supports.
//
// Interfaces derive virtually (class IFoo : public virtual IBar), so an object that adds an
// interface extending one its base class already implements still has a single subobject
// of the shared interface, whose operations the base class implements.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"

constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr int32_t E_POINTER = static_cast<int32_t>(0x80004003u);

// Query-interface by GUID, add-reference and release. An interface names its GUID as IID and
// the interface it extends as Inherited; one without an IID is found only through the
// interfaces that extend it.
class IInterface {
 public:
  static constexpr TGUID IID = StringToGUID("{00000000-0000-0000-C000-000000000046}");

  virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  // Objects behind interfaces are freed by their last release, never through the interface.
  virtual ~IInterface() = default;
};

// The counted object: starts at zero references and frees itself on the last release.
class TInterfacedObject : public TObject {
 public:
  int32_t RefCount() const { return refCount_.load(); }

 protected:
  int32_t AddRefObject() { return ++refCount_; }
  int32_t ReleaseObject() {
    const int32_t left = --refCount_;
    if (left == 0) delete this;
    return left;
  }
  // Answers the interfaces of this level of the class and asks the level below otherwise.
  virtual bool FindInterface(const TGUID& iid, void** obj) {
    (void)iid;
    (void)obj;
    return false;
  }

 private:
  std::atomic<int32_t> refCount_{0};
};

namespace InterfaceDetail {

template <class I, class = void>
struct HasInherited : std::false_type {};
template <class I>
struct HasInherited<I, std::void_t<typename I::Inherited>> : std::true_type {};

// An interface without an IID cannot be asked for; only the interfaces it extends can.
template <class I, class = void>
struct HasIID : std::false_type {};
template <class I>
struct HasIID<I, std::void_t<decltype(I::IID)>> : std::true_type {};

// Matches iid against I and the interfaces I extends; sets *obj to the matching view of self.
template <class I>
bool MatchChain(I* self, const TGUID& iid, void** obj) {
  if constexpr (std::is_same_v<I, IInterface>) {
    return false;
  } else {
    if constexpr (HasIID<I>::value) {
      if (iid == I::IID) {
        *obj = self;
        return true;
      }
    }
    if constexpr (HasInherited<I>::value) {
      using Parent = typename I::Inherited;
      return MatchChain<Parent>(static_cast<Parent*>(self), iid, obj);
    }
    return false;
  }
}

}  // namespace InterfaceDetail

// Implements Interfaces on top of Base (TInterfacedObject or a class built with this template):
// class TFoo : public TImplements<TInterfacedObject, IFoo, IBar>.
template <class Base, class... Interfaces>
class TImplements : public Base, public virtual Interfaces... {
 public:
  using Base::Base;

  int32_t QueryInterface(const TGUID& iid, void** obj) override {
    if (obj == nullptr) return E_POINTER;
    *obj = nullptr;
    if (!this->FindInterface(iid, obj)) return E_NOINTERFACE;
    _AddRef();
    return S_OK;
  }
  int32_t _AddRef() override { return this->AddRefObject(); }
  int32_t _Release() override { return this->ReleaseObject(); }

 protected:
  bool FindInterface(const TGUID& iid, void** obj) override {
    if constexpr (!std::is_base_of_v<IInterface, Base>) {
      // The lowest level answers the base interface, so every level agrees on the identity.
      if (iid == IInterface::IID) {
        *obj = static_cast<IInterface*>(this);
        return true;
      }
    }
    if ((InterfaceDetail::MatchChain<Interfaces>(static_cast<Interfaces*>(this), iid, obj) || ...)) return true;
    return Base::FindInterface(iid, obj);
  }
};

template <class... Interfaces>
using TInterfaced = TImplements<TInterfacedObject, Interfaces...>;

// A counted reference to an interface. Taking a raw pointer adds a reference, so a new object
// (zero references) handed to it is owned by it.
template <class T>
class TRef {
 public:
  TRef() = default;
  TRef(std::nullptr_t) {}
  TRef(T* p) : p_(p) {
    if (p_) p_->_AddRef();
  }
  TRef(const TRef& other) : TRef(other.p_) {}
  TRef(TRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TRef(const TRef<U>& other) : TRef(static_cast<T*>(other.Get())) {}
  ~TRef() { Reset(); }

  TRef& operator=(TRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (T* old = std::exchange(p_, nullptr)) old->_Release();
  }
  // Takes over a reference that was already counted (a QueryInterface result).
  void Attach(T* counted) {
    Reset();
    p_ = counted;
  }
  // Out-parameter for QueryInterface: releases what was held first.
  void** OutVoid() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

  friend bool operator==(const TRef& a, const TRef& b) { return a.p_ == b.p_; }
  friend bool operator==(const TRef& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// True when instance answers iid; the counted result goes to out, which is empty otherwise.
// The query comes before out lets go of what it held, so out may hold instance itself.
template <class T>
bool Supports(IInterface* instance, const TGUID& iid, TRef<T>& out) {
  void* found = nullptr;
  if (instance == nullptr || instance->QueryInterface(iid, &found) != S_OK) {
    out.Reset();
    return false;
  }
  out.Attach(static_cast<T*>(found));
  return true;
}

template <class T>
bool Supports(IInterface* instance, TRef<T>& out) {
  return Supports(instance, T::IID, out);
}

inline bool Supports(IInterface* instance, const TGUID& iid) {
  TRef<IInterface> probe;
  return Supports(instance, iid, probe);
}
