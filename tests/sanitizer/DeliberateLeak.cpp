// A program that leaks on purpose, twice: a block of its own, and a pattern of fontconfig, one
// of the outside libraries whose keepings the suppressions file passes over. Run under the
// sanitizer build's test environment, its leak check must fail on its own block alone.
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// Loses the only pointer to a block of a size found nowhere else in the report.
void LeakOnPurpose() {
  char* volatile block = new char[4321];
  std::memset(block, 1, 4321);
  block = nullptr;
}

}  // namespace

int main() {
  LeakOnPurpose();
  static_cast<void>(FcPatternCreate());
  return 0;
}
