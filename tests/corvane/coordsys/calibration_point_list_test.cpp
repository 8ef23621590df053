/*
 * Shows a site calibration's pairs in a list on a small screen and checks its columns, its ticks
 * and the notices it sends. Taps and keys change ticks in the list alone; OK, through
 * DDX_LocalizationList, writes them into the calibration, while Cancel leaves it as it was.
 * Whether a pair can be ticked depends on the job's point of the same name, which is why the
 * fixture fills the job and the calibration together.
 */
#include "corvane/coordsys/ui/calibration_point_list.h"

#include <QTest>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{60003};
constexpr ControlId kList{1187};
constexpr TextId kNoHorizontalPosition{4773};
constexpr TextId kNoElevation{4774};
constexpr TextId kVerticalInactive{6134};

/// A screen with the calibration's list, which saves the ticks into it on OK.
class CalibrationListScreen : public CDialogCE {
 public:
  CalibrationListScreen(CCorvaneDoc& job, CHvnLocalizer& calibration) : CDialogCE(kLayout), m_list(job, calibration) {
    // The base class is given only the number of the layout; its text has to be defined before the
    // screen is run.
    DefineResource(kLayout, R"(<dialog id="60003" title="Calibration points"><list id="1187"/></dialog>)");
    ShowOkCancelButtons();
    // Every notice of the list is counted, and those whose first parameter is the list's own id
    // are counted a second time as selections.
    OnMessage(kMsgCalibrationListChanged, [this](Param what, Param) {
      ++notices;
      if (what.As<int>() == static_cast<int>(kList)) ++selections;
      return 0;
    });
  }

  CLocalizationListCtrl m_list;
  int notices = 0;
  int selections = 0;  ///< Notices of a row the surveyor selected, which name the list.

 protected:
  void DoDataExchange(CDataExchange& dx) override { DDX_LocalizationList(dx, kList, m_list); }
};

class CalibrationPointList : public testing::Test {
 protected:
  // Four pairs cover the four combinations of the two ticks. Points 3 and 4 each lack one part, so
  // ticking can be refused separately for the horizontal and for the vertical. Row numbers in the
  // tests count from 0: row 3 is point 4.
  CalibrationPointList() {
    job.AddPoint("1", {1000, 2000, 10});
    job.AddPoint("2", {1100, 2050, 12});
    job.AddPoint("3", {1200, 2100, kUnset});  // no elevation
    job.AddPoint("4", {kUnset, kUnset, 14});  // an elevation alone
    const auto add = [this](const char* name, bool horizontal, bool vertical, double north, double height) {
      CCalibrationPoint pair(name, 0.87, 0.17, 300, 2000, 1000, 10, horizontal, vertical);
      pair.residualNorth = north;
      // East is the negative of north, so a mix-up of the two columns shows in the sign. An unset
      // residual stays unset instead of being negated.
      pair.residualEast = IsSet(north) ? -north : kUnset;
      pair.residualVertical = height;
      calibration.AddPair(pair);
    };
    add("1", true, true, 0.012, 0.02);
    add("2", true, false, -0.004, kUnset);
    add("3", false, false, kUnset, kUnset);
    add("4", false, true, kUnset, -0.03);
  }

  static QStringList Column(const CLocalizationListCtrl& list, int column) {
    QStringList cells;
    for (int row = 0; row < list.GetItemCount(); ++row) cells << list.GetItemText(row, column);
    return cells;
  }

  void TapCell(CLocalizationListCtrl& list, int row, int column) {
    // The click goes to the viewport because visualRect answers in its coordinates. The list must
    // be on a running screen, or the cell has no place to click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, column)).center());
    surveyor.Settle();
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CHvnLocalizer calibration;
};

TEST_F(CalibrationPointList, ShowsTicksAndResidualsUnderTheirHeadings) {
  struct Case {
    CoordinateDisplayOrder order;
    TextId first;
    int northColumn;
  };
  for (const auto& [order, first, northColumn] : {Case{CoordinateDisplayOrder::NorthEast, TextId{5940}, 3},
                                                  Case{CoordinateDisplayOrder::EastNorth, TextId{5941}, 4},
                                                  Case{CoordinateDisplayOrder::EastNorthByAxis, TextId{5943}, 4},
                                                  Case{CoordinateDisplayOrder::NorthEastByAxis, TextId{5942}, 3}}) {
    // The order is set before the screen is built and outlives it, so the test puts NorthEast back
    // at the end for those that follow.
    SetCoordinateDisplayOrder(order);
    CalibrationListScreen screen(job, calibration);
    CLocalizationListCtrl& list = screen.m_list;
    list.SetShowVertical(true);
    list.SetShowResiduals(true);
    list.SetHorizontalActive(true);
    list.SetVerticalActive(false);
    surveyor.Run(screen, [&] {
      if (order == CoordinateDisplayOrder::NorthEast) surveyor.Picture("calibration_point_list");
      EXPECT_EQ(list.GetColumnHeading(3), LoadResourceString(first));
      const QString yes = LoadResourceString(TextId{4012});
      EXPECT_EQ(Column(list, 0), QStringList({"1", "2", "3", "4"}));
      EXPECT_EQ(Column(list, 1), QStringList({yes, yes, "", ""}));
      EXPECT_EQ(Column(list, 2), QStringList({yes, "", "", yes}));
      EXPECT_EQ(Column(list, northColumn), QStringList({FormatCoordinate(0.012), FormatCoordinate(-0.004), "", ""}));
      // North and east share columns 3 and 4, so 7 less the one column is the other.
      EXPECT_EQ(Column(list, 7 - northColumn),
                QStringList({FormatCoordinate(-0.012), FormatCoordinate(0.004), "", ""}));
      // The vertical calibration is not active: its residuals are not shown, and its ticks do not change.
      EXPECT_EQ(Column(list, 5), QStringList({"---", "", "", "---"}));
      EXPECT_EQ(list.GetHorizontalCount(), 2);
      // The count of vertical ticks stays 2 while that calibration is inactive: pairs 1 and 4 are
      // still ticked, and dashes stand in for their residuals.
      EXPECT_EQ(list.GetVerticalCount(), 2);
      if (order == CoordinateDisplayOrder::NorthEast) {
        surveyor.ExpectMessage(kVerticalInactive);
        surveyor.Press(Qt::Key_V);
        EXPECT_TRUE(list.IsVerticalTicked(0));
      }
      surveyor.Cancel();
    });
  }
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(CalibrationPointList, TicksOnlyPointsThatHaveTheCoordinates) {
  CalibrationListScreen screen(job, calibration);
  CLocalizationListCtrl& list = screen.m_list;
  list.SetShowVertical(true);
  surveyor.Run(screen, [&] {
    // A tap on the tick of a point without a position is refused and changes nothing.
    surveyor.ExpectMessage(kNoHorizontalPosition);
    // The row is selected first, so the tap that follows changes no selection and concerns the
    // tick alone.
    list.SelectItem(3);
    TapCell(list, 3, 1);
    EXPECT_FALSE(list.IsHorizontalTicked(3));
    EXPECT_FALSE(list.IsModified());
    surveyor.ExpectMessage(kNoElevation);
    list.SelectItem(2);
    surveyor.Press(Qt::Key_V);
    EXPECT_FALSE(list.IsVerticalTicked(2));

    // Ticking all leaves out the points that lack what the part needs, and counts as a change.
    surveyor.Press(Qt::Key_A);
    EXPECT_EQ(Column(list, 1), QStringList({"Yes", "Yes", "Yes", ""}));
    EXPECT_EQ(Column(list, 2), QStringList({"Yes", "Yes", "", "Yes"}));
    EXPECT_EQ(list.GetHorizontalCount(), 3);
    EXPECT_EQ(list.GetVerticalCount(), 3);
    EXPECT_TRUE(list.IsModified());
    surveyor.Press(Qt::Key_C);
    EXPECT_EQ(list.GetHorizontalCount(), 0);
    EXPECT_EQ(Column(list, 1), QStringList({"", "", "", ""}));
    // A refill takes the ticks from the calibration again. It has to: everything was cleared just
    // above, yet point 1 must still be ticked horizontally when OK writes the list back at the
    // end.
    list.Refill();
    EXPECT_FALSE(list.IsModified());

    // A row the surveyor taps is told to the screen as a selection; a refill is not.
    EXPECT_EQ(screen.selections, 0);
    TapCell(list, 2, 0);
    EXPECT_EQ(screen.selections, 1);

    // The surveyor drops point 2 horizontally and keeps the rest; OK writes it into the calibration.
    list.SelectItem(1);
    // H turns the selected row's horizontal tick over. Point 2 had it from the calibration, so it
    // is now off.
    surveyor.Press(Qt::Key_H);
    EXPECT_GT(screen.notices, 0);
    surveyor.Ok();
  });
  EXPECT_TRUE(calibration.FindPair("1")->useHorizontal);
  EXPECT_FALSE(calibration.FindPair("2")->useHorizontal);
  EXPECT_TRUE(calibration.FindPair("4")->useVertical);
}

TEST_F(CalibrationPointList, AnEmptyCalibrationGivesAnEmptyList) {
  CHvnLocalizer empty;
  CalibrationListScreen screen(job, empty);
  surveyor.Run(screen, [&] {
    EXPECT_EQ(screen.m_list.GetItemCount(), 0);
    EXPECT_EQ(screen.m_list.GetSelectedItem(), -1);
    // With no row selected, the tick keys have nothing to act on. They bring no message and do not
    // mark the list as changed, and OK can still save it.
    surveyor.Press(Qt::Key_H);
    surveyor.Press(Qt::Key_V);
    EXPECT_FALSE(screen.m_list.IsModified());
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace corvane
