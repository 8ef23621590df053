#include "corvane/curves/ui/parabolic_curve.h"
#include "corvane/curves/ui/straight_grade.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr ControlId kTabs{597};
constexpr ControlId kMap{578};
constexpr ControlId kResults{1187};
constexpr ControlId kSolve{475};

QString ResultText(const test::Surveyor& surveyor) {
  const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kResults));
  QStringList lines;
  for (int row = 0; results && row < results->GetItemCount(); ++row)
    lines << QStringList{results->GetItemText(row, 0), results->GetItemText(row, 1)}.join(' ').trimmed();
  return lines.join('\n');
}

void TakePictures(test::Surveyor& surveyor, const QString& name) {
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    surveyor.Resize(size);
    surveyor.Choose(kTabs, "Input");
    surveyor.Picture(QString("%1_%2").arg(name).arg(size.width()));
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Choose(kTabs, "Map");
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
    surveyor.Picture(QString("%1_map_%2").arg(name).arg(size.width()));
  }
  surveyor.Choose(kTabs, "Input");
}

TEST(StraightGrade, GivesTheEndElevationOrStationAndStepsAlong) {
  constexpr ControlId kElevationGiven{671};
  constexpr ControlId kGrade{608};
  constexpr ControlId kStartElevation{674};
  constexpr ControlId kEndElevation{676};
  constexpr ControlId kEndStation{673};
  constexpr ControlId kInterval{520};
  constexpr ControlId kStepDown{479};
  constexpr TextId kTooFlat{1186};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 10.000")) << ResultText(surveyor).toStdString();
    TakePictures(surveyor, "straight_grade");

    // Stepping down below the start stops at station zero.
    surveyor.Type({kEndStation, kRowEdit}, "5");
    surveyor.Type({kInterval, kRowEdit}, "10");
    surveyor.Click(kStepDown);
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 0.000")) << ResultText(surveyor).toStdString();

    surveyor.Click(kElevationGiven);
    EXPECT_FALSE(surveyor.IsVisible({kEndStation, kRowEdit}));
    surveyor.Type({kGrade, kRowEdit}, "-2");
    surveyor.Type({kStartElevation, kRowEdit}, "50");
    surveyor.Type({kEndElevation, kRowEdit}, "48");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("End station 1+00.000")) << ResultText(surveyor).toStdString();

    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kGrade, kRowEdit}, "0.09");
    surveyor.ExpectMessage(kTooFlat);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunSolutionPage(new CStraightGrade);
}

TEST(ParabolicCurve, ListsTheEndsAndTheHighPointAndSaysWhyItFails) {
  constexpr ControlId kMethod{531};
  constexpr ControlId kLength{685};
  constexpr ControlId kKnownElevation{677};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kKnownElevation, kRowEdit}, "100");
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("PVI 0+50.000\nElevation 102.500")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("PVT 1+00.000\nElevation 97.500"));
    EXPECT_TRUE(lines.contains("High or low point 0+33.333\nElevation 100.833"));
    TakePictures(surveyor, "parabolic_curve");

    surveyor.Type({kLength, kRowEdit}, "0");
    surveyor.ExpectMessage("There is no such curve. The length of the curve must be more than zero.");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());

    surveyor.Choose(kTabs, "Input");
    surveyor.Choose(kMethod, 2);
    EXPECT_FALSE(surveyor.IsVisible({kLength, kRowEdit}));
    surveyor.Cancel();
  });
  RunSolutionPage(new CParabolicCurve);
}

}  // namespace
}  // namespace corvane
