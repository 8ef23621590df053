#include <set>

#include <QFontMetrics>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/stakeout/ui/pages/line_offset_setup.h"
#include "corvane/stakeout/ui/slope/point_slope_gun.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/ui/dialog_tool_bar.h"
#include "platform/text/format.h"
#include "platform/ui/theme.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kPointSlopeStaking{33107};
constexpr ControlId kLineAndOffset{33066};
constexpr ControlId kDesignPoint{569};
constexpr ControlId kDirection{523};
constexpr ControlId kCutSlope{440};
constexpr ControlId kFillSlope{441};
constexpr ControlId kMethod{1118};
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kSecondPointEdit{538};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kMeasure{606};
constexpr TextId kNoStakedPosition{2505};

/// The tool-bar buttons of the screen in front whose text is wider than the button shows. A button that gave up its
/// label shows its icon alone, and has no text to cut.
QStringList CutToolBarLabels(const test::Surveyor& surveyor) {
  test::Surveyor::Settle();
  std::set<const PushButton*> buttons;
  for (const auto* bar : surveyor.Front().Widget().findChildren<framework::CDlgToolBar*>()) {
    for (const auto* button : bar->findChildren<PushButton*>()) buttons.insert(button);
  }
  QStringList cut;
  for (const PushButton* button : buttons) {
    if (!button->isVisible() || button->text().trimmed().isEmpty()) continue;
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
    const int text = QFontMetrics(button->font()).horizontalAdvance(button->text()) + icon;
    if (text > button->contentsRect().width() || button->width() < button->sizeHint().width())
      cut += Format("\"%1\" (%2 of %3 pixels)", button->GetWindowText(), button->width(), button->sizeHint().width());
  }
  return cut;
}

/// The hinge H north of the station, and the line from A to B due north beside it.
class ToolBarFit : public StakeWizardTest {
 protected:
  ToolBarFit() {
    job.AddPoint("H", {1000, 1020, 10});
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
  }

  /// At each size, no label on the bar is cut, and the measuring button shows its label where there is room for it.
  void ExpectWholeLabels(const QString& picture) {
    for (const QSize size : {platform::kSmallestWindow, platform::kUsualWindow}) {
      surveyor.Resize(size);
      EXPECT_EQ(CutToolBarLabels(surveyor), QStringList()) << size.width() << " x " << size.height();
      EXPECT_EQ(surveyor.MissingTexts(), QStringList());
      surveyor.Picture(Format("%1_%2", picture, size.width()));
    }
    EXPECT_EQ(surveyor.Text(kMeasure), "Measure") << "the usual window has room for every label";
  }

  void OpenPointSlopeMeasuring(const test::Surveyor::Script& script) {
    StakeFromTheMenu(kPointSlopeStaking, CPointSlopeStakingSetup::kPageId, [&] {
      surveyor.Type(kDesignPoint, "H");
      surveyor.Type(kDirection, "90");
      surveyor.Type(kCutSlope, "2");
      surveyor.Type(kFillSlope, "3");
      surveyor.Next();
      surveyor.ExpectMessage(kNoStakedPosition);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CPointSlopeStakingGun::kPageId));
      script();
      surveyor.Cancel();
    });
  }
};

TEST_F(ToolBarFit, TheMeasuringPagesOfStakingShowEachLabelWholeOrOnlyTheIcon) {
  OpenPointSlopeMeasuring([&] { ExpectWholeLabels("tool_bar_point_slope"); });

  StakeFromTheMenu(kLineAndOffset, CStakeToLineAndOffsetSetup::kPageId, [&] {
    surveyor.Click(kMethod);  // From an existing line to one from points.
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "B");
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Type({kOffset, kRowEdit}, "2");
    surveyor.Next();
    surveyor.Next();
    ExpectWholeLabels("tool_bar_stake_line");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
