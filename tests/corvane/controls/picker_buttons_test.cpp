/*
 * Checks the colour and icon buttons and the 20-entry palette behind the colour button. The
 * palette is tested first on local instances, for replacement order and nearest match; then a host
 * window holds real buttons, a mouse click opens their layouts, and the surveyor's prepared steps
 * choose an entry. The colour button works on the shared palette, whose ranks outlast a single
 * test. The host's counters show that a tap is reported when something was chosen, not when a
 * layout was cancelled.
 */
#include <QTest>

#include "corvane/controls/buttons/color_button.h"
#include "corvane/controls/buttons/icon_button.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using platform::MakeColor;

constexpr DialogId kPaletteLayout{20608};
constexpr DialogId kOtherColorLayout{20609};
constexpr DialogId kIconsLayout{20651};
constexpr ControlId kOtherColor{2663};

// The cells have consecutive ids in palette order, so entry 2 is control 5103.
ControlId Cell(int index) {
  return ControlId{5101 + index};
}

/// A window that holds the buttons and counts the taps that it hears of.
class ButtonHost : public QWidget, public platform::Window {
 public:
  ButtonHost() : Window(this) {
    Attach();
    OnClick(ControlId{300}, [this] { ++colorTaps; });
    OnClick(ControlId{301}, [this] { ++iconTaps; });
    for (const auto& [button, id] : {std::pair<PushButton*, int>{&color, 300}, {&icon, 301}}) {
      // The buttons are members and are destroyed before the QWidget base, which drops them from
      // its children, so Qt does not delete them a second time.
      button->setParent(this);
      button->Attach(*this, ControlId{id});
    }
    color.setGeometry(0, 0, 60, 44);
    icon.setGeometry(70, 0, 60, 44);
    resize(200, 100);
    show();
    test::Surveyor::Settle();
  }

  CColorButton color;
  CIconButton icon;
  int colorTaps = 0;
  int iconTaps = 0;
};

TEST(ColorPalette, ANewColourTakesThePlaceOfTheEntryChosenLongestAgo) {
  ColorPalette palette;
  const platform::ColorRef red = MakeColor(255, 0, 0);
  EXPECT_EQ(palette.TakeColor(red), 13) << "a colour that is offered already is chosen, not added";
  EXPECT_EQ(palette.GetColor(13), red);
  // Rank 1 is the latest choice and rank 20 the entry next in line to be replaced.
  EXPECT_EQ(palette.GetRank(13), 1);

  std::vector<int> replaced;
  for (const platform::ColorRef added : {MakeColor(1, 2, 3), MakeColor(4, 5, 6), MakeColor(7, 8, 9)}) {
    replaced.push_back(palette.TakeColor(added));
    EXPECT_EQ(palette.GetColor(replaced.back()), added);
  }
  // Each replaced entry moves to rank 1, so the next new colour takes a different entry rather
  // than the one just filled.
  EXPECT_EQ(replaced, (std::vector<int>{10, 9, 11}));
  EXPECT_EQ(palette.GetColor(13), red) << "the colour chosen first stays";

  // Ranks stay a permutation of 1 to 20.
  std::vector<int> ranks;
  for (int i = 0; i < ColorPalette::kSize; ++i) ranks.push_back(palette.GetRank(i));
  // Once sorted, a rank given twice or left out shows up as a mismatch with i + 1.
  std::ranges::sort(ranks);
  for (int i = 0; i < ColorPalette::kSize; ++i) EXPECT_EQ(ranks[i], i + 1);
}

TEST(ColorPalette, TheNearestEntryIsByRedGreenAndBlueAndTheFirstOfEquals) {
  const ColorPalette palette;
  EXPECT_EQ(palette.FindNearest(MakeColor(250, 250, 250)), 19);  // white
  // Distances are the summed differences of the three components: 2 + 2 + 0 = 4 from 128,0,0.
  EXPECT_EQ(palette.FindNearest(MakeColor(130, 2, 0)), 1);       // maroon
  // Grey 160,160,164 (11) lies 4 from 160,160,160, grey 128 (12) lies 96 from it.
  EXPECT_EQ(palette.FindNearest(MakeColor(160, 160, 160)), 11);
  // 64,64,64 lies 192 from black (0) and 192 from grey 128 (12): the first wins.
  EXPECT_EQ(palette.FindNearest(MakeColor(64, 64, 64)), 0);
}

TEST(ColorButton, IndicesPastThePaletteAreRefused) {
  CColorButton button;
  EXPECT_EQ(button.GetColor(CColorButton::kOwnColor), MakeColor(128, 0, 0));
  // Entries run from 0 to 19, so kSize is the first index past them.
  EXPECT_EQ(button.GetColor(ColorPalette::kSize), 0U);
  EXPECT_EQ(button.SetColor(ColorPalette::kSize, MakeColor(1, 1, 1)), CColorButton::kOwnColor);
  // This call succeeds yet returns the same value as the refused one above, so the result alone
  // does not tell the two apart; the colour read back does.
  EXPECT_EQ(button.SetColor(CColorButton::kOwnColor, MakeColor(9, 9, 9)), CColorButton::kOwnColor);
  EXPECT_EQ(button.GetColor(CColorButton::kOwnColor), MakeColor(9, 9, 9));
  EXPECT_EQ(button.SetSelection(ColorPalette::kSize), CColorButton::kOwnColor);
  EXPECT_EQ(button.SetSelection(4), 4);
}

TEST(ColorButton, TheSurveyorChoosesAnEntryOrAnyOtherColour) {
  test::Surveyor surveyor;
  ButtonHost host;
  host.color.SetSelection(CColorButton::kOwnColor);
  host.color.SetColor(CColorButton::kOwnColor, MakeColor(10, 20, 30));

  // The answer is prepared before the click because the palette opens in response to it, and
  // cancelling must leave the selection as it was.
  surveyor.Expect(kPaletteLayout, [&] { surveyor.Cancel(); });
  QTest::mouseClick(&host.color, Qt::LeftButton);
  surveyor.Settle();
  EXPECT_EQ(host.color.GetColor(host.color.GetSelection()), MakeColor(10, 20, 30));
  EXPECT_EQ(host.colorTaps, 0) << "nothing was chosen";

  surveyor.Expect(kPaletteLayout, [&] { surveyor.Click(Cell(2)); });
  QTest::mouseClick(&host.color, Qt::LeftButton);
  surveyor.Settle();
  EXPECT_EQ(host.color.GetSelection(), 2);
  EXPECT_EQ(host.color.GetColor(2), MakeColor(0, 128, 0));
  EXPECT_EQ(ColorPalette::Shared().GetRank(2), 1);
  EXPECT_EQ(host.colorTaps, 1);

  // A colour that is offered already selects its entry; a refused one leaves the palette open.
  surveyor.Expect(kPaletteLayout, [&] {
    surveyor.Expect(kOtherColorLayout, [&] {
      // 300 is more than the 255 a component can hold, so the message appears and the layout stays
      // open until Cancel returns to the palette.
      surveyor.Type(ControlId{1001}, "300");
      surveyor.ExpectMessage(TextId{61714});
      surveyor.Ok();
      surveyor.Cancel();
    });
    surveyor.Click(kOtherColor);
    EXPECT_TRUE(surveyor.IsOpen(kPaletteLayout));
    surveyor.Expect(kOtherColorLayout, [&] {
      surveyor.Type(ControlId{1001}, "255");
      surveyor.Type(ControlId{1002}, "251");
      surveyor.Type(ControlId{1003}, "240");
      surveyor.Ok();
    });
    surveyor.Click(kOtherColor);
  });
  QTest::mouseClick(&host.color, Qt::LeftButton);
  surveyor.Settle();
  // The typed colour matches entry 10 as the palette starts out, so this relies on no earlier test
  // having replaced that entry in the shared palette.
  EXPECT_EQ(host.color.GetSelection(), 10);
  EXPECT_EQ(host.color.GetColor(10), MakeColor(255, 251, 240));
  // The second tap comes from the typed colour; the refused one before it was not reported.
  EXPECT_EQ(host.colorTaps, 2);
}

TEST(IconButton, ATapOnAnIconSelectsIt) {
  test::Surveyor surveyor;
  ButtonHost host;
  EXPECT_EQ(host.icon.GetSelection(), CIconButton::kNone);
  for (const Qt::GlobalColor fill : {Qt::red, Qt::green, Qt::blue}) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(fill);
    host.icon.AddIcon(image);
  }
  EXPECT_EQ(host.icon.GetIconCount(), 3);
  // The images went in at 16 by 16, and the button hands them back at its own size.
  EXPECT_EQ(host.icon.GetIcon(0).size(), QSize(CIconButton::kIconSize, CIconButton::kIconSize));
  // Three icons have indices 0 to 2, so 3 is refused and nothing is selected.
  EXPECT_EQ(host.icon.SetSelection(3), CIconButton::kNone);

  surveyor.Expect(kIconsLayout, [&] {
    EXPECT_EQ(surveyor.Entries(ControlId{2790}).size(), 3);
    surveyor.Choose(ControlId{2790}, 1);
  });
  QTest::mouseClick(&host.icon, Qt::LeftButton);
  surveyor.Settle();
  EXPECT_EQ(host.icon.GetSelection(), 1);
  EXPECT_EQ(host.iconTaps, 1);
}

}  // namespace
}  // namespace corvane
