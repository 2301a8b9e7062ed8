// Which GL entry points a context's driver offers: every name of the system's glext.h with the
// GL version or extension that brings it (a table made at build time), checked against the
// context's GL_VERSION and GL_EXTENSIONS. A name not in the table (GL 1.1, made-up names) is
// not offered, as wglGetProcAddress on Windows gives nothing for them.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/WglInternal.h"

namespace winimpl {
namespace {

struct TGlFunction {
  const char* name;
  const char* source;
};

constexpr TGlFunction kGlFunctions[] = {
#include "GlFunctionTable.inc"
};

// The sources of each name (a name may come with several extensions).
const std::unordered_map<std::string_view, std::vector<const char*>>& Sources() {
  static const auto sources = [] {
    std::unordered_map<std::string_view, std::vector<const char*>> map;
    for (const TGlFunction& f : kGlFunctions) map[f.name].push_back(f.source);
    return map;
  }();
  return sources;
}

// Reads the current context's version and extension string, once per context.
void ReadContextStrings(TContext& context) {
  if (context.extensionsRead) return;
  context.extensionsRead = true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  context.extensions = std::string(" ") + (extensions ? extensions : "") + " ";
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::sscanf(version, "%d.%d", &context.major, &context.minor) != 2)
    context.major = context.minor = 0;
}

// True when source (a version "GL_VERSION_m_n" or an extension name) is the context's.
bool Offers(const TContext& context, const char* source) {
  int major = 0, minor = 0;
  if (std::sscanf(source, "GL_VERSION_%d_%d", &major, &minor) == 2)
    return context.major > major || (context.major == major && context.minor >= minor);
  return context.extensions.find(std::string(" ") + source + " ") != std::string::npos;
}

}  // namespace

bool GlFunctionOffered(const char* name, TContext& context) {
  const auto it = Sources().find(name);
  if (it == Sources().end()) return false;
  ReadContextStrings(context);
  for (const char* source : it->second)
    if (Offers(context, source)) return true;
  return false;
}

}  // namespace winimpl
