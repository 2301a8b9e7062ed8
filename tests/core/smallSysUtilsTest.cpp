// The engine's root exception and its string and memory routines.
#include "Components/core/smallSysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using smallSysUtils::CompareMem;
using smallSysUtils::IntToStr;
using smallSysUtils::StrPos;

TEST(smallSysUtils, ExceptionKeepsItsMessage) {
  const smallSysUtils::Exception e("Cant init glMode");
  EXPECT_EQ(e.Message, "Cant init glMode");
  // EXPECT_STREQ compares the characters; EXPECT_EQ on a C string would compare pointers.
  EXPECT_STREQ(e.what(), "Cant init glMode");
}

// The two range ends matter most: INT32_MIN has no positive counterpart in int32_t, so a
// conversion that simply negates its input would overflow there.
TEST(smallSysUtils, IntToStrGivesPlainDecimalText) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {-15, "-15"}, {1282, "1282"}, {7, "7"}, {-1, "-1"},
               {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.text) << c.value;
}

TEST(smallSysUtils, StrPosFindsTheFirstWholeOccurrence) {
  const char* text = "GL_ARB_multitexture GL_EXT_texture";
  // "GL_ARB_multitexture" is 19 characters and the space is one more, hence 20.
  EXPECT_EQ(StrPos(text, "GL_EXT_texture"), text + 20);
  EXPECT_EQ(StrPos(text, "GL_"), text);
  // The match may start inside a word: 7 characters of "GL_ARB_" and 5 of "multi" give 12, ahead
  // of the later one at 27.
  EXPECT_EQ(StrPos(text, "texture"), text + 12);
  const char* same = "WGL_ARB_pbuffer";
  EXPECT_EQ(StrPos(same, "WGL_ARB_pbuffer"), same);
  // A candidate that fails further on does not stop the scan.
  const char* repeated = "aaab";
  EXPECT_EQ(StrPos(repeated, "ab"), repeated + 2);
  // A partial match at the end of the text is no match.
  const char* tail = "xxab";
  EXPECT_EQ(StrPos(tail, "abc"), nullptr);
  EXPECT_EQ(StrPos(tail, "ab"), tail + 2);
}

TEST(smallSysUtils, StrPosAnswersNullForMissingOrUnfitting) {
  // Unlike strstr, which returns the start of the text for an empty pattern.
  EXPECT_EQ(StrPos("abc", ""), nullptr);
  EXPECT_EQ(StrPos("abc", "abcd"), nullptr);
  EXPECT_EQ(StrPos("", "a"), nullptr);
  EXPECT_EQ(StrPos(nullptr, "a"), nullptr);
  EXPECT_EQ(StrPos("abc", nullptr), nullptr);
  EXPECT_EQ(StrPos("abc", "x"), nullptr);
}

TEST(smallSysUtils, CompareMemComparesWordsThenBytes) {
  const unsigned char a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int32_t differing = 0; differing < 9; ++differing) {
    unsigned char b[9];
    std::memcpy(b, a, sizeof b);
    // Flipping one bit guarantees that this byte differs, whatever its value.
    b[differing] ^= 0x80;
    for (int32_t length = 0; length <= 9; ++length) {
      // Only bytes 0 to length - 1 count: with byte 4 changed, length 4 is still equal and length
      // 5 is not.
      EXPECT_EQ(CompareMem(a, b, length), length <= differing) << "length " << length << ", byte " << differing;
    }
  }
}

TEST(smallSysUtils, CompareMemOfFiveBytesDifferingInTheLast) {
  const unsigned char a[5] = {10, 20, 30, 40, 50};
  const unsigned char b[5] = {10, 20, 30, 40, 51};
  EXPECT_FALSE(CompareMem(a, b, 5));
  EXPECT_TRUE(CompareMem(a, b, 4));
}

TEST(smallSysUtils, CompareMemOfLengthZeroIsTrueForAnyBlocks) {
  const unsigned char a[1] = {1};
  const unsigned char b[1] = {2};
  EXPECT_TRUE(CompareMem(a, b, 0));
  // With no bytes to compare, the null pointers must not be read.
  EXPECT_TRUE(CompareMem(nullptr, nullptr, 0));
}

TEST(smallSysUtils, CompareMemNeedsNoAlignment) {
  alignas(8) unsigned char a[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  alignas(8) unsigned char b[16] = {9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  // Both ranges hold 1 to 13, but start 1 and 2 bytes past an 8-byte boundary.
  EXPECT_TRUE(CompareMem(a + 1, b + 2, 13));
  EXPECT_FALSE(CompareMem(a + 1, b + 1, 13));
}

}  // namespace
