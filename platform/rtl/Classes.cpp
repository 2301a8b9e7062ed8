// Components and string lists.
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// Keeps the ownership tree of components and the items of string lists. A component enters its
// owner's list on construction and leaves it on destruction. String lists call Changed after the
// items are updated, so an override sees the new content.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

// The destroying flag is set before the children go, so their destructors can see it on their
// owner. The loop ends only because each child's destructor takes it out of components_.
TComponent::~TComponent() {
  Destroying();
  while (!components_.empty()) delete components_.back();  // each child removes itself
  if (owner_) owner_->Remove(this);
}

TComponent* TComponent::Components(int32_t index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError::IndexOutOfBounds(index);
  return components_[static_cast<size_t>(index)];
}

void TComponent::Remove(TComponent* child) {
  components_.erase(std::remove(components_.begin(), components_.end(), child), components_.end());
}

int32_t TStrings::AddObject(const std::string& s, TObject* object) {
  items_.push_back(TItem{s, object});
  Changed();
  return Count() - 1;
}

void TStrings::Clear() {
  // Drops only the pointers to the attached objects; the objects themselves live on.
  items_.clear();
  Changed();
}

const std::string& TStrings::Strings(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return items_[static_cast<size_t>(index)].text;
}

TObject* TStrings::Objects(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return items_[static_cast<size_t>(index)].object;
}

int32_t TStrings::IndexOf(const std::string& s) const {
  const std::string wanted = UpperCase(s);
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const TItem& item) {
    // Comparing sizes first avoids upper-casing strings that cannot match.
    return item.text.size() == wanted.size() && UpperCase(item.text) == wanted;
  });
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

std::string TStrings::Text() const {
  std::string text;
  // Items "a" and "b" give "a\r\nb\r\n"; an empty list gives an empty string.
  for (const auto& item : items_) text += item.text + "\r\n";
  return text;
}
