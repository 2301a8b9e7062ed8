// The display-mode changer's calls, recorded by a display backend of the test.
#include "Components/opengl/ResChange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/RecordingDisplayBackend.h"

namespace {

// Swaps the display backend for a recording one during each test, so no display mode really
// changes. The tests read calls_ afterwards to see what was sent, in the order it was sent.
class ResChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend gets an empty mode list and the result DISP_CHANGE_BADMODE, an answer that a
    // test can tell from success.
    previous_ = SetDisplayBackend(std::make_unique<TRecordingDisplayBackend>(calls_, std::vector<TDisplayMode>{},
                                                                             DISP_CHANGE_BADMODE));
  }
  // Puts the former backend back. Otherwise later tests would reach a recorder whose call list has
  // gone with this fixture.
  void TearDown() override { SetDisplayBackend(std::move(previous_)); }
  std::vector<TDisplayCall> calls_;
  std::unique_ptr<IDisplayBackend> previous_;
};

TEST_F(ResChangeTest, CreateAndDestroyRestoreOnceAndDoNothingElse) {
  delete new TResChange;
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].withRecord);
  EXPECT_EQ(calls_[0].flags, 0u);
}

TEST_F(ResChangeTest, ApplySendsTheRequestedMembersAsATemporaryChange) {
  {
    // The inner scope ends the object's life before the calls are counted, so the destructor's
    // restore is among the two.
    TResChange change;
    change.SetWidth(1024);
    change.SetHeight(768);
    change.SetBitsPerPixel(32);
    // Zero asks for no particular frequency, so DM_DISPLAYFREQUENCY is missing from the expected
    // fields below.
    change.SetFrequency(0);
    EXPECT_TRUE(calls_.empty());  // nothing reaches the display before Apply
    EXPECT_EQ(change.Apply(), DISP_CHANGE_BADMODE);  // the call's result comes back unchanged
  }
  ASSERT_EQ(calls_.size(), 2u);
  const DEVMODEA& sent = calls_[0].record;
  EXPECT_TRUE(calls_[0].withRecord);
  EXPECT_EQ(calls_[0].flags, CDS_FULLSCREEN);
  EXPECT_EQ(sent.dmSize, 156);
  EXPECT_EQ(sent.dmFields, DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL);
  EXPECT_EQ(sent.dmPelsWidth, 1024u);
  EXPECT_EQ(sent.dmPelsHeight, 768u);
  EXPECT_EQ(sent.dmBitsPerPel, 32u);
  EXPECT_EQ(sent.dmDisplayFrequency, 0u);
  EXPECT_FALSE(calls_[1].withRecord);  // the destructor's restore
}

TEST_F(ResChangeTest, AZeroValueDropsItsFlag) {
  TResChange change;
  EXPECT_EQ(change.Requested.dmFields, 0u);
  // Pairs each setter with its flag, so one loop checks that a value sets the flag and zero clears
  // it again.
  const struct {
    void (TResChange::*set)(uint32_t);
    DWORD flag;
  } setters[] = {{&TResChange::SetWidth, DM_PELSWIDTH},
                 {&TResChange::SetHeight, DM_PELSHEIGHT},
                 {&TResChange::SetBitsPerPixel, DM_BITSPERPEL},
                 {&TResChange::SetFrequency, DM_DISPLAYFREQUENCY}};
  for (const auto& s : setters) {
    (change.*s.set)(800);
    EXPECT_EQ(change.Requested.dmFields & s.flag, s.flag);
    (change.*s.set)(0);
    EXPECT_EQ(change.Requested.dmFields & s.flag, 0u);
  }
  change.SetWidth(800);
  change.SetWidth(0);
  EXPECT_EQ(change.Requested.dmPelsWidth, 0u);
  EXPECT_EQ(change.Requested.dmFields, 0u);
}

TEST_F(ResChangeTest, ChangeModeSendsACopyOfTheGivenMode) {
  TResChange change;
  DEVMODEA mode{};
  mode.dmSize = 156;
  mode.dmFields = DM_PELSWIDTH;
  mode.dmPelsWidth = 640;
  change.ChangeMode(mode);
  // The object is still alive when the calls are counted, so the second one comes from this line
  // and not from the destructor.
  change.Restore();
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].record.dmPelsWidth, 640u);
  EXPECT_EQ(calls_[0].flags, CDS_FULLSCREEN);
  EXPECT_FALSE(calls_[1].withRecord);
}

}  // namespace
