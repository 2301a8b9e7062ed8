// A program that leaks on purpose, twice: a block of its own, and a pattern of fontconfig, one
// of the outside libraries whose keepings the suppressions file passes over. Run under the
// sanitizer build's test environment, its leak check must fail on its own block alone.
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <thread>

namespace {

// Loses the only pointer to a block of a size found nowhere else in the report. It runs on a
// thread of its own, whose stack and registers are gone once it has ended: no stale copy of
// the pointer is left for the leak check's scan to take for a reference.
void LeakOnPurpose() {
  char* volatile block = new char[4321];
  std::memset(block, 1, 4321);
  block = nullptr;
}

}  // namespace

int main() {
  std::thread(LeakOnPurpose).join();
  static_cast<void>(FcPatternCreate());
  return 0;
}
