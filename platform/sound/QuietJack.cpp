// libjack's message handlers, set through the library loaded at run time: the program does not
// link libjack, which is there only where out123's JACK module is.
#include "platform/sound/QuietJack.h"

#include <dlfcn.h>

#include <initializer_list>

namespace {

using TMessageHandler = void (*)(const char*);
using TSetHandler = void (*)(TMessageHandler);

void Drop(const char*) {}

}  // namespace

TQuietJack::TQuietJack() : library_(dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL)) {
  if (!library_) return;
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(library_, name))) set(Drop);
  }
}

// A module that opened JACK holds the library itself, and keeps the quiet handlers.
TQuietJack::~TQuietJack() {
  if (library_) dlclose(library_);
}
