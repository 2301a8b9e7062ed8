// The program's resource table and the resource stream.
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Only the pointer is kept, so the array must outlive its registration.
struct TableEntry {
  const TEmbeddedResource* table;
  size_t count;
};

// Registrations run during static initialisation, in no fixed order: a function-local list is
// ready whenever the first one arrives.
std::vector<TableEntry>& Tables() {
  static std::vector<TableEntry> tables;
  return tables;
}

std::mutex& TablesLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

TResourceTableRegistration::TResourceTableRegistration(const TEmbeddedResource* table, size_t count) : table_(table) {
  // Both function-local statics are complete before this constructor ends, so a registration with
  // static lifetime is destroyed before them and its destructor can still use them.
  std::lock_guard guard(TablesLock());
  Tables().push_back({table, count});
}

TResourceTableRegistration::~TResourceTableRegistration() {
  std::lock_guard guard(TablesLock());
  auto& tables = Tables();
  tables.erase(std::remove_if(tables.begin(), tables.end(), [this](const TableEntry& e) { return e.table == table_; }),
               tables.end());
}

const TEmbeddedResource* FindResource(THandle module, const std::string& name, const std::string& type) {
  if (module != 0) return nullptr;  // only the program itself carries resources
  // UpperCase folds only a to z; other bytes must match exactly.
  const std::string wantName = UpperCase(name);
  const std::string wantType = UpperCase(type);
  std::lock_guard guard(TablesLock());
  // Tables are searched in the order they registered, and the first match wins. The result points
  // into the table's array, not into this vector, so it stays valid after the lock is released and
  // when the vector grows.
  for (const TableEntry& t : Tables())
    for (size_t i = 0; i < t.count; ++i)
      if (UpperCase(t.table[i].Name) == wantName && UpperCase(t.table[i].Type) == wantType) return &t.table[i];
  return nullptr;
}

TResourceStream::TResourceStream(THandle instance, const std::string& resName, const std::string& resType) {
  const TEmbeddedResource* found = FindResource(instance, resName, resType);
  if (!found) throw EResNotFound(Format("Resource %s not found", resName));
  // End lies one past the last byte, so the difference is the size. The stream reads the block in
  // place, without a copy.
  SetPointer(found->Begin, RangeChecked<int32_t>(found->End - found->Begin));
}

int32_t TResourceStream::Write(const void*, int32_t) {
  // WriteBuffer with a count of 0 returns before calling Write, so it does not raise this.
  throw EStreamError("Can't write to a read-only resource stream");
}
