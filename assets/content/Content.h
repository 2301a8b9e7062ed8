// The files of the show's data pack, in the pack's directory order, each with the generator
// that makes its bytes. Every generator is deterministic: the same bytes on every run.
#pragma once

#include <string>
#include <vector>

struct ContentFile {
  const char* Name;
  std::string (*Make)();
};

const std::vector<ContentFile>& ContentFiles();
