// The inflating stream over zlib data made here with zlib itself: whole and piecewise reads,
// the end of the data, truncated and damaged sources, sources with bytes before and after the
// zlib stream, seeking and writing.
#include "platform/rtl/ZLib.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/rtl/Streams.h"
#include "tests/support/Bytes.h"
#include "tests/support/Raises.h"

namespace {

// zlib data (two-byte header, window bits 15) of bytes.
std::string Compress(const std::string& bytes, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  packed.resize(size);
  return packed;
}

// Text that compresses well, with enough variation that every byte counts.
std::string Text(size_t size) {
  std::string text;
  for (uint32_t line = 0; text.size() < size; ++line) text += "line " + std::to_string(line * 7919u % 100003u) + "\n";
  text.resize(size);
  return text;
}

// Bytes that barely compress, so the zlib data is longer than one block the stream reads ahead.
std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 2463534242u;
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x >> 24);
  }
  return bytes;
}

// A memory stream holding bytes, at position 0.
void Fill(TMemoryStream& s, const std::string& bytes) {
  s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPosition(0);
}

TEST(DecompressionStream, ReadsEverythingAtOnce) {
  for (const std::string& data : {Text(50000), Noise(300000), std::string("x")}) {
    const auto sources = StreamsHolding(Compress(data));
    for (size_t s = 0; s < sources.size(); ++s) {
      SCOPED_TRACE(StreamKind(s));
      TDecompressionStream z(*sources[s]);
      std::string out(data.size(), '\0');
      z.ReadBuffer(out.data(), static_cast<int32_t>(out.size()));
      EXPECT_TRUE(SameBytes(out, data));
      EXPECT_EQ(z.GetPosition(), static_cast<int32_t>(data.size()));
    }
  }
}

TEST(DecompressionStream, ReadsInSmallPieces) {
  const std::string data = Noise(100000) + Text(100000);
  const std::string packed = Compress(data, 9);
  TMemoryStream source;
  Fill(source, packed);
  TDecompressionStream z(source);
  std::string out;
  for (int32_t piece = 1; out.size() < data.size(); piece = piece % 13 + 1) {
    const std::string got = ReadUpTo(z, piece);
    ASSERT_FALSE(got.empty()) << "ran dry at " << out.size();
    out += got;
  }
  EXPECT_TRUE(SameBytes(out, data));
}

TEST(DecompressionStream, AReadPastTheEndReturnsFewerBytes) {
  const std::string data = Text(5000);
  TMemoryStream source;
  Fill(source, Compress(data));
  TDecompressionStream z(source);
  EXPECT_TRUE(SameBytes(ReadUpTo(z, 4000), data.substr(0, 4000)));
  EXPECT_FALSE(z.Finished());
  EXPECT_TRUE(SameBytes(ReadUpTo(z, 4000), data.substr(4000)));
  EXPECT_TRUE(z.Finished());
  EXPECT_EQ(ReadUpTo(z, 10), "");
  char c;
  EXPECT_RAISES(z.ReadBuffer(&c, 1), EReadError, "Stream read error");
  EXPECT_EQ(z.Read(&c, 0), 0);
}

TEST(DecompressionStream, AnEmptyZlibStreamGivesNothing) {
  TMemoryStream source;
  Fill(source, Compress(""));
  TDecompressionStream z(source);
  EXPECT_EQ(ReadUpTo(z, 10), "");
  EXPECT_TRUE(z.Finished());
}

// A source that ends inside the zlib stream gives what could be inflated, then nothing.
TEST(DecompressionStream, ATruncatedSourceGivesAShortRead) {
  for (const std::string& data : {Text(50000), Noise(200000)}) {
    const std::string packed = Compress(data);
    for (size_t keep : {packed.size() / 2, packed.size() - 4, size_t{2}}) {
      TMemoryStream source;
      Fill(source, packed.substr(0, keep));
      TDecompressionStream z(source);
      const std::string got = ReadUpTo(z, static_cast<int32_t>(data.size()) + 1);
      EXPECT_LT(got.size(), data.size() + 1) << keep;
      EXPECT_TRUE(SameBytes(got, data.substr(0, got.size()))) << keep;
      EXPECT_FALSE(z.Finished());
      EXPECT_EQ(ReadUpTo(z, 100), "");
      EXPECT_EQ(source.GetPosition(), static_cast<int32_t>(keep));
    }
  }
}

// What a truncated source yields does not depend on the piece size: output zlib still holds
// when the source runs dry (the rest of the long match at the end) comes out too.
TEST(DecompressionStream, ATruncatedSourceYieldsTheSameInAnyPieceSize) {
  const std::string data = Text(3000) + std::string(100000, 'a');
  const std::string packed = Compress(data, 9);
  for (size_t keep : {packed.size() - 4, packed.size() - 6, packed.size() / 2}) {
    TMemoryStream whole;
    Fill(whole, packed.substr(0, keep));
    TDecompressionStream all(whole);
    const std::string atOnce = ReadUpTo(all, static_cast<int32_t>(data.size()) + 1);
    TMemoryStream pieces;
    Fill(pieces, packed.substr(0, keep));
    TDecompressionStream z(pieces);
    std::string bit;
    for (std::string got; !(got = ReadUpTo(z, 1)).empty();) bit += got;
    EXPECT_EQ(bit.size(), atOnce.size()) << keep;
    EXPECT_TRUE(SameBytes(bit, data.substr(0, bit.size()))) << keep;
    EXPECT_TRUE(SameBytes(atOnce, data.substr(0, atOnce.size()))) << keep;
    if (keep == packed.size() - 4) {
      EXPECT_EQ(atOnce.size(), data.size());  // only the checksum is missing
    }
  }
}

TEST(DecompressionStream, DamagedDataRaises) {
  const std::string data = Text(20000);
  const std::string packed = Compress(data);
  struct Case {
    const char* what;
    size_t at;
    char value;
  };
  const Case cases[] = {
      {"header", 0, '\x12'},
      {"header check", 1, static_cast<char>(packed[1] ^ 1)},
      {"checksum", packed.size() - 1, static_cast<char>(packed.back() ^ 0x40)},
      {"block type", 2, '\xFF'},
  };
  for (const Case& c : cases) {
    std::string damaged = packed;
    damaged[c.at] = c.value;
    TMemoryStream source;
    Fill(source, damaged);
    TDecompressionStream z(source);
    std::string out(data.size() + 1, '\0');
    EXPECT_THROW(z.Read(out.data(), static_cast<int32_t>(out.size())), EZDecompressionError) << c.what;
  }
  // The error is a zlib error and tells what zlib found.
  std::string damaged = packed;
  damaged[0] = '\x12';
  TMemoryStream source;
  Fill(source, damaged);
  TDecompressionStream z(source);
  char c;
  EXPECT_RAISES(z.Read(&c, 1), EZLibError, "incorrect header check");
}

// A read raises before it writes into its buffer, also where the piece it asks for begins in
// one block of inflated bytes and the damage lies in the next.
TEST(DecompressionStream, AFailingReadLeavesItsBufferUntouched) {
  // Eight letters at random compress with Huffman codes only, so damage breaks the stream where
  // it lies; pieces of 5000 bytes do not divide the blocks the stream inflates ahead.
  std::string letters = Noise(2000000);
  for (char& c : letters) c = static_cast<char>('a' + (static_cast<uint8_t>(c) & 7));
  const std::string packed = Compress(letters);
  for (size_t damageAt : {packed.size() / 3, packed.size() * 2 / 3}) {
    SCOPED_TRACE(damageAt);
    std::string damaged = packed;
    damaged.replace(damageAt, 64, 64, '\0');
    TMemoryStream source;
    Fill(source, damaged);
    TDecompressionStream z(source);
    std::string buffer(5000, '#');
    size_t delivered = 0;
    try {
      for (int32_t got; (got = z.Read(buffer.data(), 5000)) == 5000; buffer.assign(5000, '#')) delivered += 5000;
      ADD_FAILURE() << "no error";
    } catch (const EZDecompressionError&) {
      EXPECT_EQ(buffer, std::string(5000, '#')) << "after " << delivered;
      EXPECT_GT(delivered, 300000u);
    }
  }
}

// The zlib stream starts at the source's position, not at its beginning.
TEST(DecompressionStream, StartsAtTheSourcePosition) {
  const std::string data = Text(30000);
  TMemoryStream source;
  Fill(source, "PREFIX" + Compress(data));
  source.SetPosition(6);
  TDecompressionStream z(source);
  EXPECT_TRUE(SameBytes(ReadUpTo(z, 40000), data));
  // Back to the start means back to where the zlib stream began.
  EXPECT_EQ(z.Seek(0, soFromBeginning), 0);
  EXPECT_EQ(ReadUpTo(z, 100), data.substr(0, 100));
}

// Bytes after the zlib stream are not inflated data; the source is left right after the zlib
// stream, so what follows can be read from there (packs hold zlib streams back to back).
TEST(DecompressionStream, StopsAtTheEndOfTheZlibStream) {
  const std::string first = Noise(90000);
  const std::string second = Text(20000);
  const std::string packedFirst = Compress(first);
  const auto sources = StreamsHolding(packedFirst + Compress(second) + "TRAILER");
  for (size_t s = 0; s < sources.size(); ++s) {
    SCOPED_TRACE(StreamKind(s));
    TStream& source = *sources[s];
    {
      TDecompressionStream z(source);
      EXPECT_TRUE(SameBytes(ReadUpTo(z, 200000), first));
      EXPECT_TRUE(z.Finished());
      EXPECT_EQ(ReadUpTo(z, 10), "");
    }
    EXPECT_EQ(source.GetPosition(), static_cast<int32_t>(packedFirst.size()));
    {
      TDecompressionStream z(source);
      EXPECT_TRUE(SameBytes(ReadUpTo(z, 200000), second));
    }
    EXPECT_EQ(ReadUpTo(source, 100), "TRAILER");
  }
}

TEST(DecompressionStream, SeekForwardAndBackToTheStart) {
  const std::string data = Noise(150000);
  TMemoryStream source;
  Fill(source, Compress(data));
  TDecompressionStream z(source);
  EXPECT_EQ(z.Seek(0, soFromCurrent), 0);
  EXPECT_EQ(z.Seek(100000, soFromBeginning), 100000);
  EXPECT_EQ(ReadUpTo(z, 10), data.substr(100000, 10));
  EXPECT_EQ(z.Seek(5, soFromCurrent), 100015);
  EXPECT_EQ(z.GetPosition(), 100015);
  EXPECT_EQ(ReadUpTo(z, 10), data.substr(100015, 10));
  EXPECT_EQ(z.Seek(0, soFromBeginning), 0);
  EXPECT_EQ(ReadUpTo(z, 20), data.substr(0, 20));
  // Seeking past the end stops at the end.
  EXPECT_EQ(z.Seek(200000, soFromBeginning), 150000);
  EXPECT_TRUE(z.Finished());
  EXPECT_EQ(z.Seek(0, soFromBeginning), 0);
  EXPECT_FALSE(z.Finished());
  EXPECT_TRUE(SameBytes(ReadUpTo(z, 150001), data));
}

TEST(DecompressionStream, CannotSeekBackOrFromTheEnd) {
  const std::string data = Text(1000);
  TMemoryStream source;
  Fill(source, Compress(data));
  TDecompressionStream z(source);
  z.Seek(100, soFromBeginning);
  EXPECT_RAISES(z.Seek(50, soFromBeginning), EZDecompressionError, "Invalid stream operation");
  EXPECT_RAISES(z.Seek(-1, soFromCurrent), EZDecompressionError, "Invalid stream operation");
  EXPECT_RAISES(z.Seek(0, soFromEnd), EZDecompressionError, "Invalid stream operation");
  EXPECT_EQ(z.GetPosition(), 100);
  EXPECT_EQ(ReadUpTo(z, 5), data.substr(100, 5));
}

TEST(DecompressionStream, WritingRaises) {
  TMemoryStream source;
  Fill(source, Compress("abc"));
  TDecompressionStream z(source);
  EXPECT_RAISES(z.Write("x", 1), EZDecompressionError, "Invalid stream operation");
  EXPECT_THROW(z.WriteBuffer("x", 1), EZDecompressionError);
  EXPECT_EQ(ReadUpTo(z, 10), "abc");
}

}  // namespace
