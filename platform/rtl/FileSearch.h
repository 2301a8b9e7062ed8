// Folder listing in the runtime's FindFirst / FindNext / FindClose form. Paths may use "\"
// as the separator, as the engine's folder walks do; "*.*" matches every name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

struct TSearchState;

struct TSearchRec {
  std::string Name;
  int32_t Attr = 0;
  int64_t Size = 0;
  std::shared_ptr<TSearchState> State;
};

// 0 with the first match in found, else a non-zero error code (ENOENT when nothing matched).
int32_t FindFirst(const std::string& path, int32_t attr, TSearchRec& found);
// 0 with the next match, else non-zero.
int32_t FindNext(TSearchRec& found);
void FindClose(TSearchRec& found);
