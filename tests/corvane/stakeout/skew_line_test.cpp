#include "corvane/stakeout/pages/skew_line.h"

#include <numbers>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/stakeout/ui/pages/skew_line_setup.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr double kRightAngle = std::numbers::pi / 2;

CPolyRecord NorthLine(double length) {
  CPolyRecord line(PolyKind::Alignment, PolyStorage::Temporary);
  line.AppendLocation({1010, 1020});
  line.AppendLocation({1010, 1020 + length});
  return line;
}

TEST(SkewLine, TurnsClockwiseFromTheBaseLineAndIsAsLongEachWayAsItsSegment) {
  const CPolyRecord base = NorthLine(40);
  const std::optional<SkewLine> across = ComputeSkewLine(base, 30, kRightAngle);
  ASSERT_TRUE(across);
  EXPECT_THAT(across->crossing, IsAt({1010, 1050}));
  EXPECT_THAT(across->first, IsAt({970, 1050}, 1e-9)) << "west";
  EXPECT_THAT(across->second, IsAt({1050, 1050}, 1e-9)) << "east";
  const std::optional<SkewLine> along = ComputeSkewLine(base, 30, 0);
  ASSERT_TRUE(along);
  EXPECT_THAT(along->second, IsAt({1010, 1090}, 1e-9));

  // The end station lies on no segment: the half-length is 10 and the direction comes from just before it.
  const std::optional<SkewLine> atEnd = ComputeSkewLine(base, 40, kRightAngle);
  ASSERT_TRUE(atEnd);
  EXPECT_DOUBLE_EQ(atEnd->halfLength, 10);
  EXPECT_THAT(atEnd->second, IsAt({1020, 1060}, 1e-9));
  EXPECT_FALSE(ComputeSkewLine(base, 45, kRightAngle)) << "beyond the base line";

  CPolyRecord record(PolyKind::Alignment, PolyStorage::Temporary);
  StoreSkewLine(*across, record);
  EXPECT_DOUBLE_EQ(record.GetStartStation(), -40);
  const std::optional<StationPoint> crossing = record.LocationAtStation(0);
  ASSERT_TRUE(crossing);
  EXPECT_THAT(crossing->location, IsAt({1010, 1050}, 1e-9)) << "station 0 at the crossing";
}

class SkewLineStaking : public StakeWizardTest {
 protected:
  SkewLineStaking() {
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
  }

  /// Stores the line "Kerb" from A to B in the job, as the line that the wizard offers first.
  void SaveKerb() {
    ASSERT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
    kerb.SetName("Kerb");
    ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
    RememberedLine().ShareData(kerb);
  }

  /// From the wizard's first page, a skew line across the line offered, 30 m from its start and square to it, up to the
  /// station page.
  void CrossTheOfferedLineSquare() {
    constexpr ControlId kCrossing{511};
    constexpr ControlId kSkewAngle{3928};
    constexpr DialogId kDefinePage{21342};
    constexpr DialogId kStationPage{1984};
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kDefinePage));
    surveyor.Type({kCrossing, kRowEdit}, "30");
    surveyor.Type({kSkewAngle, kRowEdit}, "90");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
  }

  static constexpr ControlId kSkewLine{33104};
  CPolyRecord kerb{PolyKind::Polyline};
};

TEST_F(SkewLineStaking, StationsAlongTheSkewLineAreStakedAndTheBaseLineComesBack) {
  constexpr ControlId kMethod{1118};
  constexpr ControlId kStartPoint{983};
  constexpr ControlId kSecondPoint{348};
  constexpr ControlId kSecondPointEdit{538};
  constexpr ControlId kStartStation{555};
  constexpr ControlId kCrossing{511};
  constexpr ControlId kSkewAngle{3928};
  constexpr ControlId kStation{511};
  constexpr ControlId kVertical{669};
  constexpr ControlId kMeasure{606};
  constexpr ControlId kStore{478};
  constexpr ControlId kLeftRight{906};
  constexpr ControlId kInOut{611};
  constexpr DialogId kDefinePage{21342};
  constexpr DialogId kStationPage{1984};
  const auto wizard = [&]() -> CStakeSkewLineWizard& { return dynamic_cast<CStakeSkewLineWizard&>(surveyor.Front()); };
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    surveyor.Click(kMethod);
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "B");
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kDefinePage));
    surveyor.Type({kCrossing, kRowEdit}, "30");
    surveyor.Type({kSkewAngle, kRowEdit}, "90");
    surveyor.Press(Qt::Key_Tab);
    const auto* preview = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&]() -> bool { return preview->IsUpToDate(); }));
    EXPECT_THAT(GetSkewLineMemory().skewLine.GetEndLocation(), IsAt({1110, 1050, 10}, 1e-6)) << "east, 100 m out";
    surveyor.Picture("skew_line_define");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+00.000") << "at the crossing";
    EXPECT_FALSE(surveyor.IsVisible(kVertical));
    surveyor.Type({kStation, kRowEdit}, "5");
    surveyor.Next();
    EXPECT_THAT(wizard().m_designLocation, IsAt({1015, 1050, 10}, 1e-6));
    surveyor.Next();
    // Straight at the design point from the station at 1000, 1000: nothing to move.
    KeyInShotTo({1015, 1050, 10});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kInOut), "0.000 m");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.000 m");
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+05.000") << "the station just staked";
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kDefinePage));
    EXPECT_THAT(wizard().m_line.GetEndLocation(), IsAt({1010, 1120, 10})) << "the base line again";
    surveyor.Cancel();
  });
  EXPECT_TRUE(GetSkewLineMemory().savedBaseLine.IsEmpty());
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), 1u);
}

TEST_F(SkewLineStaking, TheAngleIsMarkedOnlyWhenTheSkewLineLeavesTheBaseLine) {
  constexpr ControlId kMethod{1118};
  constexpr ControlId kStartPoint{983};
  constexpr ControlId kSecondPoint{348};
  constexpr ControlId kSecondPointEdit{538};
  constexpr ControlId kSkewAngle{3928};
  constexpr DialogId kDefinePage{21342};
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    surveyor.Click(kMethod);
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "B");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kDefinePage));
    const auto* preview = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(preview, nullptr);
    // The base line is one set, and the angle mark, an arc between it and the skew line, the other.
    for (const auto& [angle, sets] : {std::pair{"90", 2u}, {"0", 1u}, {"180", 2u}}) {
      surveyor.Type({kSkewAngle, kRowEdit}, angle);
      surveyor.Press(Qt::Key_Tab);
      EXPECT_EQ(preview->GetPreviewItems().sets.size(), sets) << angle;
    }
    surveyor.Cancel();
  });
}

// On a line of the job the stake names that line, at the station and offset along the skew line that the surveyor
// staked by; the notes before it say where the skew line crosses, and the design position is the staked place.
TEST_F(SkewLineStaking, AStakeAcrossALineOfTheJobKeepsItsPlaceAndItsSkewLineInTheReopenedJob) {
  constexpr ControlId kStation{511};
  constexpr ControlId kMeasure{606};
  constexpr ControlId kStore{478};
  constexpr DialogId kStationPage{1984};
  constexpr TextId kBaseLineNote{6196};
  ASSERT_NO_FATAL_FAILURE(SaveKerb());
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    ASSERT_NO_FATAL_FAILURE(CrossTheOfferedLineSquare());
    surveyor.Type({kStation, kRowEdit}, "5");
    surveyor.Next();
    surveyor.Next();
    KeyInShotTo({1015, 1050, 10});
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
  const CDbId kerbId = kerb.GetRecordDbId();
  job.Reopen();

  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  const CSurveyFileRecordStakeoutLine& stake = *stakes.front();
  EXPECT_EQ(stake.m_DesignLineId, kerbId);
  EXPECT_NEAR(stake.m_DesignEasting, 1015, 1e-6) << "5 m east of the crossing, not Kerb's own station 5";
  EXPECT_NEAR(stake.m_DesignNorthing, 1050, 1e-6);
  EXPECT_NEAR(stake.m_DesignStation, 5, 1e-6);
  EXPECT_NEAR(stake.m_DesignOffset, 0, 1e-6);
  EXPECT_NEAR(stake.m_AsStakedStation, 5, 1e-3);
  EXPECT_THAT(job.Notes(), testing::Contains(FormatResourceStringValue(kBaseLineNote, "Kerb")));
}

// Staking across a line of the job leaves the job as the owner of the memory's base line. Every test starts as a new
// program would, with a job of its own: the memory starts again with it, or the next skew line staked would tell a
// job that has closed of its base line.
TEST_F(SkewLineStaking, AStartOfTheRunFindsNoBaseLineOfTheJobStakedBefore) {
  ASSERT_NO_FATAL_FAILURE(SaveKerb());
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    ASSERT_NO_FATAL_FAILURE(CrossTheOfferedLineSquare());
    EXPECT_EQ(GetSkewLineMemory().savedBaseLine.GetOwnerDocument(), &job);
    surveyor.Cancel();
  });
  framework::ForgetRunMemory();
  const SkewLineMemory& fresh = GetSkewLineMemory();
  EXPECT_FALSE(fresh.valid);
  EXPECT_EQ(fresh.skewAngle, 0);
  EXPECT_TRUE(fresh.savedBaseLine.IsEmpty());
  EXPECT_EQ(fresh.savedBaseLine.GetOwnerDocument(), nullptr);
  EXPECT_TRUE(fresh.savedBaseLine.IsTemporaryRecord());
  EXPECT_TRUE(fresh.skewLine.IsEmpty());
}

}  // namespace
}  // namespace corvane
