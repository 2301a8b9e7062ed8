// makecontent: writes the show's content files into a folder.
//   makecontent <folder>
// The files are made on a few threads at once; each is written whole or not at all.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/content/Content.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path part = path.string() + ".part";
  {
    // The inner block destroys the stream, which closes the file before the rename: some platforms
    // refuse to rename an open file, and buffered bytes may reach it only at the close.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + part.string());
  }
  std::filesystem::rename(part, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makecontent <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const auto& files = ContentFiles();
  std::atomic<size_t> next{0};
  std::mutex failures;
  std::vector<std::string> errors;
  auto work = [&] {
    // Each thread takes its index from the shared counter, so no two handle the same entry. Make
    // therefore runs for several entries at once.
    for (size_t i = next++; i < files.size(); i = next++) {
      // An exception leaving a thread's function would end the program; caught here, it costs one
      // file and the thread goes on to the next.
      try {
        WriteFile(folder / files[i].Name, files[i].Make());
      } catch (const std::exception& e) {
        std::lock_guard lock(failures);
        errors.push_back(std::string(files[i].Name) + ": " + e.what());
      }
    }
  };
  // Half the hardware threads, held to 1 to 4: 16 gives 4, 6 gives 3, and an unknown count,
  // reported as 0, gives 1.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  for (const std::string& e : errors) std::fprintf(stderr, "makecontent: %s\n", e.c_str());
  return errors.empty() ? 0 : 1;
}
