/*
 * Drives the staking of a spiral as a surveyor would, from the menu command through the setup page
 * and the station page to the stored stake, and checks the design location, the record written and
 * the refusals. Each test hands a script to StakeSpiral, and within it GiveSpiral has to come
 * before GiveStation, since each expects its own page in front. The tests share the handover from
 * curve solving and the stake memory of the run, which are reached through global accessors.
 */
#include "corvane/controls/rows/compound_control.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/stakeout/ui/pages/spiral_offset_setup.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kStartPoint{983};
constexpr ControlId kRadius{484};
constexpr ControlId kLength{645};
constexpr ControlId kDirection{523};
constexpr ControlId kTurn{633};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kTurnsRight{641};
constexpr ControlId kSpiralStaking{32862};
constexpr DialogId kSetupPage{1993};
constexpr DialogId kStationPage{1984};
constexpr TextId kRadiusTooSmall{2310};
constexpr TextId kLengthTooSmall{1498};

/// Where a clothoid of length 50 into a curve of radius 100 ends, from its start at S heading due north and turning
/// right: the series x = L - L^5/(40 R^2 L^2) + ... and y = L^2/(6R) - L^4/(336 R^3) + ... to their third terms.
constexpr CLocation kSc{1000 + 4.148102, 1100 + 49.688404};

class SpiralStaking : public StakeWizardTest {
 protected:
  SpiralStaking() {
    job.AddPoint("S", {1000, 1100, 12});
    job.AddPoint("FLAT", {1000, 1100});
    // The last test fills this shared handover, so it is cleared here lest its radius and length
    // preset the setup page of another test.
    GetCurveStakeHandover() = {};
  }

  /// Runs the wizard from its command under the script, which must close it.
  void StakeSpiral(const test::Surveyor::Script& script) { StakeFromTheMenu(kSpiralStaking, kSetupPage, script); }
  // The cast is to a reference and throws std::bad_cast when another window is in front, so call
  // it only while the wizard is there.
  CStakeSpiralAndOffsetWizard& Wizard() const { return dynamic_cast<CStakeSpiralAndOffsetWizard&>(surveyor.Front()); }

  // Leaves by Next without checking that the page changed, so that a test of refused values can
  // use it as well.
  void GiveSpiral(const QString& start, const QString& radius, const QString& length) {
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kStartPoint, kRowEdit}, start);
    // Due north and turning right, as kSc assumes; another direction or turn would move the
    // expected end.
    surveyor.Type({kDirection, kRowEdit}, "0");
    surveyor.Click({kTurn, kTurnsRight});
    surveyor.Type({kRadius, kRowEdit}, radius);
    surveyor.Type({kLength, kRowEdit}, length);
    // Starting at 200, a spiral of length 50 ends at station 250, the one that the tests stake.
    surveyor.Type({kStartStation, kRowEdit}, "200");
    surveyor.Picture("stake_spiral_setup");
    surveyor.Next();
  }

  void GiveStation(const QString& station) {
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, station);
    // No offset keeps the target on the spiral itself.
    surveyor.Type({kOffset, kRowEdit}, "0");
    surveyor.Next();
  }
};

TEST_F(SpiralStaking, TheEndOfTheSpiralIsStakedAtItsStationAndTheStartPointsElevation) {
  StakeSpiral([&] {
    GiveSpiral("S", "100", "50");
    GiveStation("250");
    EXPECT_THAT(Wizard().m_designLocation, IsAt(kSc.WithElevation(12), 1e-3));
    if (!Wizard().SkipsSolutionPage()) surveyor.Next();
    // The rod is 0.3 above the design, so a stored design elevation of 12 cannot have come from
    // the shot.
    KeyInShotTo(kSc.WithElevation(12.3));
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
    EXPECT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 250, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 12, 1e-9);
  EXPECT_TRUE(job.Notes().contains("Spiral and Offset"));
  EXPECT_NEAR(StakeMemoryOfTheRun().stakeLine.spiralLength, 50, 1e-9) << "the length is remembered";
}

TEST_F(SpiralStaking, AStartPointWithoutElevationGivesTargetsWithoutDesignElevation) {
  StakeSpiral([&] {
    // FLAT shares its plan position with S, so the end is still kSc and only the elevation is
    // lacking.
    GiveSpiral("FLAT", "100", "50");
    GiveStation("250");
    EXPECT_THAT(Wizard().m_designLocation, IsAt(kSc, 1e-3));
    EXPECT_FALSE(Wizard().m_designLocation.HasElevation());
    // Back on the setup page a new radius replaces the spiral in place.
    surveyor.Back();
    // One step back may reach the station page or the setup page, depending on whether a page lies
    // between.
    if (surveyor.IsOpen(kStationPage)) surveyor.Back();
    GiveSpiral("S", "200", "50");
    // Two segments would mean that the new spiral was appended to the old one.
    EXPECT_EQ(Wizard().m_line.GetHorizontalSegmentCount(), 1);
    EXPECT_NEAR(Wizard().m_line.GetStartStation(), 200, 1e-9);
    surveyor.Cancel();
  });
}

TEST_F(SpiralStaking, ARadiusOrLengthUnderAMillimetreIsRefused) {
  // Each row spoils one value and keeps the other valid, so the message can only be about the
  // spoilt one: 0.0005 m is half a millimetre.
  for (const auto& [radius, length, message] :
       {std::tuple{"0.0005", "50", kRadiusTooSmall}, std::tuple{"100", "0", kLengthTooSmall}}) {
    StakeSpiral([&] {
      // Announced first, because the message comes up during the Next inside GiveSpiral.
      surveyor.ExpectMessage(message);
      GiveSpiral("S", radius, length);
      EXPECT_TRUE(surveyor.IsOpen(kSetupPage)) << radius << " " << length;
      surveyor.Cancel();
    });
  }
}

TEST_F(SpiralStaking, TheSpiralSolvedLastPresetsRadiusAndLength) {
  CurveStakeHandover& handover = GetCurveStakeHandover();
  // Filled before the wizard opens, as the script reads the rows without typing anything.
  handover.flags = CurveStakeHandover::kSpiral | CurveStakeHandover::kSpiralValues;
  handover.spiralRadius = 300;
  handover.spiralLength = 80;
  StakeSpiral([&] {
    EXPECT_EQ(surveyor.Text({kRadius, kRowEdit}), "300.000 m");
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "80.000 m");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
