#include "corvane/stakeout/ui/slope/point_slope_gps.h"

#include <cmath>
#include <vector>

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/slope/point_slope_store.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr ControlId kDesignPoint{569};
constexpr ControlId kDirection{523};
constexpr ControlId kCutSlope{440};
constexpr ControlId kFillSlope{441};
constexpr ControlId kAccept{606};
constexpr ControlId kSideLabel{1413};
constexpr ControlId kSideSelector{1120};
constexpr ControlId kHorizontalToHinge{913};
constexpr ControlId kCutFillLabel{1331};
constexpr ControlId kCutFill{909};
constexpr ControlId kStore{1373};
constexpr TextId kNoStakedPosition{2505};
constexpr ControlId kOccupy{1175};
constexpr ControlId kPointSlopeStaking{33107};

/// The hinge H lies 10 m west, 2 m south and 3 m below the rover, with the slope running due east from it, 2:1 in cut
/// and 3:1 in fill: under the rover the cut slope lies at H + 5, 2 m above it.
class GnssPointSlopeStaking : public GnssStaking {
 protected:
  GnssPointSlopeStaking() {
    job.AddPoint("H", RoverGrid().Add({-10, -2, -3}));
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }

  /// Runs the command from its tile: the setup page is filled in for the slope from H, and the script works the
  /// wizard from its GNSS page on.
  void StakeTheSlope(const ::test::Surveyor::Script& script, const QString& hinge = "H",
                     const QString& azimuth = "90") {
    CommandTable commands;
    RegisterStakeoutCommands(commands);
    surveyor.Expect(CPointSlopeStakingSetup::kPageId, [&] {
      surveyor.Type(kDesignPoint, hinge);
      surveyor.Type(kDirection, azimuth);
      surveyor.Type(kCutSlope, "2");
      surveyor.Type(kFillSlope, "3");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CPointSlopeStakingGps::kPageId));
      script();
    });
    commands.Run(kPointSlopeStaking);
  }
};

TEST_F(GnssPointSlopeStaking, TheAcceptedPositionIsSolvedForTheCatchPointAndStoredWithTheSlope) {
  const auto wizard = [&]() -> CPointSlopeStakingGpsWizard& {
    return dynamic_cast<CPointSlopeStakingGpsWizard&>(surveyor.Front());
  };
  StakeTheSlope([&] {
    // Nothing is accepted yet: there is no catch point to go on with.
    surveyor.ExpectMessage(kNoStakedPosition);
    surveyor.Next();

    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    EXPECT_EQ(surveyor.Text(kSideLabel), "Cut slope:");
    EXPECT_EQ(surveyor.Text(kHorizontalToHinge), "10.000 m");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kCutFill), "2.000 m");
    surveyor.Picture("point_slope_gps");

    // Fixed to the fill slope, the accepted position is solved again: 10 m out the fill slope lies 10 / 3 below
    // the hinge, 6.333 under the rover.
    surveyor.Click(kSideSelector);
    surveyor.Click(kSideSelector);
    EXPECT_EQ(surveyor.Text(kSideSelector), "Fill");
    EXPECT_EQ(surveyor.Text(kSideLabel), "Fill slope:");
    EXPECT_EQ(surveyor.Text(kHorizontalToHinge), "10.000 m");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut on slope:");
    EXPECT_EQ(surveyor.Text(kCutFill), "6.333 m");

    surveyor.Next();
    ASSERT_EQ(wizard().GetCurrentPageId(), CPointSlopeStakingStore::kPageId);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPointSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
}

// A hinge 12,341 km south and 4,497 km west of the rover in a US survey feet job, the slope running due north from it:
// the rover stands 4,497,288.647 m = 14,754,854.503 usft right of the line and 12,341,275.263 m = 40,489,667.259 usft
// out along it, atan(4,497,288.647 / 12,341,275.263) = 20.0223 degrees off the line. Every distance reads whole, with
// its unit, on one line on the smallest screen as on the usual one.
TEST_F(GnssPointSlopeStaking, AFarRodReadsItsOffsetFromTheLineWithItsUnitOnOneLine) {
  constexpr ControlId kVerticalToHinge{1323};
  constexpr ControlId kLineOffset{1324};
  constexpr ControlId kSideOfLine{1577};
  constexpr ControlId kLineAngle{1327};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  job.AddPoint("FAR", RoverGrid().Add({-4'497'288.647, -12'341'275.263, -3}));
  StakeTheSlope(
      [&] {
        surveyor.ExpectMessage(kNoStakedPosition);
        surveyor.Next();
        ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
        surveyor.Click(kAccept);
        EXPECT_EQ(surveyor.Text(kSideOfLine), "Right of line");
        EXPECT_EQ(surveyor.Text(kLineOffset), "14,754,854.503 usft");
        EXPECT_EQ(surveyor.Text(kHorizontalToHinge), "40,489,667.259 usft");
        EXPECT_EQ(surveyor.Text(kVerticalToHinge), "9.843 usft");
        // The 2:1 cut slope lies 12,341,275.263 / 2 above the hinge out there, 6,170,634.632 m over the rover.
        EXPECT_EQ(surveyor.Text(kCutFill), "20,244,823.787 usft");
        EXPECT_EQ(surveyor.Text(kLineAngle), "20°01'20\"");
        // The distance to the hinge shares its row with a label that wraps on the smallest screen; that no value is cut
        // is checked over the whole page.
        ExpectValuesOnOneLineAtEverySize(surveyor, {kCutFill, kVerticalToHinge, kLineOffset}, "point_slope_gps_far");
        surveyor.Cancel();
      },
      "FAR", "0");
}

// When the fix is lost the section no longer shows the rod where it last stood: the rod's symbol goes back to the
// accepted rod, 10 m out, whose solution stays.
TEST_F(GnssPointSlopeStaking, WithoutAFixTheSectionDropsTheLiveRod) {
  constexpr ControlId kSectionMap{1335};
  constexpr IconId kRod{20688};
  const auto rodsOut = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSectionMap));
    EXPECT_NE(map, nullptr);
    std::vector<double> out;
    for (const auto& shown : map->GetPreviewItems().locations) {
      if (shown->m_icon == kRod) out.push_back(std::round(shown->m_location.x));
    }
    return out;
  };
  StakeTheSlope([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    ASSERT_EQ(surveyor.Text(kCutFill), "2.000 m");
    PlaceRoverAt(RoverGrid().Add({1, 0, 0}));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return rodsOut() == std::vector<double>{11}; }));
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsEnabled(kAccept); }));
    EXPECT_EQ(rodsOut(), std::vector<double>{10});
    EXPECT_EQ(surveyor.Text(kCutFill), "2.000 m");
    surveyor.Cancel();
  });
}

TEST_F(GnssPointSlopeStaking, AnOccupationIsNotProposedUnderABasesName) {
  // After the quick start stored the base, the next free name after it is another base's name; the numbering starts
  // again after 1, as GNSS collection does.
  StoreQuickStartBase();
  rover->m_surveys = true;
  QString proposed;
  StakeTheSlope([&] {
    proposed = ProposedStakePointName([&] { surveyor.Click(kOccupy); });
    surveyor.Cancel();
  });
  EXPECT_EQ(proposed, "2");
}

// A catch point occupied under one name and stored under another: kept under the occupation's name when the
// surveyor agrees, else under the name typed, with a note of the occupation's name.
TEST_F(GnssPointSlopeStaking, ACatchPointOccupiedUnderOneNameIsStoredUnderItOrNotedUnderTheOther) {
  constexpr DialogId kOccupation{1932};
  constexpr DialogId kStakePointPrompt{2030};
  constexpr ControlId kPromptedName{538};
  constexpr ControlId kAcceptOccupation{807};
  constexpr ControlId kPointName{1371};
  constexpr TextId kStoreUnderOccupiedName{2089};
  struct Case {
    DialogResult answer;
    QString occupied;
    QString typed;
    bool keepsOccupiedName;
  };
  const Case cases[] = {{DialogResult::Yes, "OCC1", "CP1", true}, {DialogResult::No, "OCC2", "CP2", false}};
  rover->m_surveys = true;
  std::size_t staked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occupied.toStdString());
    StakeTheSlope([&] {
      surveyor.Expect(kStakePointPrompt, [&] {
        surveyor.Type(kPromptedName, c.occupied);
        surveyor.Ok();
      });
      surveyor.Expect(kOccupation, [&] {
        ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAcceptOccupation); }));
        surveyor.Click(kAcceptOccupation);
      });
      surveyor.Click(kOccupy);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CPointSlopeStakingStore::kPageId));
      EXPECT_EQ(surveyor.Text(kPointName), c.occupied) << "the occupation's name is proposed";
      surveyor.Type(kPointName, c.typed);
      surveyor.ExpectMessage(FormatResourceToString(kStoreUnderOccupiedName, c.occupied, c.typed), c.answer);
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPointSlopeStake>().size(), ++staked);
    const QString& stored = c.keepsOccupiedName ? c.occupied : c.typed;
    const QString& other = c.keepsOccupiedName ? c.typed : c.occupied;
    EXPECT_NE(job.GetPointDatabase().FindPointByName(stored), nullptr);
    EXPECT_EQ(job.GetPointDatabase().FindPointByName(other), nullptr);
    QStringList notes;
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) notes << note->m_text;
    const QString occupiedNote = QString("The staked point %1 was occupied as %2.").arg(c.typed, c.occupied);
    EXPECT_EQ(notes.contains(occupiedNote), !c.keepsOccupiedName) << notes.join(" | ").toStdString();
  }
}

// The store button keeps the rover's position as a point of the job under the name and description the surveyor
// gives; the staking goes on. A point that the job cannot take is said so.
TEST_F(GnssPointSlopeStaking, TheRoversPositionIsStoredAsAPointAndARefusalIsSaidSo) {
  constexpr ControlId kStorePosition{607};
  constexpr DialogId kPointPrompt{2030};
  constexpr ControlId kPromptedName{538};
  constexpr TextId kPointNotStored{8931};
  QString stored;
  StakeTheSlope([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptedName, "TOE1");
      surveyor.Ok();
    });
    surveyor.Click(kStorePosition);
    EXPECT_TRUE(surveyor.IsOpen(CPointSlopeStakingGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    {
      const ::test::FullDisk disk(0);
      surveyor.Expect(kPointPrompt, [&] {
        surveyor.Type(kPromptedName, "TOE2");
        surveyor.Ok();
      });
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStorePosition);
    }
    EXPECT_TRUE(surveyor.IsOpen(CPointSlopeStakingGps::kPageId));
    surveyor.Cancel();
  });
  const CPointRecord* point = job.GetPointDatabase().FindPointByName("TOE1");
  ASSERT_NE(point, nullptr);
  EXPECT_THAT(point->GetGridLocation(), IsAt(RoverGrid(), 1e-3));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("TOE2"), nullptr);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// After the catch point is stored, Continue stakes the reference point beyond it on the GNSS stake page, which comes
// back to the store page once the reference stake is stored.
TEST_F(GnssPointSlopeStaking, AReferenceStakeIsStakedOnTheGnssStakePageAndReturnsToTheStorePage) {
  constexpr ControlId kReferenceOffset{1372};
  constexpr ControlId kReference{475};
  constexpr ControlId kStakeStore{478};
  constexpr DialogId kStakingScreen{2016};
  constexpr DialogId kStakedPointPrompt{2030};
  const CLocation rover = RoverGrid();
  const auto wizard = [&]() -> CPointSlopeStakingGpsWizard& {
    return dynamic_cast<CPointSlopeStakingGpsWizard&>(surveyor.Front());
  };
  StakeTheSlope([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    surveyor.Next();
    ASSERT_EQ(wizard().GetCurrentPageId(), CPointSlopeStakingStore::kPageId);
    surveyor.Click(kStore);
    // 2 m beyond the stored catch point along the slope, due east, at its elevation.
    surveyor.Type(kReferenceOffset, "2");
    surveyor.Expect(kStakingScreen, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
    surveyor.Click(kReference);
    ASSERT_EQ(wizard().GetCurrentPageId(), CStakeGunGps::kPageId) << "a receiver needs no solution page";
    EXPECT_THAT(wizard().m_designLocation, IsAt(rover.Add({2, 0, 0}), 0.001));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStakeStore);
    EXPECT_EQ(wizard().GetCurrentPageId(), CPointSlopeStakingStore::kPageId) << "back to store the next one";
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPointSlopeStake>();
  ASSERT_EQ(stakes.size(), 2u);
  const CSurveyFileRecordStakeoutPointSlopeStake& reference = *stakes.back();
  EXPECT_NEAR(reference.m_ReferenceOffset, 2, 0.001);
  EXPECT_NEAR(reference.m_ReferenceDesignEast, rover.x + 2, 0.001);
  EXPECT_NEAR(reference.m_ReferenceDesignNorth, rover.y, 0.001);
  EXPECT_NEAR(reference.m_ReferenceDeltaEast, 2, 0.001) << "the rover stayed on the catch point";
}

}  // namespace
}  // namespace corvane
