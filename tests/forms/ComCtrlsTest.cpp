// The track bar: its position within 0..Max with OnChange, and, invisible on top of the main
// window's client area, leaving all of it to the control aligned to the client.
#include "platform/forms/ComCtrls.h"

#include <gtest/gtest.h>

#include "platform/forms/Forms.h"

namespace {

TEST(TrackBar, ThePositionStaysWithinItsRangeAndChangesAreReported) {
  TTrackBar bar(nullptr);
  bar.SetMax(120000);
  std::vector<int> positions;
  bar.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &bar);
    positions.push_back(bar.Position());
  };
  bar.SetPosition(0);
  bar.SetPosition(5000);
  bar.SetPosition(200000);
  bar.SetPosition(-3);
  EXPECT_EQ(positions, (std::vector<int>{5000, 120000, 0})) << "no report without a change";
}

TEST(TrackBar, AnInvisibleTrackBarOnTopLeavesTheClientAreaToTheClientControl) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 640, 480);
  auto* bar = new TTrackBar(&form);
  bar->SetParent(&form);
  bar->SetAlign(alTop);
  bar->SetBounds(0, 0, 640, 33);
  auto* client = new TFrame(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  EXPECT_EQ(client->Top(), 33);
  EXPECT_EQ(client->Height(), 480 - 33);
  bar->SetVisible(false);
  EXPECT_EQ(client->Top(), 0);
  EXPECT_EQ(client->Height(), 480);
  EXPECT_EQ(client->Width(), 640);
  form.SetBounds(0, 0, 800, 600);
  EXPECT_EQ(client->Width(), 800);
  EXPECT_EQ(client->Height(), 600);
}

}  // namespace
