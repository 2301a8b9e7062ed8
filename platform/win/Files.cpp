// Temporary files over POSIX.
#include "platform/win/Files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// Chooses the temporary folder from the environment and builds file names in whichever folder the
// caller passes, creating the file only when no number is given.
std::string GetTempPathA() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir && *dir ? dir : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

std::string GetTempFileNameA(const std::string& path, const std::string& prefix, uint32_t unique) {
  std::string folder = path;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (unique != 0) return folder + prefix + Format("%x", unique) + ".tmp";
  std::string name = folder + prefix + "XXXXXX";
  // mkstemp replaces the six X's inside name's own buffer, so name afterwards holds the path of
  // the created file.
  const int fd = mkstemp(name.data());
  if (fd < 0) throw EFCreateError(Format("Cannot create file \"%s\". %s", name, std::strerror(errno)));
  ::close(fd);
  return name;
}
