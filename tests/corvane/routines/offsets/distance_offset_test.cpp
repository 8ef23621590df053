/*
 * Tests the routine that stores a point at keyed distances from a measured target: to the right or
 * left, in or out along the sight, and up or down. The offsets are typed first, then the target is
 * sighted and the measure button clicked, which stores the point under the name given to
 * RunRoutine. The tests check where the point lies, that tiny offsets are refused, and how an
 * offset is scaled from ground to grid.
 */
#include "corvane/routines/ui/offsets/distance_offset.h"

#include <gtest/gtest.h>

#include "corvane/coordsys/job_projection.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kDistanceOffsetCommand{32832};
constexpr ControlId kMeasure{606};
constexpr ControlId kRightLeft{453};
constexpr ControlId kLeftSide{640};
constexpr ControlId kInOut{668};
constexpr ControlId kUpDown{464};
constexpr TextId kNoOffset{3022};

/// A target 50 m from the station, at an azimuth whose sine and cosine are 0.6 and 0.8.
class DistanceOffset : public RoutineFixture {
 protected:
  DistanceOffset() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }
  ~DistanceOffset() override { GetSettings().m_surveying = m_surveying; }

  /// Keys the offsets in, shoots the target and stores the point.
  void MeasureWith(const QString& name, const QString& rightLeft, const QString& inOut, const QString& upDown) {
    surveyor.Expect(kSolutionDialog, [&] {
      // A left offset is a length with the row's left side chosen.
      surveyor.Type(kRightLeft, rightLeft.startsWith(u'-') ? rightLeft.mid(1) : rightLeft);
      if (rightLeft.startsWith(u'-')) surveyor.Check({kRightLeft, kLeftSide});
      surveyor.Type(kInOut, inOut);
      surveyor.Type(kUpDown, upDown);
      Sight(target);
      surveyor.Click(kMeasure);
      surveyor.Picture("distance_offset");
      surveyor.Cancel();
    });
    RunRoutine(kDistanceOffsetCommand, name);
  }

  // Taken before the constructor switches the prompts off, and written back by the destructor.
  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation target{5030, 5040, 101};
};

TEST_F(DistanceOffset, ThePointLiesAtTheOffsetsFromTheTarget) {
  struct Case {
    const char* rightLeft;
    const char* inOut;
    const char* upDown;
    bool fromRod;
    CLocation point;
  };
  // Along the sight is (0.6, 0.8), to the right of it (0.8, -0.6).
  int name = 10;
  // 2.5 m out is 2.5 * (0.6, 0.8) = (1.5, 2). 1 m left is (-0.8, 0.6) as seen from the instrument;
  // operated from the rod, the surveyor faces the other way, and the same entry gives (0.8, -0.6).
  for (const Case& c :
       {Case{"0", "2.5", "0", false, {5031.5, 5042, 101}}, Case{"-1", "0", "0", false, {5029.2, 5040.6, 101}},
        Case{"-1", "0", "0", true, {5030.8, 5039.4, 101}}, Case{"0", "0", "1.2", false, {5030, 5040, 102.2}}}) {
    SCOPED_TRACE(testing::Message() << c.rightLeft << " " << c.inOut << " " << c.upDown << " " << c.fromRod);
    // Set on every pass, so that the last case doesn't inherit the rod from the one before it.
    instrument.SetCaps(InstCaps::OperatedFromRod, c.fromRod);
    // Counted up first, so the points are called 11 to 14 and each case stores its own.
    MeasureWith(QString::number(++name), c.rightLeft, c.inOut, c.upDown);
    EXPECT_THAT(job.Point(QString::number(name)).GetGridLocation(), IsAt(c.point));
  }
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordConventionalOffsetDist>().size(), 4u);
}

TEST_F(DistanceOffset, OffsetsBelowAMillimetreAreRefused) {
  surveyor.Expect(kSolutionDialog, [&] {
    // All three are 0.9 mm, so no single row reaches a millimetre. No target is sighted, because
    // the refusal comes in place of a measurement.
    for (const ControlId row : {kRightLeft, kInOut, kUpDown}) surveyor.Type(row, "0.0009");
    surveyor.ExpectMessage(kNoOffset);
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kDistanceOffsetCommand, "3");
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(DistanceOffset, AnOffsetScaledFromGroundToGridIsReducedFromTheStationsHeight) {
  // The fixed scale of 1 changes nothing by itself, which leaves the reduction for height as the
  // only effect on the offset.
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  constexpr double kRadius = 6372000.0;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kInOut, "100");
    // The menu opens from the click on the row's button, so the entry to choose has to be set
    // beforehand.
    surveyor.ExpectMenu(ControlId{32893});
    surveyor.Click({kInOut, ControlId{473}});
    // 100 * 6372000 / 6372100 is about 99.9984, shown as 99.998 m. Reduced from a height of 0 it
    // would stay 100.000 m, so three decimals are enough to tell the two apart.
    EXPECT_EQ(surveyor.Text(kInOut), QString::number(100 * kRadius / (kRadius + 100), 'f', 3) + " m")
        << "at the station's elevation of 100 m, not at the project's sea level";
    surveyor.Cancel();
  });
  RunRoutine(kDistanceOffsetCommand, "3");
}

}  // namespace
}  // namespace corvane
