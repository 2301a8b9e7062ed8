// Writes the seed corpus of the pack fuzz target: small packs of every shape the reader
// knows, each prefixed with the target's option byte.
//   make_fuzz_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>

#include "assets/packer/PackWriter.h"
#include "tests/images/PackFixtures.h"

namespace {

void Save(const std::string& folder, const std::string& name, char options, const std::string& pack) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(options);
  out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string text = "The quick brown fox jumps over the lazy dog. The quick brown fox.";

  TPackWriter empty;
  empty.Commit();
  Save(folder, "empty", 1, empty.Bytes());

  TPackWriter grown;
  grown.Commit();
  grown.Add("realtext.tga", text);
  grown.Add("b.bin", std::string("\x00\x01\x02\x03\xFF", 5), true);
  grown.Commit();
  Save(folder, "grown", 1, grown.Bytes());
  Save(folder, "grown-crc", 3, grown.Bytes());
  // The same pack through the asset stream, the read-ahead and a source not in memory.
  Save(folder, "grown-asset-stream", 1 | 8, grown.Bytes());
  Save(folder, "grown-read-ahead", 1 | 16, grown.Bytes());
  Save(folder, "grown-not-in-memory", 1 | 32, grown.Bytes());
  Save(folder, "grown-every-way", 1 | 2 | 8 | 16 | 32, grown.Bytes());
  // An entry declaring 2 GB in a pack of about a kilobyte, opened every way.
  Save(folder, "huge-entry", 1 | 8 | 16 | 32, PackWithAHugeEntry(false));

  TPackWriter raw;
  raw.Add("a.txt", text);
  raw.Add("b.bin", "stored", false, "data\\");
  raw.Commit(false);
  Save(folder, "raw-directory", 1, raw.Bytes());
  Save(folder, "raw-directory-unfixed", 0, raw.Bytes());

  // Names found with their folders: one name in two folders and at the top, in mixed case.
  TPackWriter folders;
  folders.Add("tex.tga", text, false, "data\\");
  folders.Add("TEX.tga", "at the top");
  folders.Add("Tex.TGA", "again", true, "Data\\");
  folders.Commit();
  Save(folder, "folders", 5, folders.Bytes());
  return 0;
}
