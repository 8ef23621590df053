#include "corvane/core/geometry_matchers.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

constexpr ControlId kPi{592};
constexpr ControlId kTowardsPt{594};
constexpr ControlId kTowardsPc{593};
constexpr ControlId kPt{599};
constexpr TextId kSameTangents{3229};

TEST(KnownPIandTangents, StoresThePtWhereTheSquareTangentsPutIt) {
  StationJob job;
  job.AddPoint("PI", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPi, kRowEdit}, "PI");
    surveyor.Type({kTowardsPc, kRowEdit}, "0");   // due north
    surveyor.Type({kTowardsPt, kRowEdit}, "90");  // due east
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "PT1");
    surveyor.Click(kSolve);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Choose(kTabs, "Input");
      surveyor.Picture(QString("known_pi_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    EXPECT_FALSE(surveyor.IsChecked({kPt, kRowCheckBox})) << "the row moved on";

    surveyor.Type({kTowardsPt, kRowEdit}, "0");
    surveyor.ExpectMessage(kSameTangents);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kKnownPiCommand);

  const CPointRecord* pt = job.GetPointDatabase().FindPointByName("PT1");
  ASSERT_TRUE(pt);
  EXPECT_THAT(pt->GetGridLocation(), LiesAt(1100, 2000));
  EXPECT_EQ(pt->GetGridLocation().z, 50);
  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_TRUE(handover.pcName.isEmpty());
  EXPECT_FALSE(handover.turnsRight);
  EXPECT_NEAR(handover.backTangent, 3 * kHalfPi, 1e-9);
}

// Tangents at right angles and a tangent length of 100 give a quarter circle of radius 100; whichever way the curve
// turns, the three points stored lie where the square puts them, with the PI's elevation, and the traverse starts at
// the PI that the first row names.
TEST(KnownPIandTangents, ByItsTangentLengthStoresAllThreePointsForEitherTurn) {
  constexpr ControlId kPart{595};
  constexpr ControlId kPc{596};
  constexpr ControlId kRadiusPoint{551};
  constexpr ControlId kTraverse{454};
  constexpr ControlId kTraverseStart{631};
  struct Case {
    const char* towardsPc;
    const char* towardsPt;
    CLocation pc;
    CLocation pt;
    bool turnsRight;
    double backTangent;
  };
  // Directions are azimuths; the PI at (1000, 2000). Travelling south from (1000, 2100) to end due east of the PI
  // turns left; travelling west from (1100, 2000) to end due north of it turns right.
  const Case cases[]{{"0", "90", {1000, 2100}, {1100, 2000}, false, 3 * kHalfPi},
                     {"90", "0", {1100, 2000}, {1000, 2100}, true, 2 * kHalfPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.towardsPc);
    StationJob job;
    job.AddPoint("PI", {1000, 2000, 50});
    job.AddPoint("PI2", {1000, 2000, 50});
    test::Surveyor surveyor;
    surveyor.Expect(kSolutionDialog, [&] {
      const auto& part = dynamic_cast<const CCompoundArc1Control&>(*surveyor.Find(kPart));
      for (int click = 0; click < 6 && part.GetValueKind() != ScrollItemType::Tangent; ++click)
        surveyor.Click({kPart, kRowOptionButton});
      ASSERT_EQ(part.GetValueKind(), ScrollItemType::Tangent);
      surveyor.Type({kPi, kRowEdit}, "PI");
      surveyor.Type({kTowardsPc, kRowEdit}, c.towardsPc);
      surveyor.Type({kTowardsPt, kRowEdit}, c.towardsPt);
      surveyor.Type({kPart, kRowEdit}, "100");
      for (const auto& [row, name] : {std::pair{kPc, "PC"}, std::pair{kRadiusPoint, "RP"}, std::pair{kPt, "PT"}}) {
        surveyor.Check({row, kRowCheckBox});
        surveyor.Type({row, kRowEdit}, name);
      }
      surveyor.Click(kSolve);
      const CurveStakeHandover& handover = GetCurveStakeHandover();
      EXPECT_EQ(handover.pcName, "PC");
      EXPECT_EQ(handover.turnsRight, c.turnsRight);
      EXPECT_NEAR(handover.backTangent, c.backTangent, 1e-9);
      EXPECT_NEAR(handover.curve.radius, 100, 1e-9);
      EXPECT_NEAR(handover.curve.delta, kHalfPi, 1e-9);
      surveyor.Choose(kTabs, "Input");
      // The PI named when Traverse is pressed, not the one of the last solve.
      surveyor.Type({kPi, kRowEdit}, "PI2");
      surveyor.Expect(kSolutionDialog, [&] {
        EXPECT_EQ(surveyor.Text({kTraverseStart, kRowEdit}), "PI2");
        surveyor.Cancel();
      });
      surveyor.Click(kTraverse);
      surveyor.Cancel();
    });
    RunCurveCommand(kKnownPiCommand);

    const CPointDatabase& points = job.GetPointDatabase();
    const CPointRecord* pc = points.FindPointByName("PC");
    const CPointRecord* rp = points.FindPointByName("RP");
    const CPointRecord* pt = points.FindPointByName("PT");
    ASSERT_TRUE(pc && rp && pt);
    EXPECT_THAT(pc->GetGridLocation(), LiesAt(c.pc.x, c.pc.y));
    EXPECT_THAT(rp->GetGridLocation(), LiesAt(1100, 2100));
    EXPECT_THAT(pt->GetGridLocation(), LiesAt(c.pt.x, c.pt.y));
    for (const CPointRecord* point : {pc, rp, pt}) EXPECT_EQ(point->GetGridLocation().z, 50);
    EXPECT_EQ(pc->GetDescription(), LoadResourceString(TextId{2599}));
    EXPECT_EQ(rp->GetDescription(), LoadResourceString(TextId{1664}));
  }
}

// Tangents a second or two apart, which the check of one tangent lets through, meet so far off that the curve has no
// tangent length to put its PC and PT by: no curve, and nothing is stored, where the PT went some 1e27 m away.
TEST(KnownPIandTangents, TangentsASecondApartMakeNoCurveAndStoreNothing) {
  constexpr TextId kNoCurve{1331};
  StationJob job;
  job.AddPoint("PI", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPi, kRowEdit}, "PI");
    surveyor.Type({kTowardsPc, kRowEdit}, "10");
    surveyor.Type({kTowardsPt, kRowEdit}, "10.00015");  // 1.5" on
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "PT1");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    EXPECT_FALSE(surveyor.IsEnabled(ControlId{3890})) << "nothing to stake";
    surveyor.Cancel();
  });
  RunCurveCommand(kKnownPiCommand);
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("PT1"));
}

}  // namespace
}  // namespace corvane
