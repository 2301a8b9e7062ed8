// musicrender: renders the show's soundtrack and writes it as an mp3 file.
//   musicrender <out.mp3>
// The file is written beside its final name and renamed into place, so a failed run never
// leaves a partial soundtrack behind for the build to take as done.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "assets/music/Mp3Encoder.h"
#include "assets/music/Score.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: musicrender <out.mp3>\n");
    return 2;
  }
  const std::filesystem::path target = argv[1];
  const std::filesystem::path partial = target.string() + ".partial";
  try {
    const std::string mp3 = music::EncodeMp3(music::RenderSoundtrack());
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(mp3.data(), static_cast<std::streamsize>(mp3.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, target);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    std::fprintf(stderr, "musicrender: %s\n", e.what());
    return 1;
  }
  return 0;
}
