// The content generator is deterministic: a second run gives, byte for byte, the files the
// build packed; and it writes the nineteen files and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/content/ShowPack.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MakeContent, ASecondRunMakesThePackedFilesAgain) {
  TempDir dir;
  const std::string command = std::string(BF_MAKECONTENT) + " '" + dir.File("again") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "again"))
    written.insert(entry.path().filename().string());
  EXPECT_EQ(written, std::set<std::string>(kPackNames.begin(), kPackNames.end()));
  for (const std::string& name : kPackNames)
    EXPECT_TRUE(SameBytes(ReadFile(dir.Path() / "again" / name), PackedFile(name))) << name;
}

TEST(MakeContent, RefusesAMissingFolderArgument) {
  EXPECT_NE(std::system((std::string(BF_MAKECONTENT) + " 2>/dev/null").c_str()), 0);
}

}  // namespace
