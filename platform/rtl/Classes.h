// Class-library basics: events, components with an owner, and string lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Object.h"

using TNotifyEvent = std::function<void(TObject* sender)>;

// Component state flags; only csDestroying is used.
enum TComponentStateFlag : uint32_t { csDestroying = 1u << 0 };

// A component owns the components created with it as owner and frees them when it is freed.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int32_t ComponentCount() const { return static_cast<int32_t>(components_.size()); }
  TComponent* Components(int32_t index) const;
  uint32_t ComponentState() const { return state_; }
  bool IsDestroying() const { return (state_ & csDestroying) != 0; }

  std::string Name;

 protected:
  // Marks the component as being destroyed; derived destructors call it first.
  void Destroying() { state_ |= csDestroying; }

 private:
  void Remove(TComponent* child);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  uint32_t state_ = 0;
};

// An ordered list of strings, each with an object it refers to (not owned; null by default).
// A derived list hears of every change through Changed.
class TStrings : public TObject {
 public:
  int32_t Add(const std::string& s) { return AddObject(s, nullptr); }
  int32_t AddObject(const std::string& s, TObject* object);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The string at index; outside 0..Count-1 raises "List index out of bounds (%d)".
  const std::string& Strings(int32_t index) const;
  // The object of the string at index; outside 0..Count-1 raises as Strings does.
  TObject* Objects(int32_t index) const;
  // Index of the first string equal to s, ignoring the case of ASCII letters; -1 when none.
  int32_t IndexOf(const std::string& s) const;
  // The lines, each followed by a line break (CR LF).
  std::string Text() const;

 protected:
  virtual void Changed() {}

 private:
  struct TItem {
    std::string text;
    TObject* object;
  };
  std::vector<TItem> items_;
};

class TStringList : public TStrings {};
