// Format with its directives, widths and precisions; ASCII-only case mapping; splitting asset
// names at the last "\" or ":".
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

TEST(SysUtils, FormatText) {
  EXPECT_EQ(Format("Read : %s", std::string("loader.tga")), "Read : loader.tga");
  EXPECT_EQ(Format("[%6s]", "abc"), "[   abc]");
  EXPECT_EQ(Format("[%-6s]", "abc"), "[abc   ]");
  EXPECT_EQ(Format("[%2s]", "abcdef"), "[abcdef]");  // a width never cuts
  EXPECT_EQ(Format("[%.2s]", "abcdef"), "[ab]");     // a precision does
  EXPECT_EQ(Format("[%5.2s]", "abcdef"), "[   ab]");
  EXPECT_EQ(Format("%s|%s", "", static_cast<const char*>(nullptr)), "|");
}

// A text may hold zero bytes; padding it must keep all of it.
TEST(SysUtils, FormatTextKeepsZeroBytesUnderAWidth) {
  const std::string withZero("a\0b", 3);
  EXPECT_EQ(Format("%s", withZero), withZero);
  EXPECT_EQ(Format("%5s", withZero), std::string("  a\0b", 5));
  EXPECT_EQ(Format("%-5s|", withZero), std::string("a\0b  |", 6));
}

TEST(SysUtils, FormatSignedDecimal) {
  struct Case {
    const char* pattern;
    int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"%d", 0, "0"},
      {"%d", -7, "-7"},
      {"File (%d) is corrupt", 12, "File (12) is corrupt"},
      {"[%5d]", -42, "[  -42]"},
      {"[%-5d]", -42, "[-42  ]"},
      {"[%1d]", -42, "[-42]"},
      {"[%.3d]", 7, "[007]"},
      {"[%.3d]", -7, "[-007]"},  // the zeros go after the sign
      {"[%6.3d]", -7, "[  -007]"},
      {"[%-6.3d]", 7, "[007   ]"},
      {"[%.0d]", 0, "[0]"},
      {"[%03d]", 7, "[  7]"},  // a leading 0 is part of the width, not a fill character
      {"%d", std::numeric_limits<int32_t>::min(), "-2147483648"},
      {"%d", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {"%d", std::numeric_limits<uint32_t>::max(), "4294967295"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
  EXPECT_EQ(Format("%d x %d", 1024, 768), "1024 x 768");
  EXPECT_EQ(Format("%d", static_cast<uint8_t>(200)), "200");
}

// %u and %x show a negative 32-bit value as its 32-bit pattern; %x is upper case.
TEST(SysUtils, FormatUnsignedAndHexOfNegatives) {
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%u", std::numeric_limits<int32_t>::min()), "2147483648");
  EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
  EXPECT_EQ(Format("%x", -2), "FFFFFFFE");
  EXPECT_EQ(Format("%x", 0xBEEF), "BEEF");
  EXPECT_EQ(Format("%u", 123), "123");
  EXPECT_EQ(Format("[%.4x]", 255), "[00FF]");
  EXPECT_EQ(Format("[%6x]", 255), "[    FF]");
  EXPECT_EQ(Format("[%-6x]", 255), "[FF    ]");
  EXPECT_EQ(Format("[%8.4u]", 42), "[    0042]");
  // Beyond the 32-bit range the whole 64-bit pattern shows.
  EXPECT_EQ(Format("%x", int64_t{-5000000000}), "FFFFFFFED5FA0E00");
  EXPECT_EQ(Format("%x", int64_t{0x123456789A}), "123456789A");
}

TEST(SysUtils, FormatFloat) {
  EXPECT_EQ(Format("%f", 3.14159), "3.14");  // two decimals unless told
  EXPECT_EQ(Format("%.3f", 3.14159), "3.142");
  EXPECT_EQ(Format("%.3f", 2.0), "2.000");
  EXPECT_EQ(Format("%.0f", 2.6), "3");
  EXPECT_EQ(Format("%f", -0.5), "-0.50");
  EXPECT_EQ(Format("[%8.3f]", -3.14159), "[  -3.142]");
  EXPECT_EQ(Format("[%-8.1f]", 2.34f), "[2.3     ]");
  EXPECT_EQ(Format("[%3f]", 123.456), "[123.46]");
  EXPECT_EQ(Format("FPS:%.3f,  Time:%.3f", 59.94f, 12.5), "FPS:59.940,  Time:12.500");
  EXPECT_EQ(Format("%.2f", static_cast<long double>(1.5)), "1.50");
  // The frame rate of a zero-length frame is infinite; such values keep their width too.
  EXPECT_EQ(Format("FPS:%.3f", std::numeric_limits<double>::infinity()), "FPS:INF");
  EXPECT_EQ(Format("[%5f]", -std::numeric_limits<double>::infinity()), "[ -INF]");
  EXPECT_EQ(Format("%f", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(SysUtils, FormatPercentAndPlainText) {
  EXPECT_EQ(Format("100%%"), "100%");
  EXPECT_EQ(Format("%%d%%s"), "%d%s");
  EXPECT_EQ(Format("%d%%", 50), "50%");
  EXPECT_EQ(Format("no directives"), "no directives");
  EXPECT_EQ(Format(""), "");
  EXPECT_EQ(Format("%d", 1, 2, "unused"), "1");  // extra arguments are ignored
}

TEST(SysUtils, FormatRaisesOnAMismatchedArgument) {
  EXPECT_RAISES(Format("%d", "text"), EConvertError, "Format '%d' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%u", 1.5), EConvertError, "Format '%u' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%x", "F"), EConvertError, "Format '%x' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%s", 5), EConvertError, "Format '%s' invalid or incompatible with argument");
  // An integer is not taken for %f.
  EXPECT_RAISES(Format("Time:%.3f", 5), EConvertError, "Format 'Time:%.3f' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%q", 5), EConvertError, "Format '%q' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%5", 5), EConvertError, "Format '%5' invalid or incompatible with argument");
  EXPECT_RAISES(Format("50%", 5), EConvertError, "Format '50%' invalid or incompatible with argument");
}

TEST(SysUtils, FormatRaisesOnAMissingArgument) {
  EXPECT_RAISES(Format("%d"), EConvertError, "No argument for format '%d'");
  EXPECT_RAISES(Format("%d x %d", 1024), EConvertError, "No argument for format '%d x %d'");
  EXPECT_RAISES(Format("%s and %s", "one"), EConvertError, "No argument for format '%s and %s'");
}

// A width or precision too large to be a number is an error, not a crash.
TEST(SysUtils, FormatRaisesOnAnOverlongWidth) {
  EXPECT_RAISES(Format("%99999999999d", 1), EConvertError,
                "Format '%99999999999d' invalid or incompatible with argument");
  EXPECT_RAISES(Format("%.99999999999f", 1.0), EConvertError,
                "Format '%.99999999999f' invalid or incompatible with argument");
}

TEST(SysUtils, CaseMappingChangesOnlyAsciiLetters) {
  EXPECT_EQ(LowerCase("RealText.TGA"), "realtext.tga");
  EXPECT_EQ(UpperCase("RealText.tga"), "REALTEXT.TGA");
  // The neighbours of the letter ranges stay.
  EXPECT_EQ(LowerCase("@AZ[`az{"), "@az[`az{");
  EXPECT_EQ(UpperCase("@AZ[`az{"), "@AZ[`AZ{");
  // Bytes from 0x80 up are not letters here, whatever a code page would say.
  const std::string high = "\xC4\xE4\xD6\xF6\x80\xFF";
  EXPECT_EQ(LowerCase(high), high);
  EXPECT_EQ(UpperCase(high), high);
  const std::string withZero("A\0b", 3);
  EXPECT_EQ(LowerCase(withZero), std::string("a\0b", 3));
  EXPECT_EQ(UpperCase(withZero), std::string("A\0B", 3));
  EXPECT_EQ(LowerCase(""), "");
}

TEST(SysUtils, FileNamesSplitAtTheLastBackslashOrColon) {
  struct Case {
    const char* fileName;
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"Data\\RealText.tga", "Data\\", "RealText.tga"},
      {"c:file", "c:", "file"},
      {"c:\\dir\\file.p3d", "c:\\dir\\", "file.p3d"},
      {"a\\b:c\\d.e", "a\\b:c\\", "d.e"},
      {"a\\b:c", "a\\b:", "c"},
      {"noslash", "", "noslash"},
      {"trailing\\", "trailing\\", ""},
      {"colon:", "colon:", ""},
      {"\\", "\\", ""},
      {"", "", ""},
      {"dir/sub/file.tga", "", "dir/sub/file.tga"},  // "/" does not separate asset names
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.fileName), c.path) << c.fileName;
    EXPECT_EQ(ExtractFileName(c.fileName), c.name) << c.fileName;
    EXPECT_EQ(ExtractFilePath(c.fileName) + ExtractFileName(c.fileName), c.fileName);
  }
}

}  // namespace
