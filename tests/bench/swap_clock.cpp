// A preloaded library for tools/measure-show.sh: appends the wall-clock time, in nanoseconds
// since the epoch, at which each glXSwapBuffers returns, one line each, to the file named by
// BF_SWAP_CLOCK. Preloaded in front of apitrace's tracer it times the traced swaps too.
//   BF_SWAP_CLOCK=swaps.txt LD_PRELOAD=libswap_clock.so program
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using TSwap = void (*)(Display*, GLXDrawable);

// The next glXSwapBuffers in the lookup order: the tracer's, or libGL's.
TSwap NextSwap() {
  static const auto next = reinterpret_cast<TSwap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  return next;
}

// Opened on the first swap; stays open until the program ends.
std::FILE* Log() {
  static std::FILE* const log = [] {
    const char* name = std::getenv("BF_SWAP_CLOCK");
    return name != nullptr ? std::fopen(name, "a") : nullptr;
  }();
  return log;
}

}  // namespace

// Each line is flushed at once, so a program that is stopped keeps every swap it made.
extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  NextSwap()(display, drawable);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (std::FILE* log = Log()) {
    std::fprintf(log, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(log);
  }
}
