// Folder listing over POSIX directory reading.
#include "platform/rtl/FileSearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

// Holds an open directory between calls, so that a search can go on where it stopped. FindFirst
// splits the path into folder and pattern, and NextMatch reads on to the next fitting entry for
// both FindFirst and FindNext. Copies of a TSearchRec share this state and its position; the
// directory closes when the last one lets go.
struct TSearchState {
  DIR* dir = nullptr;
  std::string folder;
  std::string pattern;
  int32_t attr = 0;
  ~TSearchState() {
    if (dir) closedir(dir);
  }
};

namespace {

// Fills found with the next entry that matches; false at the end.
bool NextMatch(TSearchRec& found) {
  TSearchState& s = *found.State;
  while (dirent* e = readdir(s.dir)) {
    if (fnmatch(s.pattern.c_str(), e->d_name, 0) != 0) continue;
    struct stat info {};
    // stat follows symbolic links, so a link is described by its target, and one whose target is
    // gone is skipped.
    if (stat((s.folder + "/" + e->d_name).c_str(), &info) != 0) continue;
    // A folder named .git gets 0x10 | 0x02 = 0x12, so it is found only if the caller's attr has
    // both bits.
    int32_t attr = S_ISDIR(info.st_mode) ? faDirectory : faArchive;
    if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..") attr |= faHidden;
    if ((info.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    // Like the platform's search: folders and hidden names only when asked for.
    if ((attr & (faDirectory | faHidden)) & ~s.attr) continue;
    found.Name = e->d_name;
    found.Attr = attr;
    found.Size = info.st_size;
    return true;
  }
  return false;
}

}  // namespace

int32_t FindFirst(const std::string& path, int32_t attr, TSearchRec& found) {
  std::string unix = path;
  std::replace(unix.begin(), unix.end(), '\\', '/');
  const size_t slash = unix.rfind('/');
  auto state = std::make_shared<TSearchState>();
  // "a\b\*.txt" gives folder "a/b" and pattern "*.txt"; "/x" keeps "/" as its folder, and a bare
  // name searches the current one.
  state->folder = slash == std::string::npos ? "." : unix.substr(0, slash == 0 ? 1 : slash);
  state->pattern = slash == std::string::npos ? unix : unix.substr(slash + 1);
  // To fnmatch, "*.*" would demand a dot and miss names without one.
  if (state->pattern == "*.*") state->pattern = "*";
  state->attr = attr;
  state->dir = opendir(state->folder.c_str());
  if (!state->dir) return errno ? errno : ENOENT;
  found.State = state;
  if (!NextMatch(found)) {
    // Drops the state, so a later FindNext returns ENOENT.
    FindClose(found);
    return ENOENT;
  }
  return 0;
}

int32_t FindNext(TSearchRec& found) {
  if (!found.State) return ENOENT;
  return NextMatch(found) ? 0 : ENOENT;
}

void FindClose(TSearchRec& found) { found.State.reset(); }
