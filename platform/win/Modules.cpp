// LoadLibraryA / GetProcAddress / FreeLibrary over dlopen. The Windows names of the OpenGL and
// GLU libraries open the system's libraries; the wgl names of "opengl32.dll" are this layer's.
#include "platform/win/Modules.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Debug.h"
#include "platform/win/HandleTable.h"
#include "platform/win/WglInternal.h"

namespace {

enum class TModuleKind : uint8_t { OpenGL, Other };

struct TModule {
  void* library;
  TModuleKind kind;
  int references;
};

// Module handles start at 1: 0 is the program itself.
winimpl::THandleTable<TModule>& Modules() {
  static winimpl::THandleTable<TModule> table(1, winimpl::kWindowHandles - 1);
  return table;
}

}  // namespace

HMODULE LoadLibraryA(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  // Library names are not case-sensitive on Windows.
  const std::string name = LowerCase(fileName);
  TModuleKind kind = TModuleKind::Other;
  const char* path = fileName;
  if (name == "opengl32.dll") {
    path = "libGL.so.1";
    kind = TModuleKind::OpenGL;
  } else if (name == "glu32.dll") {
    path = "libGLU.so.1";
  }
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    OutputDebugStringA(Format("LoadLibraryA(\"%s\"): %s", fileName, dlerror()).c_str());
    return 0;
  }
  // A library loaded again keeps its handle and counts one more reference, as on Windows.
  for (auto& [handle, module] : Modules().Items()) {
    if (module.library == library) {
      dlclose(library);
      ++module.references;
      return handle;
    }
  }
  const HMODULE handle = Modules().Add(TModule{library, kind, 1});
  if (!handle) dlclose(library);
  return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  TModule* m = Modules().Find(module);
  if (!m || !procName) return nullptr;
  // WGL lives in this layer, not in libGL.
  if (m->kind == TModuleKind::OpenGL && std::strncmp(procName, "wgl", 3) == 0)
    return winimpl::WglCoreProc(procName);
  return dlsym(m->library, procName);
}

BOOL FreeLibrary(HMODULE module) {
  TModule* m = Modules().Find(module);
  if (!m) return 0;
  if (--m->references == 0) {
    dlclose(m->library);
    Modules().Remove(module);
  }
  return 1;
}
