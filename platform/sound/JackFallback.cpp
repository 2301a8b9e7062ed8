// The JACK server's socket, and libjack's message handlers, set through the library loaded at
// run time: the program does not link libjack, which is there only where out123's JACK module
// is.
#include "platform/sound/JackFallback.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

using TMessageHandler = void (*)(const char*);
using TSetHandler = void (*)(TMessageHandler);

void Drop(const char*) {}

}  // namespace

bool JackServerRuns() {
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  const std::string socket = "/dev/shm/jack_" + std::string(server != nullptr && *server != '\0' ? server : "default") +
                             "_" + std::to_string(getuid()) + "_0";
  struct stat found {};
  return stat(socket.c_str(), &found) == 0 && S_ISSOCK(found.st_mode);
}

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
