/*
 * Drives the point slope staking wizard through scripted page input against a job that holds the
 * hinge H, then checks the labels shown and the records stored. A test hands its script to the
 * fixture, which opens the wizard; the script fills in the setup page, usually measures one or
 * more rods, and has to end by closing the window. Messages and dialogs are announced with an
 * Expect call before the click that raises them. Checks on the job's records follow the script,
 * when the wizard has closed.
 */
#include <algorithm>

#include "../shot_prompt_screens.h"
#include "../stake_wizard_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/slope/point_slope_gun.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"
#include "support/program/level_run_records.h"

namespace corvane {
namespace {

constexpr ControlId kDesignPoint{569};
constexpr ControlId kDirection{523};
constexpr ControlId kCutSlope{440};
constexpr ControlId kFillSlope{441};
constexpr ControlId kMeasure{606};
constexpr ControlId kSideSelector{1120};
constexpr ControlId kSideLabel{1413};
constexpr ControlId kSlope{1333};
constexpr ControlId kHorizontalToHinge{913};
constexpr ControlId kVerticalToHinge{1323};
constexpr ControlId kAboveBelow{1575};
constexpr ControlId kMoveLabel{2845};
constexpr ControlId kMove{2846};
constexpr ControlId kCutFillLabel{1331};
constexpr ControlId kCutFill{909};
constexpr ControlId kObserved{1325};
constexpr ControlId kLineOffset{1324};
constexpr ControlId kSideOfLine{1577};
constexpr ControlId kElevation{911};
constexpr ControlId kStore{1373};
constexpr ControlId kResults{1187};
constexpr ControlId kReferenceOffset{1372};
constexpr ControlId kReference{475};
constexpr ControlId kStakeStore{478};
constexpr DialogId kResultsLayout{20573};
constexpr TextId kNoStakedPosition{2505};
constexpr TextId kNextAfterStore{2090};

/// The hinge H at 1000, 1020, 10, north of the station, with the slope running due east from it, 2:1 in cut and
/// 3:1 in fill: the cut slope is at 10 + x / 2 and the fill slope at 10 - x / 3, x metres east of H.
class PointSlopeStaking : public StakeWizardTest {
 protected:
  // The hinge goes in before a test body runs, so a script can name it on the setup page straight
  // away.
  PointSlopeStaking() { job.AddPoint("H", {1000, 1020, 10}); }

  // Needs the setup page in front, and ends on the gun page if the entries are accepted. The
  // direction is typed as an azimuth, clockwise from north, but the wizard holds it as an angle
  // counterclockwise from east, so the typed 90 becomes 0.
  void SetUpEastFromHinge() {
    surveyor.Type(kDesignPoint, "H");
    surveyor.Type(kDirection, "90");
    surveyor.Type(kCutSlope, "2");
    surveyor.Type(kFillSlope, "3");
    surveyor.Picture("point_slope_setup");
    surveyor.Next();
  }

  // The shot has to be keyed in before the click, which then measures it. The rod comes back
  // through a rounded shot, which is why measured positions and elevations are compared within
  // 0.001 rather than exactly.
  void Measure(const CLocation& rod) {
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
  }

  /// Runs the wizard from its command under the script, which must close it.
  void StakePointSlope(const test::Surveyor::Script& script) {
    constexpr ControlId kPointSlopeStaking{33107};
    StakeFromTheMenu(kPointSlopeStaking, CPointSlopeStakingSetup::kPageId, script);
  }
  // The cast to a reference throws when another kind of window is in front, so call this only
  // while the wizard itself is the front window, not from inside a dialog's script.
  CPointSlopeStakingGunWizard& Wizard() const { return dynamic_cast<CPointSlopeStakingGunWizard&>(surveyor.Front()); }
};

TEST_F(PointSlopeStaking, GuidesTheRodToTheCatchPointAndStoresItWithTheSlopesValues) {
  StakePointSlope([&] {
    SetUpEastFromHinge();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingGun::kPageId);
    EXPECT_NEAR(Wizard().m_values.m_slopeDirection, 0, 1e-9) << "azimuth 90 is grid east";
    // With no rod measured there is nothing to store, so Next on the gun page is answered by this
    // message.
    surveyor.ExpectMessage(kNoStakedPosition);
    surveyor.Next();

    // 10 m east and 2 m north of H, 3 m up: the cut slope applies, and lies at 15 there, 2 m above the ground.
    Measure({1010, 1022, 13});
    EXPECT_EQ(surveyor.Text(kSideLabel), "Cut slope:");
    EXPECT_EQ(surveyor.Text(kSlope), "2.000");
    EXPECT_EQ(surveyor.Text(kHorizontalToHinge), "10.000 m");
    EXPECT_EQ(surveyor.Text(kVerticalToHinge), "3.000 m");
    // The two labels compare the rod with different things. It stands 3 m above the hinge, hence a
    // cut to the hinge, but at 13 it is below the slope's 15, hence a fill on the slope.
    EXPECT_EQ(surveyor.Text(kAboveBelow), "Cut to hinge:");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kCutFill), "2.000 m");
    // Horizontal over vertical from the hinge to the rod: 10 / 3.
    EXPECT_EQ(surveyor.Text(kObserved), "3.333");
    EXPECT_EQ(surveyor.Text(kMoveLabel), "Move out:");
    EXPECT_EQ(surveyor.Text(kMove), "---") << "one rod gives no ground line";
    EXPECT_EQ(surveyor.Text(kLineOffset), "2.000 m");
    // Facing east along the section, 2 m north is to the left.
    EXPECT_EQ(surveyor.Text(kSideOfLine), "Left of line");
    EXPECT_EQ(surveyor.Text(kElevation), "13.000");

    // 14 m east, 1 m south, 4 m up. The ground through the first rod, 10.5 + x / 4, meets the cut slope 2 m out,
    // 12 m in from the rod; the slope lies at 17 there, 3 m above the ground.
    Measure({1014, 1019, 14});
    EXPECT_EQ(surveyor.Text(kMoveLabel), "Move in:");
    EXPECT_EQ(surveyor.Text(kMove), "12.000 m");
    EXPECT_EQ(surveyor.Text(kCutFill), "3.000 m");
    EXPECT_EQ(surveyor.Text(kObserved), "3.500");
    EXPECT_EQ(surveyor.Text(kSideOfLine), "Right of line");
    EXPECT_EQ(surveyor.Text(kLineOffset), "1.000 m");
    surveyor.Picture("point_slope_gun");

    // Fixed to the fill slope: the same ground meets 10 - x / 3 at x = -6 / 7, 14.857 in; the fill slope lies at
    // 10 - 14 / 3 = 5.333 under the rod, 8.667 below the ground.
    surveyor.Click(kSideSelector);
    // Two clicks step the selector on to Fill. No new shot is taken: the readouts are solved again
    // for the rod already measured, with the ground line still running through the rods at x 10
    // and x 14.
    surveyor.Click(kSideSelector);
    EXPECT_EQ(surveyor.Text(kSideSelector), "Fill");
    EXPECT_EQ(surveyor.Text(kSideLabel), "Fill slope:");
    EXPECT_EQ(surveyor.Text(kMove), "14.857 m");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut on slope:");
    EXPECT_EQ(surveyor.Text(kCutFill), "8.667 m");

    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingGunStore::kPageId);
    surveyor.Picture("point_slope_store");
    surveyor.Click(kStore);
    // Answering Yes leads back to the setup page for another point, so the wizard stays open and
    // the script has to close it.
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    EXPECT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingSetup::kPageId);
    surveyor.CloseWindow();
  });

  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPointSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  const CSurveyFileRecordStakeoutPointSlopeStake& stake = *stakes.front();
  EXPECT_EQ(stake.m_DesignPointId, job.Point("H").GetMetaDataId());
  EXPECT_NEAR(stake.m_DesignAzimuth, 0, 1e-9);
  // The fill slope under the rod, 5.333, and not the cut slope's 17: the record keeps the side the
  // surveyor fixed, although the rod is above the hinge.
  EXPECT_NEAR(stake.m_DesignElevation, 10 - 14.0 / 3, 0.001);
  EXPECT_NEAR(stake.m_AsStakedElevation, 14, 0.001);
  EXPECT_EQ(stake.m_UsedSlope, UsedSlope::Fill);
  EXPECT_EQ(stake.m_DesignSlope, 3);
  EXPECT_NEAR(stake.m_ObserveredSlope, 14.0 / 4, 0.001);
  EXPECT_NEAR(stake.m_HorizontalToHinge, 14, 0.001);
  EXPECT_NEAR(stake.m_VerticalToHinge, 4, 0.001);
  // The record carries the side in the sign, whereas the page showed an unsigned 1.000 m beside
  // its own side label.
  EXPECT_NEAR(stake.m_AheadOnStation, -1, 0.001) << "right of the slope line";
  // An unset offset tells a plain catch point from a reference stake, which is stored in the same
  // record type with its offset filled in.
  EXPECT_FALSE(IsSet(stake.m_ReferenceOffset));
}

// A catch point named for the benchmark that a level loop opens on is offered only another name, and says why: in
// the benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(PointSlopeStaking, ACatchPointNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  constexpr ControlId kPointName{1371};
  // Set up before the wizard opens, so that BM1 already belongs to the loop when the script types
  // it as the catch point's name.
  const LoopBenchmark benchmark(job, "BM1", {990, 990, 10.5});
  StakePointSlope([&] {
    SetUpEastFromHinge();
    Measure({1010, 1022, 13});
    surveyor.Next();
    surveyor.Type(kPointName, "BM1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, DialogId{1863});
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    surveyor.CloseWindow();
  });
  // The 13 is the rod's elevation. The design slope lies at 15 there, so this also shows that the
  // ground shot is what the point keeps.
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 13, 0.001) << "the catch point under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

TEST_F(PointSlopeStaking, TheResultsGiveTheSlopesTheHingeAndTheRodInTheSurveyorsDirections) {
  // Chosen before the wizard opens; the expected direction rows below are built with the bearing
  // format to match.
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  StakePointSlope([&] {
    SetUpEastFromHinge();
    // 10 m east and 2 m north of H, 3 m up: the rod is seen from H about atan(2 / 10) north of east.
    Measure({1010, 1022, 13});
    // Taken while the wizard is in front. The script for the results runs with the dialog on top,
    // where Wizard() would not find the wizard.
    const PointSlopeValues& values = Wizard().m_values;
    const double toRod = values.m_designLocation.InverseTo(values.m_currentPosition).direction;
    ASSERT_NEAR(toRod, std::atan2(2.0, 10.0), 1e-5);
    surveyor.Expect(kResultsLayout, [&] {
      const QStringList rows = ResultRows(surveyor);
      // Each row is a caption and a value joined by a bar. HD is measured along the section, so it
      // is 10.000 and not the straight 10.198 to the rod; Cut is the 3 m up from the hinge, not
      // the 2 m between rod and slope.
      for (const QString& row :
           {QString("Slope used|Cut"), QString("Design slope|2.000"), QString("Observed slope|3.333"),
            QString("Hinge point|H"), "Slope direction|" + FormatBearing(values.m_slopeDirection),
            QString("Off the slope line|2.000"), "Direction to the rod|" + FormatBearing(toRod), QString("HD|10.000"),
            QString("Cut|3.000")}) {
        EXPECT_TRUE(rows.contains(row)) << row.toStdString() << " in\n" << rows.join('\n').toStdString();
      }
      // The width goes into the picture's name, which keeps the wide and the narrow layout apart.
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("point_slope_results_%1").arg(size.width()));
      }
      surveyor.CloseWindow();
    });
    surveyor.Click(kResults);
    surveyor.Cancel();
  });
}

TEST_F(PointSlopeStaking, TheSetupPageRefusesWhatGivesNoSlopeSection) {
  constexpr TextId kNoElevation{2918};
  constexpr TextId kPointsTogether{1141};
  constexpr TextId kStationWithoutElevation{3907};
  constexpr TextId kNotANumber{3574};
  constexpr TextId kOutOfRange{1318};
  // Given no elevation, so N is refused as a hinge, yet it serves further down as the point that
  // sets the direction, where only its plan position matters.
  job.AddPoint("N", {1000, 1040});
  // Half a millimetre from H in plan but 2 m higher: the height difference does not keep the two
  // from counting as together.
  job.AddPoint("H2", {1000.0005, 1020, 12});
  // Leaves the station without an elevation for the first case only; the loop occupies it again
  // with one after that refusal.
  job.Occupy("1", {}, SetupFlag::HorizontalOnly);
  StakePointSlope([&] {
    struct Case {
      const char* design;
      const char* cut;
      TextId refusal;
    };
    // The station case has to come first, since the later cases expect their own message. 0.0009
    // lies just under the least slope of 0.001, which is accepted below. The last case leaves H
    // and the fill slope in place, so only the cut slope needs retyping afterwards.
    for (const Case& each :
         {Case{"H", "2", kStationWithoutElevation}, Case{"N", "2", kNoElevation}, Case{"H", "0.0009", kOutOfRange},
          Case{"H", "100000001", kOutOfRange}, Case{"H", "2:1", kNotANumber}}) {
      SCOPED_TRACE(testing::Message() << each.design << " " << each.cut);
      surveyor.Type(kDesignPoint, each.design);
      surveyor.Type(kDirection, "90");
      surveyor.Type(kCutSlope, each.cut);
      surveyor.Type(kFillSlope, "3");
      surveyor.ExpectMessage(each.refusal);
      surveyor.Next();
      EXPECT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingSetup::kPageId);
      if (each.refusal == kStationWithoutElevation) job.Occupy("1");
    }
    surveyor.Type(kCutSlope, "0.001");
    // The section runs towards a point, which must lie away from the hinge.
    surveyor.Click({kDirection, kRowOptionButton});
    surveyor.Type({kDirection, PointOrDirectionRow::kPointEdit}, "H2");
    surveyor.ExpectMessage(kPointsTogether);
    surveyor.Next();
    EXPECT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingSetup::kPageId);
    surveyor.Type({kDirection, PointOrDirectionRow::kPointEdit}, "N");
    surveyor.Next();
    EXPECT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingGun::kPageId) << "the least slope is a slope";
    EXPECT_DOUBLE_EQ(Wizard().m_values.m_cutSlope, 0.001);
    // A quarter turn for due north confirms that directions are held counterclockwise from east.
    EXPECT_NEAR(Wizard().m_values.m_slopeDirection, kHalfPi, 1e-9) << "N lies due north of H";
    surveyor.Cancel();
  });
}

TEST_F(PointSlopeStaking, TheHingeAndThePointOfTheDirectionMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr ControlId kSnappingTool{33098};
  StakePointSlope([&] {
    // The direction row has to take a point before its map button can pick one, so it is switched
    // before the loop visits both rows.
    surveyor.Click({kDirection, kRowOptionButton});
    for (const ControlId row : {kDesignPoint, kDirection}) {
      surveyor.Expect(kPicker, [&] {
        EXPECT_NE(surveyor.Find({kPickerMap, kSnappingTool}), nullptr) << static_cast<int>(row);
        surveyor.Cancel();
      });
      surveyor.Click({row, kRowMapButton});
    }
    surveyor.Cancel();
  });
}

TEST_F(PointSlopeStaking, ASideshotAsksForItsNameAndDescriptionButNotForTheRodHeight) {
  constexpr ControlId kStoreSideshot{1191};
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptName{538};
  constexpr ControlId kPromptDescription{456};
  constexpr ControlId kPromptTarget{2953};
  constexpr TextId kNameIsTaken{4712};
  ShotPromptScreens screens;
  // The job is given the address of a local object, so it is detached again before the test ends.
  job.SetScreens(&screens);
  // Whatever the settings say of descriptions and heights.
  GetSettings().m_surveying.promptDesc = false;
  StakePointSlope([&] {
    SetUpEastFromHinge();
    Measure({1010, 1022, 13});
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kPromptName));
      EXPECT_TRUE(surveyor.IsVisible(kPromptDescription));
      EXPECT_FALSE(surveyor.IsVisible(kPromptTarget));
      // The hinge's name is refused, so the design point is not overwritten by the ground shot.
      surveyor.Type(kPromptName, "H");
      surveyor.Type(kPromptDescription, "Toe");
      surveyor.ExpectMessage(kNameIsTaken);
      surveyor.Ok();
      // A refused name leaves the prompt open, so the same prompt takes the second name.
      ASSERT_TRUE(surveyor.IsOpen(kPointPrompt));
      surveyor.Type(kPromptName, "TOE7");
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    // Stored again with the description that tells this shot's place: the next point is not offered it.
    surveyor.Expect(kPointPrompt, [&] {
      // Only the name is typed; the description stays as the prompt offered it.
      surveyor.Type(kPromptName, "TOE8");
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    surveyor.CloseWindow();
  });
  job.SetScreens(nullptr);
  // TOE8 was stored later, but its offered description did not replace the typed one as the last
  // remembered.
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "Toe");
  ASSERT_TRUE(job.GetPointDatabase().FindPointByName("TOE8"));
  EXPECT_TRUE(job.Point("TOE8").GetDescription().startsWith("Sideshot"))
      << job.Point("TOE8").GetDescription().toStdString();
  const CPointRecord* hinge = job.GetPointDatabase().FindPointByName("H");
  ASSERT_TRUE(hinge);
  // Compared exactly, because the hinge was entered as coordinates and never went through a
  // rounded shot.
  EXPECT_EQ(hinge->GetEasting(), 1000.0) << "the hinge keeps its design position";
  EXPECT_EQ(hinge->GetElevation(), 10.0);
  const auto points = job.GetPointDatabase().Points();
  EXPECT_EQ(std::ranges::count_if(points, [](const CPointRecord* point) { return point->GetDescription() == "Toe"; }),
            1);
  const CPointRecord* toe = job.GetPointDatabase().FindPointByName("TOE7");
  ASSERT_TRUE(toe) << "the sideshot takes the name typed for it";
  EXPECT_EQ(toe->GetDescription(), "Toe");
  // Where the rod stood when measured, within the rounding of the shot keyed in to it.
  EXPECT_NEAR(toe->GetEasting(), 1010, 1e-3);
  EXPECT_NEAR(toe->GetNorthing(), 1022, 1e-3);
  EXPECT_NEAR(toe->GetElevation(), 13, 1e-3);
}

TEST_F(PointSlopeStaking, AReferenceStakeIsSetOutBeyondTheStoredCatchPoint) {
  StakePointSlope([&] {
    SetUpEastFromHinge();
    Measure({1010, 1022, 13});
    surveyor.Next();
    // The catch point is stored first, since the reference stake is set out from it.
    surveyor.Click(kStore);
    surveyor.Expect(kResultsLayout, [&] {
      EXPECT_EQ(surveyor.Title(), "Slope staking results");
      surveyor.Picture("point_slope_results");
      surveyor.CloseWindow();
    });
    surveyor.Click(kResults);
    // 2 m beyond the catch point along the slope, at the catch point's elevation.
    surveyor.Type(kReferenceOffset, "2");
    surveyor.Click(kReference);
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId) << "an instrument that does not turn is told where";
    EXPECT_EQ(Wizard().GetHelpId(), 33333u) << "the reference stake has the help of point slope staking";
    // What is staked: the slope's hinge and azimuth, and how far beyond the catch point.
    for (const auto& [caption, value, captionText, valueText] :
         {std::tuple{ControlId{1001}, ControlId{622}, "Reference stake:", QString("Hinge H, slope azimuth 90°00'00\"")},
          {ControlId{1002}, ControlId{336}, "Reference offset:", QString("2.000 m")}}) {
      EXPECT_TRUE(surveyor.IsVisible(caption) && surveyor.IsVisible(value)) << captionText;
      EXPECT_EQ(surveyor.Text(caption), captionText);
      EXPECT_EQ(surveyor.Text(value), valueText);
    }
    surveyor.Picture("point_slope_reference_solution");
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeGun::kPageId);
    // Two metres are added along the slope's azimuth only: east goes from 1010 to 1012, while
    // north keeps the rod's 1022, 2 m off the slope line.
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1012, 1022, 13}, 0.001));
    // Slightly off the design on purpose, so the stored difference has a value to check.
    Measure({1012, 1022.01, 13.05});
    surveyor.Click(kStakeStore);
    EXPECT_EQ(Wizard().GetCurrentPageId(), CPointSlopeStakingGunStore::kPageId) << "back to store the next one";
    EXPECT_TRUE(Wizard().GetCurrentPage() &&
                dynamic_cast<CPointSlopeStakingGunStore&>(*Wizard().GetCurrentPage()).IsStored());
    surveyor.CloseWindow();
  });

  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPointSlopeStake>();
  // One record for the catch point and one for the reference stake, the latter being last.
  ASSERT_EQ(stakes.size(), 2u);
  const CSurveyFileRecordStakeoutPointSlopeStake& reference = *stakes.back();
  EXPECT_NEAR(reference.m_ReferenceOffset, 2, 0.001);
  EXPECT_NEAR(reference.m_ReferenceDesignEast, 1012, 0.001);
  EXPECT_NEAR(reference.m_ReferenceDesignNorth, 1022, 0.001);
  // Design minus staked: 1022 - 1022.01.
  EXPECT_NEAR(reference.m_ReferenceDeltaNorth, -0.01, 0.001);
  // The catch point's 10 m plus the offset of 2 m.
  EXPECT_NEAR(reference.m_HorizontalToHinge, 12, 0.001);
  EXPECT_NEAR(reference.m_DesignElevation, 13, 0.001) << "the catch point's elevation";
  EXPECT_EQ(reference.m_UsedSlope, UsedSlope::Cut);
}

}  // namespace
}  // namespace corvane
