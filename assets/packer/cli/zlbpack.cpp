// zlbpack: builds a data pack from files.
//   zlbpack [--stored] [--raw-directory] [--empty-first] <out.pck> <file>...
// Each file is stored under its bare file name. --empty-first begins the pack with an empty
// committed archive, as packs that grew from nothing do.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/packer/PackWriter.h"

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Usage() {
  std::fprintf(stderr, "usage: zlbpack [--stored] [--raw-directory] [--empty-first] <out.pck> <file>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool stored = false, rawDirectory = false, emptyFirst = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--stored") stored = true;
    else if (a == "--raw-directory") rawDirectory = true;
    else if (a == "--empty-first") emptyFirst = true;
    else if (a.rfind("--", 0) == 0) return Usage();
    else args.push_back(a);
  }
  if (args.empty()) return Usage();
  try {
    TPackWriter pack;
    if (emptyFirst) pack.Commit();
    for (size_t i = 1; i < args.size(); ++i)
      pack.Add(std::filesystem::path(args[i]).filename().string(), ReadFile(args[i]), stored);
    pack.Commit(!rawDirectory);
    pack.SaveToFile(args[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zlbpack: %s\n", e.what());
    return 1;
  }
  return 0;
}
