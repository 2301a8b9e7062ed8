// The display-mode frame over recorded sets of modes: the three lists, their selections, the
// mode they give, and the lists following a size the viewer picks.
#include "show/frameDisplayModes.h"

#include <gtest/gtest.h>

#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/forms/Application.h"
#include "tests/support/RecordingDisplayBackend.h"

namespace {

using TStringList = std::vector<std::string>;
using TKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

// Copies the entries in list order, so a comparison with the result checks their order and any
// repeats as well as the texts. An empty list gives an empty vector, which the cases write as {}.
TStringList ItemsOf(TComboBox& list) {
  TStringList items;
  for (int32_t i = 0; i < list.Items().Count(); ++i) items.push_back(list.Items().Strings(i));
  return items;
}

// The selected item's text, or "-" when nothing is selected.
std::string SelectionOf(TComboBox& list) {
  // ItemIndex is negative while nothing is selected, so the test comes first and Strings is not
  // asked for a negative index.
  return list.ItemIndex() < 0 ? "-" : list.Items().Strings(list.ItemIndex());
}

// One set of offered modes and what the frame makes of it. The mode order is as recorded, mixed on
// purpose in places, while the three lists are in the order the viewer sees. "-" stands for no
// selection.
struct TCase {
  const char* name;
  std::vector<TDisplayMode> modes;
  TStringList sizes;
  std::string size;
  TStringList colors;
  std::string color;
  TStringList frequencies;
  std::string frequency;
  std::optional<TKey> mode;  // what SelectedMode gives
};

// In the first case the sizes come out ascending, and the 4-bit mode adds neither a depth nor its
// 100 Hz. The frequencies are those of the lowest depth left, 8 bits: 70 is listed although only
// an 8-bit mode has it. The depth list starts above 8, so 16 and 32 remain. Where 1024 x 768 is
// absent, the selected index is the count halved: 4 / 2 = 2 gives 1280 x 1024, and 3 / 2 = 1 gives
// 800 x 600.
const TCase kCases[] = {
    {"depths above 8 only, the deepest and the lowest depth's highest frequency",
     {{1024, 768, 32, 60}, {1024, 768, 8, 70}, {800, 600, 16, 60}, {1024, 768, 16, 75}, {1024, 768, 8, 85},
      {1024, 768, 8, 60}, {1024, 768, 32, 85}, {1024, 768, 8, 75}, {1024, 768, 16, 60}, {1280, 1024, 32, 60},
      {1024, 768, 4, 100}},
     {"800 x 600", "1024 x 768", "1280 x 1024"},
     "1024 x 768",
     {"16", "32"},
     "32",
     {"60", "70", "75", "85"},
     "85",
     TKey{1024, 768, 32, 85}},
    {"no 1024 x 768: the middle size of four",
     {{1600, 1200, 32, 60}, {640, 480, 32, 60}, {1280, 1024, 32, 75}, {800, 600, 32, 72}},
     {"640 x 480", "800 x 600", "1280 x 1024", "1600 x 1200"},
     "1280 x 1024",
     {"32"},
     "32",
     {"75"},
     "75",
     TKey{1280, 1024, 32, 75}},
    {"no 1024 x 768: the middle size of three",
     {{1600, 1200, 16, 60}, {640, 480, 16, 60}, {800, 600, 16, 56}},
     {"640 x 480", "800 x 600", "1600 x 1200"},
     "800 x 600",
     {"16"},
     "16",
     {"56"},
     "56",
     TKey{800, 600, 16, 56}},
    {"1024 x 768 as the smallest size",
     {{1280, 1024, 32, 60}, {1024, 768, 32, 60}, {1600, 1200, 32, 60}},
     {"1024 x 768", "1280 x 1024", "1600 x 1200"},
     "1024 x 768",
     {"32"},
     "32",
     {"60"},
     "60",
     TKey{1024, 768, 32, 60}},
    {"only 8-bit modes at the size: no colour depth, no mode",
     {{1024, 768, 8, 60}, {1024, 768, 8, 75}, {1280, 1024, 32, 60}},
     {"1024 x 768", "1280 x 1024"},
     "1024 x 768",
     {},
     "-",
     {"60", "75"},
     "75",
     std::nullopt},
    {"no modes at all", {}, {}, "-", {}, "-", {}, "-", std::nullopt},
    {"only modes below 8 bits", {{1024, 768, 4, 60}}, {}, "-", {}, "-", {}, "-", std::nullopt},
};

class FrameDisplayModesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no frame is built without an
  // initialized Application.
  void SetUp() override { ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh"; }
  // Comes before FillModes in each test that fills the lists, since the lists are built from the
  // modes on offer.
  void Offer(std::vector<TDisplayMode> modes) { display_.Offer(calls_, std::move(modes)); }

  // Declared before display_, to which Offer hands it, so it is destroyed after display_.
  std::vector<TDisplayCall> calls_;
  TDisplayBackendScope display_;
};

TEST_F(FrameDisplayModesTest, TheListsStartWithTheirDesignTexts) {
  Tfrmdisplaymodes frame(nullptr);
  EXPECT_EQ(frame.cbxSizes->Text(), "cbxSizes");
  EXPECT_EQ(frame.cbxColors->Text(), "cbxColors");
  EXPECT_EQ(frame.cbxFreq->Text(), "cbxFreq");
  EXPECT_EQ(frame.SelectedMode(), nullptr);
}

TEST_F(FrameDisplayModesTest, FillModesSelectsAsTheModesAllow) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Offer(c.modes);
    // A new frame for each case, so no item or selection is left over from the case before.
    Tfrmdisplaymodes frame(nullptr);
    frame.FillModes("1024 x 768");
    EXPECT_EQ(ItemsOf(*frame.cbxSizes), c.sizes);
    EXPECT_EQ(SelectionOf(*frame.cbxSizes), c.size);
    EXPECT_EQ(ItemsOf(*frame.cbxColors), c.colors);
    EXPECT_EQ(SelectionOf(*frame.cbxColors), c.color);
    EXPECT_EQ(ItemsOf(*frame.cbxFreq), c.frequencies);
    EXPECT_EQ(SelectionOf(*frame.cbxFreq), c.frequency);
    // The fields show the selections.
    if (c.size != "-") {
      EXPECT_EQ(frame.cbxSizes->Text(), c.size);
    }
    const TDisplaySetting* mode = frame.SelectedMode();
    if (c.mode) {
      // Ends the whole test on null, because the next line reads through the pointer.
      ASSERT_NE(mode, nullptr);
      EXPECT_EQ(TKey(mode->Width, mode->Height, mode->BitsPerPixel, mode->Frequency), *c.mode);
    } else {
      EXPECT_EQ(mode, nullptr);
    }
  }
  EXPECT_TRUE(calls_.empty()) << "the frame changes no mode";
}

// Were the capital X not matched, the selection would not fall on 640 x 480: the middle of these
// three sizes is 800 x 600.
TEST_F(FrameDisplayModesTest, TheDefaultTextIsFoundWhateverItsCase) {
  Offer({{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}});
  Tfrmdisplaymodes frame(nullptr);
  frame.FillModes("640 X 480");
  EXPECT_EQ(SelectionOf(*frame.cbxSizes), "640 x 480");
}

TEST_F(FrameDisplayModesTest, APickedSizeRefillsTheOtherListsAndADepthKeepsTheFrequencies) {
  Offer({{1024, 768, 8, 60}, {1024, 768, 8, 85}, {1024, 768, 16, 60}, {1024, 768, 32, 60}, {800, 600, 16, 56},
         {800, 600, 16, 72}, {800, 600, 32, 60}});
  Tfrmdisplaymodes frame(nullptr);
  frame.FillModes("1024 x 768");
  // What a click on the list's first item does.
  auto* sizes = dynamic_cast<Fl_Input_Choice*>(frame.cbxSizes->Widget());
  ASSERT_NE(sizes, nullptr);
  // FLTK's picked sets the menu's value and runs its callback, so the frame reacts as it does to a
  // viewer. Item 0 is 800 x 600, the smallest size, though it was offered last.
  sizes->menubutton()->picked(&sizes->menubutton()->menu()[0]);
  EXPECT_EQ(SelectionOf(*frame.cbxSizes), "800 x 600");
  EXPECT_EQ(ItemsOf(*frame.cbxColors), (TStringList{"16", "32"}));
  EXPECT_EQ(ItemsOf(*frame.cbxFreq), (TStringList{"56", "72"}));
  const TDisplaySetting* mode = frame.SelectedMode();
  ASSERT_NE(mode, nullptr);
  // Depth and frequency are taken from their own lists: 32 is the deepest, and 72 is the highest
  // at the lowest depth, 16. The mode pairs them even though the 32-bit mode offered at this size
  // has 60.
  EXPECT_EQ(TKey(mode->Width, mode->Height, mode->BitsPerPixel, mode->Frequency), TKey(800, 600, 32, 72));

  // Another depth does not refill the frequencies: the mode takes the lowest depth's frequency.
  sizes->menubutton()->picked(&sizes->menubutton()->menu()[1]);
  auto* colors = dynamic_cast<Fl_Input_Choice*>(frame.cbxColors->Widget());
  ASSERT_NE(colors, nullptr);
  // Picking the size again has refilled the depths with 16 and 32, so item 0 is 16. The
  // frequencies stay 60 and 85, which come from the 8-bit modes of 1024 x 768.
  colors->menubutton()->picked(&colors->menubutton()->menu()[0]);
  EXPECT_EQ(SelectionOf(*frame.cbxColors), "16");
  EXPECT_EQ(ItemsOf(*frame.cbxFreq), (TStringList{"60", "85"}));
  mode = frame.SelectedMode();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(TKey(mode->Width, mode->Height, mode->BitsPerPixel, mode->Frequency), TKey(1024, 768, 16, 85));
}

TEST_F(FrameDisplayModesTest, ASizeTypedThatIsNoItemEmptiesTheOtherLists) {
  Offer({{1024, 768, 32, 60}, {800, 600, 32, 60}});
  Tfrmdisplaymodes frame(nullptr);
  frame.FillModes("1024 x 768");
  frame.cbxSizes->SetText("999 x 1");
  // Runs the change handling for the typed text. With no matching item the index is -1, and the
  // depths and frequencies of the earlier size must go, or a mode could still be put together from
  // them.
  frame.cbxSizes->Changed();
  EXPECT_EQ(frame.cbxSizes->ItemIndex(), -1);
  EXPECT_TRUE(ItemsOf(*frame.cbxColors).empty());
  EXPECT_TRUE(ItemsOf(*frame.cbxFreq).empty());
  EXPECT_EQ(frame.SelectedMode(), nullptr);
}

}  // namespace
