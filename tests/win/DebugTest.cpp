// Tests of the debugger output: one line of standard error per text.
#include "platform/win/Debug.h"

#include <gtest/gtest.h>

namespace {

TEST(Debug, EachTextIsOneLineOfStandardError) {
  testing::internal::CaptureStderr();
  OutputDebugStringA("FPS");
  OutputDebugStringA("line\n");
  OutputDebugStringA("");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FPS\nline\n\n");
}

}  // namespace
