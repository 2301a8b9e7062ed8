// Memory, file and string streams: reading, writing, the three seek origins, sizes, the 32-bit
// position limit, the bytes in memory, and the errors of short reads, short writes and files
// that cannot be opened.
#include "platform/rtl/Streams.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Bytes.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string Contents(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes 0, 1, 2 ... 250, 0, 1 ...: every position has a value that shows where it came from.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// ---- TMemoryStream ----

TEST(MemoryStream, WriteThenReadBack) {
  TMemoryStream s;
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.Write("hello", 5), 5);
  EXPECT_EQ(s.GetPosition(), 5);
  EXPECT_EQ(s.GetSize(), 5);
  EXPECT_EQ(ReadUpTo(s, 4), "");  // at the end
  s.SetPosition(0);
  EXPECT_EQ(ReadUpTo(s, 3), "hel");
  EXPECT_EQ(ReadUpTo(s, 100), "lo");  // a read past the end returns what there is
  EXPECT_EQ(s.GetPosition(), 5);
  s.SetPosition(1);
  EXPECT_EQ(s.Write("EL", 2), 2);  // overwrites in place
  EXPECT_EQ(Contents(s), "hELlo");
  EXPECT_EQ(s.Write("", 0), 0);
  EXPECT_EQ(s.Write("x", -1), 0);
  EXPECT_EQ(s.GetSize(), 5);
}

TEST(MemoryStream, SeekFromEachOrigin) {
  struct Case {
    int32_t offset;
    uint16_t origin;
    int32_t expected;
  };
  // Each seek starts at position 4 of a 10-byte stream.
  const Case cases[] = {
      {2, soFromBeginning, 2}, {0, soFromBeginning, 0},  {3, soFromCurrent, 7}, {-4, soFromCurrent, 0},
      {0, soFromCurrent, 4},   {-3, soFromEnd, 7},       {0, soFromEnd, 10},    {5, soFromEnd, 15},
      {12, soFromBeginning, 12},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    s.WriteBuffer("0123456789", 10);
    s.SetPosition(4);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    EXPECT_EQ(s.GetPosition(), c.expected);
    EXPECT_EQ(ReadUpTo(s, 2), std::string("0123456789").substr(std::min(10, c.expected), 2));
  }
  TMemoryStream s;
  EXPECT_RAISES(s.Seek(0, 3), EStreamError, "Invalid stream operation");
}

TEST(MemoryStream, SetSizeGrowsWithZerosAndShrinksThePosition) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetSize(8);
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_EQ(s.GetPosition(), 3);  // growing leaves the position
  EXPECT_EQ(Contents(s), std::string("abc\0\0\0\0\0", 8));

  s.SetPosition(7);
  s.SetSize(5);
  EXPECT_EQ(s.GetPosition(), 5);  // shrinking below the position moves it to the new end
  EXPECT_EQ(Contents(s), std::string("abc\0\0", 5));
  s.SetPosition(1);
  s.SetSize(2);
  EXPECT_EQ(s.GetPosition(), 1);
  s.SetSize(0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(ReadUpTo(s, 1), "");
  EXPECT_RAISES(s.SetSize(-1), ERangeError, "Range check error");
}

// The block keeps its room after shrinking; bytes that were there before must not come back.
TEST(MemoryStream, RegrowingAfterShrinkingReadsZeros) {
  TMemoryStream s;
  const std::string full(100, 'x');
  s.WriteBuffer(full.data(), 100);
  s.SetSize(10);
  s.SetSize(100);
  EXPECT_EQ(Contents(s), std::string(10, 'x') + std::string(90, '\0'));

  s.SetSize(2);
  s.SetPosition(50);
  s.WriteBuffer("y", 1);
  EXPECT_EQ(Contents(s), std::string(2, 'x') + std::string(48, '\0') + "y");
}

TEST(MemoryStream, WritingBeyondTheEndLeavesAZeroGap) {
  TMemoryStream s;
  s.WriteBuffer("ab", 2);
  EXPECT_EQ(s.Seek(6, soFromBeginning), 6);
  EXPECT_EQ(s.GetSize(), 2);  // a seek alone does not grow the stream
  EXPECT_EQ(ReadUpTo(s, 1), "");
  s.WriteBuffer("cd", 2);
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_EQ(s.GetPosition(), 8);
  s.SetPosition(0);
  EXPECT_EQ(ReadUpTo(s, 8), std::string("ab\0\0\0\0cd", 8));
}

TEST(MemoryStream, ManySmallWritesKeepEveryByte) {
  TMemoryStream s;
  const std::string bytes = Pattern(300000);
  for (size_t at = 0; at < bytes.size(); at += 7)
    s.WriteBuffer(bytes.data() + at, static_cast<int32_t>(std::min<size_t>(7, bytes.size() - at)));
  EXPECT_TRUE(SameBytes(Contents(s), bytes));
}

// The bytes written may be the stream's own block, which growing moves.
TEST(MemoryStream, WritesItsOwnBytes) {
  TMemoryStream s;
  s.WriteBuffer("abcd", 4);
  for (int i = 0; i < 12; ++i) s.WriteBuffer(s.Memory(), s.GetSize());  // doubles each time
  EXPECT_EQ(s.GetSize(), 4 << 12);
  std::string expected;
  for (int i = 0; i < 1 << 12; ++i) expected += "abcd";
  EXPECT_TRUE(SameBytes(Contents(s), expected));
  // Overlapping in place: bytes 1..3 onto 2..4.
  s.SetPosition(2);
  s.WriteBuffer(s.Memory() + 1, 3);
  EXPECT_EQ(Contents(s).substr(0, 6), "abbcdb");
}

TEST(MemoryStream, ReadBufferRaisesOnAShortRead) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(0);
  char buffer[4] = {};
  EXPECT_RAISES(s.ReadBuffer(buffer, 4), EReadError, "Stream read error");
  s.SetPosition(0);
  s.ReadBuffer(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  s.ReadBuffer(buffer, 0);  // nothing asked, nothing missing, even at the end
  EXPECT_RAISES(s.ReadBuffer(buffer, 1), EReadError, "Stream read error");
  // EReadError is a stream error.
  EXPECT_THROW(s.ReadBuffer(buffer, 1), EStreamError);
}

TEST(MemoryStream, WriteBufferRaisesOnAShortWrite) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.WriteBuffer("", 0);
  EXPECT_EQ(Contents(s), "abc");
  // A write that would end beyond the 32-bit range takes nothing.
  s.SetPosition(kMax - 1);
  EXPECT_EQ(s.Write("wxyz", 4), 0);
  EXPECT_RAISES(s.WriteBuffer("wxyz", 4), EWriteError, "Stream write error");
  // So does one before the start.
  s.SetPosition(-1);
  EXPECT_RAISES(s.WriteBuffer("w", 1), EWriteError, "Stream write error");
  EXPECT_EQ(s.GetSize(), 3);
}

TEST(MemoryStream, SeekBeyondThe32BitRangeIsARangeError) {
  TMemoryStream s;
  s.WriteBuffer("0123456789", 10);
  EXPECT_EQ(s.Seek(kMax, soFromBeginning), kMax);
  EXPECT_RAISES(s.Seek(1, soFromCurrent), ERangeError, "Range check error");
  EXPECT_EQ(s.GetPosition(), kMax);  // a refused seek leaves the position
  EXPECT_RAISES(s.Seek(kMax, soFromEnd), ERangeError, "Range check error");
  s.SetPosition(-1);
  EXPECT_RAISES(s.Seek(std::numeric_limits<int32_t>::min(), soFromCurrent), ERangeError, "Range check error");
  EXPECT_EQ(s.Seek(kMax - 10, soFromEnd), kMax);
}

TEST(MemoryStream, LoadAndSaveThroughStreamsAndFiles) {
  TempDir dir;
  const std::string bytes = Pattern(70000);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SaveToFile(dir.File("saved.bin"));
  EXPECT_TRUE(SameBytes(ReadFile(dir.File("saved.bin")), bytes));

  TMemoryStream loaded;
  loaded.WriteBuffer("old", 3);
  loaded.LoadFromFile(dir.File("saved.bin"));
  EXPECT_EQ(loaded.GetPosition(), 0);
  EXPECT_TRUE(SameBytes(Contents(loaded), bytes));

  // LoadFromStream takes the whole source, wherever its position was.
  TStringStream text("abcdef");
  text.SetPosition(4);
  loaded.LoadFromStream(text);
  EXPECT_EQ(Contents(loaded), "abcdef");

  TStringStream target;
  loaded.SaveToStream(target);
  EXPECT_EQ(target.DataString(), "abcdef");

  loaded.Clear();
  EXPECT_EQ(loaded.GetSize(), 0);
  EXPECT_EQ(loaded.GetPosition(), 0);
  TStringStream empty;
  loaded.SaveToStream(empty);
  EXPECT_EQ(empty.DataString(), "");
  EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.bin")), EFOpenError);
}

// The bytes from the position on, in the stream's own memory; none at or past the end.
TEST(MemoryStream, HandsOutItsBytesInMemoryFromThePosition) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetPosition(2);
  int32_t available = -1;
  const uint8_t* bytes = s.BytesInMemory(available);
  ASSERT_EQ(available, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "cdef");
  EXPECT_EQ(bytes, static_cast<const uint8_t*>(s.Memory()) + 2);
  EXPECT_EQ(s.GetPosition(), 2);
  for (int32_t position : {6, 9}) {
    s.SetPosition(position);
    EXPECT_EQ(s.BytesInMemory(available), nullptr);
    EXPECT_EQ(available, 0);
  }
}

// Taking bytes moves the position past them; asking for more than there are takes nothing.
TEST(MemoryStream, TakingBytesInMemoryMovesThePosition) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetPosition(1);
  const uint8_t* bytes = TakeBytesInMemory(s, 3);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), "bcd");
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(TakeBytesInMemory(s, 3), nullptr);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(ReadUpTo(s, 10), "ef");
}

// ---- TFileStream ----

TEST(FileStream, CreateReplacesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.Write("a.bin", "a much longer old content");
  {
    TFileStream f(path, fmCreate);
    EXPECT_EQ(f.FileName(), path);
    EXPECT_EQ(f.GetSize(), 0);
    f.WriteBuffer("new", 3);
    // A created file can be read back through the same stream.
    f.SetPosition(0);
    EXPECT_EQ(ReadUpTo(f, 10), "new");
  }
  EXPECT_EQ(ReadFile(path), "new");
  {
    TFileStream f(dir.File("fresh.bin"), fmCreate);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.File("fresh.bin")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("fresh.bin")), 0u);
}

TEST(FileStream, FilesThatCannotBeOpened) {
  TempDir dir;
  const std::string missing = dir.File("missing.bin");
  EXPECT_RAISES(TFileStream f(missing, fmOpenRead), EFOpenError,
                "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_THROW(TFileStream f(missing, fmOpenReadWrite), EFOpenError);
  EXPECT_FALSE(std::filesystem::exists(missing));  // opening never creates

  // A folder opens on Linux, but it is not a file.
  const std::string folder = dir.Path().string();
  for (uint16_t mode : {fmOpenRead, fmOpenWrite, fmOpenReadWrite})
    EXPECT_RAISES(TFileStream f(folder, mode), EFOpenError, "Cannot open file \"" + folder + "\". Is a directory");
  EXPECT_THROW(TFileStream f(folder, fmCreate), EFCreateError);

  const std::string nowhere = dir.File("no/such/folder.bin");
  EXPECT_RAISES(TFileStream f(nowhere, fmCreate), EFCreateError,
                "Cannot create file \"" + nowhere + "\". No such file or directory");
}

TEST(FileStream, ReadSeekAndSizeOfARealFile) {
  TempDir dir;
  const std::string bytes = Pattern(1000);
  const std::string path = dir.Write("data.bin", bytes);
  TFileStream f(path, fmOpenRead);
  EXPECT_EQ(f.GetSize(), 1000);
  EXPECT_EQ(f.GetPosition(), 0);  // asking the size leaves the position
  EXPECT_EQ(ReadUpTo(f, 10), bytes.substr(0, 10));
  EXPECT_EQ(f.Seek(100, soFromBeginning), 100);
  EXPECT_EQ(ReadUpTo(f, 50), bytes.substr(100, 50));
  EXPECT_EQ(f.Seek(-20, soFromCurrent), 130);
  EXPECT_EQ(ReadUpTo(f, 5), bytes.substr(130, 5));
  EXPECT_EQ(f.Seek(-10, soFromEnd), 990);
  EXPECT_EQ(ReadUpTo(f, 100), bytes.substr(990));  // short at the end
  EXPECT_EQ(ReadUpTo(f, 100), "");
  f.SetPosition(0);
  std::string all(1000, '\0');
  f.ReadBuffer(all.data(), 1000);
  EXPECT_TRUE(SameBytes(all, bytes));
  EXPECT_RAISES(f.ReadBuffer(all.data(), 1), EReadError, "Stream read error");
  // Past the end is a position like any other; nothing is read there.
  EXPECT_EQ(f.Seek(5000, soFromBeginning), 5000);
  EXPECT_EQ(ReadUpTo(f, 1), "");
  EXPECT_RAISES(f.Seek(0, 7), EStreamError, "Invalid stream operation");
  // A read-only file takes no bytes.
  EXPECT_RAISES(f.WriteBuffer("x", 1), EWriteError, "Stream write error");
  EXPECT_TRUE(SameBytes(ReadFile(path), bytes));
  // Its bytes are not in memory: they can only be read.
  f.SetPosition(0);
  int32_t available = -1;
  EXPECT_EQ(f.BytesInMemory(available), nullptr);
  EXPECT_EQ(available, 0);
  EXPECT_EQ(TakeBytesInMemory(f, 10), nullptr);
  EXPECT_EQ(f.GetPosition(), 0);
}

TEST(FileStream, SeekBeforeTheStartIsAnError) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", "0123456789");
  TFileStream f(path, fmOpenRead);
  f.SetPosition(3);
  EXPECT_RAISES(f.Seek(-1, soFromBeginning), EStreamError, "Seek error on \"" + path + "\". Invalid argument");
  EXPECT_EQ(f.GetPosition(), 3);
}

TEST(FileStream, OpenForWritingKeepsTheRestOfTheFile) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", "abcdef");
  {
    TFileStream f(path, fmOpenWrite);
    f.WriteBuffer("XY", 2);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);  // write-only
  }
  EXPECT_EQ(ReadFile(path), "XYcdef");
  {
    TFileStream f(path, fmOpenReadWrite);
    f.Seek(0, soFromEnd);
    f.WriteBuffer("gh", 2);
    f.SetPosition(1);
    EXPECT_EQ(ReadUpTo(f, 3), "Ycd");
  }
  EXPECT_EQ(ReadFile(path), "XYcdefgh");
}

TEST(FileStream, SetSizeGrowsAndTruncates) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", "abcdef");
  TFileStream f(path, fmOpenReadWrite);
  f.SetPosition(2);
  f.SetSize(10);
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_EQ(f.GetPosition(), 2);
  f.SetPosition(5);
  f.SetSize(3);
  EXPECT_EQ(f.GetSize(), 3);
  EXPECT_EQ(f.GetPosition(), 3);
  EXPECT_EQ(ReadFile(path), "abc");
  EXPECT_RAISES(f.SetSize(-1), EStreamError, "Stream write error");
}

// A pipe hands its bytes over in pieces as the writer sends them; Read keeps asking until it
// has them all or the writer is done.
TEST(FileStream, ReadGathersPiecesOfAPipe) {
  TempDir dir;
  const std::string path = dir.File("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string bytes = Pattern(3 * 70000);
  std::thread writer([&] {
    std::ofstream out(path, std::ios::binary);
    for (size_t at = 0; at < bytes.size(); at += 70000) {
      out.write(bytes.data() + at, 70000);
      out.flush();
    }
  });
  std::string got(bytes.size() + 10, '\0');
  int32_t n = 0;
  {
    TFileStream f(path, fmOpenRead);
    n = f.Read(got.data(), static_cast<int32_t>(got.size()));
  }
  writer.join();
  ASSERT_EQ(n, static_cast<int32_t>(bytes.size()));
  got.resize(static_cast<size_t>(n));
  EXPECT_TRUE(SameBytes(got, bytes));
}

// A file beyond 2 GB (sparse, so it costs no space): positions past the 32-bit range are
// refused, and the refused seek does not move the file.
TEST(FileStream, SeekBeyondThe32BitRangeIsARangeErrorAndDoesNotMove) {
  TempDir dir;
  const std::string path = dir.Write("big.bin", "head");
  std::filesystem::resize_file(path, 3ull << 30);
  TFileStream f(path, fmOpenRead);
  f.SetPosition(2);
  EXPECT_RAISES(f.Seek(0, soFromEnd), ERangeError, "Range check error");
  EXPECT_EQ(f.GetPosition(), 2);
  EXPECT_EQ(ReadUpTo(f, 2), "ad");
  EXPECT_EQ(f.Seek(kMax, soFromBeginning), kMax);
  EXPECT_RAISES(f.Seek(1, soFromCurrent), ERangeError, "Range check error");
  EXPECT_EQ(f.GetPosition(), kMax);
  EXPECT_RAISES(f.GetSize(), ERangeError, "Range check error");
  EXPECT_EQ(f.GetPosition(), kMax);
  // From the far end back into the range is fine.
  EXPECT_EQ(f.Seek(-kMax, soFromEnd), static_cast<int32_t>((3ll << 30) - kMax));
}

// ---- TStringStream ----

TEST(StringStream, ReadWriteSeekAndDataString) {
  TStringStream s("hello");
  EXPECT_EQ(s.GetSize(), 5);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(ReadUpTo(s, 3), "hel");
  EXPECT_EQ(s.Seek(-1, soFromEnd), 4);
  EXPECT_EQ(ReadUpTo(s, 10), "o");
  EXPECT_EQ(s.Seek(-4, soFromCurrent), 1);
  s.WriteBuffer("EL", 2);
  EXPECT_EQ(s.DataString(), "hELlo");
  EXPECT_EQ(s.Seek(0, soFromEnd), 5);
  s.WriteBuffer(" world", 6);
  EXPECT_EQ(s.DataString(), "hELlo world");
  EXPECT_EQ(s.GetPosition(), 11);
  EXPECT_RAISES(s.Seek(0, 9), EStreamError, "Invalid stream operation");
}

TEST(StringStream, GapsSizesAndLimits) {
  TStringStream s;
  EXPECT_EQ(s.DataString(), "");
  s.SetPosition(3);
  EXPECT_EQ(s.DataString(), "");
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.DataString(), std::string("\0\0\0!", 4));  // the gap reads as zeros
  s.SetSize(2);
  EXPECT_EQ(s.GetPosition(), 2);
  EXPECT_EQ(s.DataString(), std::string("\0\0", 2));
  s.SetSize(4);
  EXPECT_EQ(s.DataString(), std::string(4, '\0'));
  EXPECT_RAISES(s.SetSize(-1), ERangeError, "Range check error");

  char buffer[3];
  EXPECT_RAISES(s.ReadBuffer(buffer, 3), EReadError, "Stream read error");  // two bytes left
  char c;
  s.SetPosition(kMax);
  EXPECT_RAISES(s.Seek(1, soFromCurrent), ERangeError, "Range check error");
  EXPECT_RAISES(s.WriteBuffer("ab", 2), EWriteError, "Stream write error");
  s.SetPosition(-2);
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Write("a", 1), 0);
  EXPECT_EQ(s.GetSize(), 4);
}

TEST(StringStream, WritesItsOwnBytes) {
  TStringStream s("abcd");
  s.Seek(0, soFromEnd);
  for (int i = 0; i < 12; ++i) s.WriteBuffer(s.DataString().data(), s.GetSize());
  std::string expected;
  for (int i = 0; i < 1 << 12; ++i) expected += "abcd";
  EXPECT_TRUE(SameBytes(s.DataString(), expected));
  s.SetPosition(2);
  s.WriteBuffer(s.DataString().data() + 1, 3);
  EXPECT_EQ(s.DataString().substr(0, 6), "abbcdb");
}

TEST(StringStream, KeepsBinaryBytes) {
  const std::string bytes = Pattern(600);
  TStringStream s;
  s.WriteBuffer(bytes.data(), 600);
  EXPECT_TRUE(SameBytes(s.DataString(), bytes));
  s.SetPosition(250);
  EXPECT_EQ(ReadUpTo(s, 4), bytes.substr(250, 4));
}

}  // namespace
