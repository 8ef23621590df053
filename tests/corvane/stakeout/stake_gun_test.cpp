#include "corvane/stakeout/ui/wizard/stake_gun.h"

#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/stake_handover.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/ui/wizard.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kStoreAtDesignDistance{922};
constexpr ControlId kSkip{923};
constexpr ControlId kInOut{611};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kLeftRight{906};
constexpr ControlId kLeftRightCaption{903};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillCaption{896};
constexpr ControlId kRodElevation{911};
constexpr ControlId kEditDesignElevation{1173};
constexpr ControlId kTarget{2953};
constexpr TextId kTargetHeightChanged{1240};

/// A wizard of the stake page alone, its target set as the map's pick sets it before the wizard starts.
class OnePointWizard : public CStakeWizardBaseClass {
 public:
  OnePointWizard(const JobHandle& job, CPointRecord& design) : CStakeWizardBaseClass(job) {
    m_designPoint = &design;
    m_designLocation = design.GetGridLocation();
    m_target.m_designElevation = m_designLocation.z;
    m_description = "Staked " + design.GetName();
    AddPage(m_stake);
  }

  CStakeGun m_stake;
};

class StakeGunTest : public StakeWizardTest {
 protected:
  QString Text(ControlId id) const { return surveyor.Text(id); }

  /// The point list, from its tile, goes on to the stake page of the design point, whose script works it; `onTheWay`
  /// says what is to open as the page does.
  void StakeFromTheList(const QString& design, const test::Surveyor::Script& script,
                        const test::Surveyor::Script& onTheWay = {}) {
    constexpr ControlId kStakePointList{32816};
    constexpr ControlId kJobPoint{610};
    constexpr int kMostPagesBefore = 2;
    StakeFromTheMenu(kStakePointList, CStakePointListSetup::kPageId, [&] {
      surveyor.Type(kJobPoint, design);
      if (onTheWay) onTheWay();
      for (int page = 0; page < kMostPagesBefore && !surveyor.IsOpen(CStakeGun::kPageId); ++page) surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CStakeGun::kPageId));
      script();
    });
  }
  /// The stake page in front.
  CStakeGun& StakePage() const {
    return dynamic_cast<CStakeGun&>(*dynamic_cast<const CWizardCE&>(surveyor.Front()).GetCurrentPage());
  }
};

/// Each rod position against its design point, worked out by hand on the line of sight from the station at 1000, 1000:
/// the foot F of the design point D on the sight to the rod R lies |R−S| along it at (R−S)·(D−S) / |R−S|, the rod is
/// |R−S| − that beyond it, and |(R−S) × (D−S)| / |R−S| to the side; the cut or fill is the rod's less D's elevation.
struct GuidanceCase {
  CLocation design;
  CLocation rod;
  const char* inOutCaption;
  const char* inOut;
  const char* sideCaption;
  const char* side;
  const char* cutFillCaption;
  const char* cutFill;
};

const GuidanceCase kGuidanceCases[] = {
    // |R−S| = 35.5383, F at 36.0456: 0.507 short; the cross product 30 puts D on the left by 0.844; 11.3 over 11.
    {{1020, 1030, 11}, {1020.4, 1029.1, 11.3}, "Out", "0.507 m", "Left", "0.844 m", "Cut", "0.300 m"},
    // |R−S| = 32.0039, F at 29.9963: 2.008 beyond; D lies right by 15 / 32.0039; 11.5 under 12.
    {{1000, 1030, 12}, {999.5, 1032, 11.5}, "In", "2.008 m", "Right", "0.469 m", "Fill", "0.500 m"},
    // D lies behind the instrument, 10 m back: the rod must come in by its own 20 m and those 10.
    {{1000.5, 990, 9}, {1000, 1020, 10}, "In", "30.000 m", "Right", "0.500 m", "Cut", "1.000 m"},
};

TEST_F(StakeGunTest, AKeyedInShotToTheRodTellsHowToMoveItAndHowMuchToCutOrFill) {
  for (const GuidanceCase& row : kGuidanceCases) {
    SCOPED_TRACE(row.inOut);
    const QString design = QString("D%1").arg(&row - std::begin(kGuidanceCases));
    job.AddPoint(design, row.design);
    StakeFromTheList(design, [&] {
      EXPECT_EQ(Text(kInOut), "---");
      EXPECT_EQ(Text(kInOutCaption), "In");
      KeyInShotTo(row.rod);
      surveyor.Click(kMeasure);
      EXPECT_EQ(Text(kInOutCaption), row.inOutCaption);
      EXPECT_EQ(Text(kInOut), row.inOut);
      EXPECT_EQ(Text(kLeftRightCaption), row.sideCaption);
      EXPECT_EQ(Text(kLeftRight), row.side);
      EXPECT_EQ(Text(kCutFillCaption), row.cutFillCaption);
      EXPECT_EQ(Text(kCutFill), row.cutFill);
      EXPECT_THAT(StakePage().GetMeasuredLocation(), IsAt(row.rod, 0.001));
      if (&row == &kGuidanceCases[0]) surveyor.Picture("stake_gun");
      surveyor.CloseWindow();
    });
  }
}

// A design point thousands of kilometres off, its moves to six decimals: each reads on one line with its unit at the
// smallest window, opened there and shrunk to it, where "4,239,640.774249 m" broke into three lines.
TEST_F(StakeGunTest, MovesOfMillionsOfMetresToSixDecimalsReadOnOneLineOnTheSmallestWindow) {
  GetFormatSettings().m_distance = 6;
  job.AddPoint("FAR", {3'001'000, 3'001'000, 10});
  StakeFromTheList("FAR", [&] {
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    EXPECT_TRUE(Text(kInOut).startsWith("4,178,")) << Text(kInOut).toStdString();
    for (const QSize size : {platform::kSmallestWindow, platform::kUsualWindow, platform::kSmallestWindow}) {
      surveyor.Resize(size);
      test::Surveyor::Settle();
      surveyor.Picture(QString("stake_gun_millions_%1").arg(size.width()));
      for (const ControlId move : {kInOut, kLeftRight, kCutFill}) {
        const QWidget& shown = surveyor.Find(move)->Widget();
        EXPECT_LT(shown.height(), 2 * shown.fontMetrics().height()) << Text(move).toStdString() << ' ' << size.width();
      }
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.CloseWindow();
  });
}

TEST_F(StakeGunTest, StoringKeepsTheStakeWithItsDesignAndMarksTheDesignPointStaked) {
  CPointRecord& design = job.AddPoint("20", {1020, 1030, 11});
  OnePointWizard wizard(JobHandle(job, GetSettings()), design);
  wizard.m_stake.m_closeAfterStore = true;
  wizard.m_pendingNotes = {"First note", "Second note"};
  const std::size_t notesBefore = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size();
  EXPECT_EQ(surveyor.Run(wizard,
                         [&] {
                           KeyInShotTo({1020.4, 1029.1, 11.3});
                           surveyor.Click(kMeasure);
                           surveyor.Click(kStore);
                         }),
            DialogResult::Ok);

  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 1u);
  const CSurveyFileRecordStakeoutPoint& stake = *stakes.front();
  EXPECT_EQ(stake.m_DesignPointId, design.GetMetaDataId());
  EXPECT_DOUBLE_EQ(stake.m_DesignEasting, 1020);
  EXPECT_DOUBLE_EQ(stake.m_DesignNorthing, 1030);
  EXPECT_DOUBLE_EQ(stake.m_DesignElevation, 11);
  // Design less staked.
  EXPECT_NEAR(stake.m_DeltaEasting, -0.4, 0.001);
  EXPECT_NEAR(stake.m_DeltaNorthing, 0.9, 0.001);
  EXPECT_NEAR(stake.m_DeltaElevation, -0.3, 0.001);

  const QString staked = StakeMemoryOfTheRun().lastStakedPointName;
  ASSERT_FALSE(staked.isEmpty());
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(staked);
  ASSERT_NE(point, nullptr);
  EXPECT_THAT(point->GetGridLocation(), IsAt({1020.4, 1029.1, 11.3}, 0.001));
  EXPECT_EQ(point->GetDescription(), "Staked 20");
  EXPECT_TRUE(design.IsStaked());

  QStringList notes;
  const auto written = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  for (std::size_t i = notesBefore; i < written.size(); ++i) {
    if (written[i]->m_type == NoteType::Program && !written[i]->m_linkedRecord) notes << written[i]->m_text;
  }
  EXPECT_EQ(notes, (QStringList{"First note", "Second note"})) << "before the point, in the order queued";
  EXPECT_TRUE(wizard.m_pendingNotes.empty());
}

TEST_F(StakeGunTest, StoringAtTheDesignDistanceMovesTheRodOntoTheFootOfTheDesignPoint) {
  CPointRecord& design = job.AddPoint("20", {1020, 1030, 11});
  OnePointWizard wizard(JobHandle(job, GetSettings()), design);
  wizard.m_stake.m_closeAfterStore = true;
  surveyor.Run(wizard, [&] {
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    surveyor.Click(kStoreAtDesignDistance);
  });
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(StakeMemoryOfTheRun().lastStakedPointName);
  ASSERT_NE(point, nullptr);
  // 36.0456 along the sight (20.4, 29.1) / 35.5383 from the station, 0.507 further out than the rod.
  const double along = 1281 / std::hypot(20.4, 29.1);
  const double scale = along / std::hypot(20.4, 29.1);
  EXPECT_THAT(point->GetGridLocation(), IsAt({1000 + 20.4 * scale, 1000 + 29.1 * scale, 11.3}, 0.002));
  bool noted = false;
  for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) {
    noted = noted || (note->m_text == "Out: 0.507" && note->m_linkedRecord);
  }
  EXPECT_TRUE(noted) << "the correction is noted with the staked point";
}

TEST_F(StakeGunTest, OnAScaledGridTheStoreAtTheDesignDistanceLandsOnTheFootOfTheDesignPoint) {
  // The design point's foot 70.741 m along the sight (0.131 m beside it), the rod keyed in at 35.538 m on the ground:
  // on a grid of 0.9996 the rod lies 35.524 m out, and the stake belongs on the foot, 35.217 m further on the grid;
  // a move put onto the ground unscaled misses it by 14 mm, short below a scale of 1 and long above it.
  const double sight = std::hypot(20.4, 29.1);
  const double foot = (40.5 * 20.4 + 58 * 29.1) / sight;
  const CLocation onTheFoot{1000 + 20.4 * foot / sight, 1000 + 29.1 * foot / sight, 11.3};
  for (const double gridScale : {0.9996, 1.0004}) {
    SCOPED_TRACE(gridScale);
    ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Fixed, gridScale, kUnset, kUnset, kUnset, true));
    CPointRecord& design = job.AddPoint(QString("Design %1").arg(gridScale), {1040.5, 1058, 11});
    OnePointWizard wizard(JobHandle(job, GetSettings()), design);
    wizard.m_stake.m_closeAfterStore = true;
    surveyor.Run(wizard, [&] {
      KeyInShotTo({1020.4, 1029.1, 11.3});
      surveyor.Click(kMeasure);
      surveyor.Click(kStoreAtDesignDistance);
    });
    const QString staked = StakeMemoryOfTheRun().lastStakedPointName;
    ASSERT_NE(job.GetPointDatabase().FindPointByName(staked), nullptr);
    EXPECT_THAT(job.GetPointDatabase().FindPointByName(staked)->GetGridLocation(), IsAt(onTheFoot, 0.001));
    // The stored observation, reduced again when the job is opened, gives the same point.
    job.Reopen();
    ASSERT_NE(job.GetPointDatabase().FindPointByName(staked), nullptr);
    EXPECT_THAT(job.GetPointDatabase().FindPointByName(staked)->GetGridLocation(), IsAt(onTheFoot, 0.001))
        << "reopened";
  }
}

// The zenith that the instrument is turned to is the one it reads on the prism: over the ground distance, 257.030 m on
// a grid of 0.9996 being 257.133 m on the ground, and lowered by the earth's curvature, less the refraction's lift,
// over that distance, (1 - k) d / 2R, where the setup corrects its readings for them. Over the grid distance alone it
// is 1.6" too steep, and 4.2" more where the curvature is corrected.
TEST_F(StakeGunTest, TheZenithToTurnToIsTheOneTheInstrumentReadsOnThePrism) {
  constexpr double kGridScale = 0.9996;
  constexpr double kEarthRadius = 6383480.92;
  constexpr double kArcSecond = kPi / (180 * 3600);
  ASSERT_TRUE(job.CoordinateSystem().StoreScaleFactor(ScaleMode::Fixed, kGridScale, kUnset, kUnset, kUnset, true));
  job.AddPoint("D", {1000, 1257.03, 14.76});
  for (const bool curvature : {false, true}) {
    SCOPED_TRACE(curvature);
    job.Occupy("1", {}, curvature ? SetupFlags{SetupFlag::EarthCurvature, SetupFlag::Refraction} : SetupFlags{});
    const CurrentSetup& setup = job.GetCurrentSetup();
    const double ground = 257.03 / kGridScale;
    const double rise = 4.76 + setup.GetTargetHeight() - setup.GetInstrumentHeight();
    const double k = ZeroIfUnset(setup.GetRefractionCoefficient());
    const double bend = curvature ? (1 - k) * ground / (2 * (kEarthRadius + 10)) : 0;
    double zenith = kUnset;
    StakeFromTheList("D", [&] {
      zenith = dynamic_cast<const CStakeWizardBaseClass&>(surveyor.Front()).m_turnZenith;
      surveyor.CloseWindow();
    });
    EXPECT_NEAR(zenith, std::atan2(ground, rise) + bend, 0.05 * kArcSecond);
  }
}

TEST_F(StakeGunTest, AStoreAtTheDesignDistanceThatTheJobCannotTakeMovesTheRodOnlyOnceWhenGivenAgain) {
  constexpr TextId kPointNotStored{8931};
  CPointRecord& design = job.AddPoint("20", {1020, 1030, 11});
  OnePointWizard wizard(JobHandle(job, GetSettings()), design);
  wizard.m_stake.m_closeAfterStore = true;
  surveyor.Run(wizard, [&] {
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStoreAtDesignDistance);
    }
    EXPECT_EQ(Text(kInOut), "0.507 m") << "the measurement stays as it was taken";
    surveyor.Click(kStoreAtDesignDistance);
  });
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(StakeMemoryOfTheRun().lastStakedPointName);
  ASSERT_NE(point, nullptr);
  // On the foot of the design point on the sight, where one store at the design distance puts it.
  const double scale = 1281 / (20.4 * 20.4 + 29.1 * 29.1);
  EXPECT_THAT(point->GetGridLocation(), IsAt({1000 + 20.4 * scale, 1000 + 29.1 * scale, 11.3}, 0.002));
}

TEST_F(StakeGunTest, SkippingStoresNothingAndAChangedTargetHeightRefusesTheStore) {
  CPointRecord& design = job.AddPoint("20", {1020, 1030, 11});
  OnePointWizard wizard(JobHandle(job, GetSettings()), design);
  StakeMemoryOfTheRun().lastStakedPointName = "20";
  surveyor.Run(wizard, [&] {
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    surveyor.Click(kSkip);
    EXPECT_TRUE(StakeMemoryOfTheRun().lastStakedPointName.isEmpty());
    surveyor.Type(kTarget, "2.0");
    surveyor.ExpectMessage(kTargetHeightChanged);
    surveyor.Click(kStore);
    EXPECT_EQ(Text(kInOut), "---") << "the measurement is discarded";
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
  EXPECT_FALSE(design.IsStaked());
}

TEST_F(StakeGunTest, SettingsThatTellTheWayFromTheOtherEndRenameTheReferenceWithTheGuidance) {
  constexpr ControlId kReference{1312};
  constexpr DialogId kProgramSettings{158};
  job.AddPoint("20", {1020, 1030, 11});
  StakeSettings& stake = GetSettings().m_stake;
  const bool fromInstrument = stake.referenceFromGunToRodNonRemote;
  StakeFromTheList("20", [&] {
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    const QString inOut = Text(kInOutCaption);
    const QString side = Text(kLeftRightCaption);
    EXPECT_EQ(Text(kReference), fromInstrument ? "Told from the instrument" : "Told from the rod");
    stake.referenceFromGunToRodNonRemote = !fromInstrument;
    surveyor.Expect(kProgramSettings, [&] { surveyor.Ok(); });
    surveyor.Click(kIdSettings);
    EXPECT_EQ(Text(kReference), fromInstrument ? "Told from the rod" : "Told from the instrument");
    EXPECT_NE(std::pair(Text(kInOutCaption), Text(kLeftRightCaption)), std::pair(inOut, side))
        << "the guidance is told from the other end";
    EXPECT_EQ(Text(kInOut), "0.507 m");
    surveyor.CloseWindow();
  });
  stake.referenceFromGunToRodNonRemote = fromInstrument;
}

TEST_F(StakeGunTest, WithoutElevationsTheDesignElevationCannotBeEditedAndThereIsNoCutOrFill) {
  job.Occupy("1", {}, SetupFlag::HorizontalOnly);
  job.AddPoint("20", {1020, 1030, 11});
  StakeFromTheList("20", [&] {
    EXPECT_FALSE(surveyor.IsVisible(kEditDesignElevation));
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Text(kInOut), "0.507 m");
    EXPECT_EQ(Text(kRodElevation), "---");
    EXPECT_EQ(Text(kCutFill), "---");
    EXPECT_EQ(Text(kCutFillCaption), "Cut");
    surveyor.CloseWindow();
  });
}

TEST_F(StakeGunTest, AnInstrumentThatShowsTheStakeoutIsSentTheDesignPointBeforeTheShot) {
  instrument.SetCaps(InstCaps::ShowsStakeout);
  job.AddPoint("20", {1000, 1030, 12.25});
  StakeMemoryOfTheRun().lastStakeTargetName = "20";
  // Measuring starts by itself as the page opens.
  const auto instrumentStaking = [&] {
    surveyor.Expect(DialogId{20725}, [&] {
      // 30 m north and 2.25 up from mark to mark, √905.0625 = 30.084 along the slope; the pole's constant of −30 mm
      // makes the instrument read 30.114, which is 30 × 30.114 / 30.084 = 30.030 across and 2.252 up; 0.25 rad.
      EXPECT_EQ(surveyor.Text(ControlId{2980}), "20: N 1,030.000, E 1,000.000, elevation 12.250 m");
      EXPECT_EQ(surveyor.Text(ControlId{2981}),
                "Horizontal angle 14°19'26\", horizontal distance 30.030 m, vertical distance from the station mark "
                "2.252 m");
      surveyor.Picture("instrument_staking");
      KeyInShotTo({1000, 1030.5, 12.25});
      surveyor.Click(ControlId{2979});
    });
  };
  StakeFromTheList(
      "20",
      [&] {
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Text(kInOut) != "---"; }));
        EXPECT_EQ(Text(kInOut), "0.500 m");
        surveyor.CloseWindow();
      },
      instrumentStaking);
  const std::optional<CStakeoutData> sent = instrument.State().m_stakeout;
  ASSERT_TRUE(sent);
  // From the axis to the prism 2.25 + 1.8 − 1.55 = 2.5 up; the instrument reads 0.03 more along the slope than the
  // 30.1040 between them, which is 0.03 × 30 / 30.1040 more across and 0.03 × 2.5 / 30.1040 more up.
  EXPECT_NEAR(sent->m_horizontalDistance, 30 + 0.03 * 30 / std::hypot(30, 2.5), 1e-9);
  EXPECT_NEAR(sent->m_verticalDistance, 2.5 + 0.03 * 2.5 / std::hypot(30, 2.5), 1e-9);
  EXPECT_EQ(sent->m_instrumentHeight, 0);
  EXPECT_NEAR(sent->m_horizontalAngle, StationJob::kBacksightCircle, 1e-9) << "due north, where the circle reads 0.25";
}

TEST_F(StakeGunTest, WithoutElevationsTheInstrumentStakingScreenShowsThePlanDistanceAndNoHeight) {
  instrument.SetCaps(InstCaps::ShowsStakeout);
  job.Occupy("1", {}, SetupFlag::HorizontalOnly);
  job.AddPoint("20", {1000, 1030, 12.25});
  StakeMemoryOfTheRun().lastStakeTargetName = "20";
  const auto instrumentStaking = [&] {
    surveyor.Expect(DialogId{20725}, [&] {
      EXPECT_EQ(
          surveyor.Text(ControlId{2981}),
          "Horizontal angle 14°19'26\", horizontal distance 30.030 m, vertical distance from the station mark ---");
      surveyor.Cancel();
    });
  };
  StakeFromTheList(
      "20", [&] { surveyor.CloseWindow(); }, instrumentStaking);
  EXPECT_TRUE(instrument.State().m_stakeout) << "the instrument is sent the point all the same";
}

TEST_F(StakeGunTest, AnotherTargetHeightIsSentAgainAndShownBeforeTheShot) {
  constexpr TextId kHeightNotSent{4665};
  constexpr ControlId kSetOut{2981};
  constexpr ControlId kAccept{2979};
  constexpr ControlId kResend{2978};
  instrument.SetCaps(InstCaps::ShowsStakeout);
  job.AddPoint("20", {1000, 1030, 12.25});
  StakeMemoryOfTheRun().lastStakeTargetName = "20";
  const auto instrumentStaking = [&] {
    surveyor.Expect(DialogId{20725}, [&] {
      surveyor.Type(kTarget, "2.3");
      surveyor.ExpectMessage(kHeightNotSent);
      surveyor.Click(kAccept);
      ASSERT_TRUE(surveyor.IsOpen(DialogId{20725})) << "the instrument still shows the old height";
      surveyor.Click(kResend);
      // The screen goes from mark to mark, which the target's height leaves as it was; the instrument is sent the
      // sight to the prism, now 2.25 + 2.3 up from the mark, with the axis 1.55: 3.0 up.
      EXPECT_EQ(surveyor.Text(kSetOut),
                "Horizontal angle 14°19'26\", horizontal distance 30.030 m, vertical distance from the station mark "
                "2.252 m");
      const std::optional<CStakeoutData> sent = instrument.State().m_stakeout;
      ASSERT_TRUE(sent);
      EXPECT_NEAR(sent->m_verticalDistance, 3 + 0.03 * 3 / std::hypot(30, 3), 1e-9);
      KeyInShotTo({1000, 1030.5, 12.25});
      surveyor.Click(kAccept);
    });
  };
  StakeFromTheList(
      "20",
      [&] {
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Text(kInOut) != "---"; }));
        surveyor.CloseWindow();
      },
      instrumentStaking);
}

TEST_F(StakeGunTest, OnAScaledGridTheInstrumentStakingScreenShowsTheDistanceTheInstrumentIsSent) {
  instrument.SetCaps(InstCaps::ShowsStakeout);
  job.AddPoint("20", {1000, 1030, 12.25});
  StakeMemoryOfTheRun().lastStakeTargetName = "20";
  // 30 m on the grid are 30 / 0.9996 = 30.0120 m on the ground; with the constant's share 30.0299 / 0.9996 = 30.0419,
  // which the instrument is sent and will measure.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  const auto instrumentStaking = [&] {
    surveyor.Expect(DialogId{20725}, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{2981}),
                "Horizontal angle 14°19'26\", horizontal distance 30.042 m, vertical distance from the station mark "
                "2.252 m");
      surveyor.Cancel();
    });
  };
  StakeFromTheList(
      "20", [&] { surveyor.CloseWindow(); }, instrumentStaking);
  const std::optional<CStakeoutData> sent = instrument.State().m_stakeout;
  ASSERT_TRUE(sent);
  EXPECT_NEAR(sent->m_horizontalDistance, 30 / 0.9996 + 0.03 * 30 / std::hypot(30, 2.5) / 0.9996, 1e-6);
}

// A point picked on the map is named on the design line, not the point that the list staked before it.
TEST_F(StakeGunTest, TheInstrumentStakingScreenNamesThePointPickedOnTheMap) {
  constexpr ControlId kStakePointList{32816};
  instrument.SetCaps(InstCaps::ShowsStakeout);
  job.AddPoint("20", {1000, 1030, 12.25});
  StakeMemoryOfTheRun().lastStakeTargetName = "7";
  GetStakeHandover().point = "20";
  StakeFromTheMenu(kStakePointList, CStakeSolved::kPageId, [&] {
    surveyor.Expect(DialogId{20725}, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{2980}), "20: N 1,030.000, E 1,000.000, elevation 12.250 m");
      surveyor.Cancel();
    });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeGun::kPageId));
    surveyor.CloseWindow();
  });
}

TEST_F(StakeGunTest, ARoboticInstrumentOperatedFromTheRodStakesThroughTheRemoteStakingDialog) {
  instrument.SetCaps(InstCaps::KeyedIn, 0);
  instrument.SetCaps(InstCaps::RemoteControl);
  instrument.SetCaps(InstCaps::Tracks);
  const CShotData sight = job.Sight({1020.4, 1029.1, 11.3});
  instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  job.AddPoint("20", {1020, 1030, 11});
  // Measuring starts by itself as the page opens.
  const auto remoteStaking = [&] {
    surveyor.Expect(DialogId{2007}, [&] {
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInOut) != "---"; }));
      surveyor.Ok();
    });
  };
  StakeFromTheList(
      "20",
      [&] {
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Text(kInOut) != "---"; }));
        EXPECT_EQ(Text(kInOut), "0.507 m") << "the dialog's last shot";
        EXPECT_EQ(Text(kLeftRight), "0.844 m");
        surveyor.CloseWindow();
      },
      remoteStaking);
}

TEST_F(StakeGunTest, ALineTargetIsStoredWithItsDesignAndAsStakedStationAndOffset) {
  // The line runs due east from 1000, 1040 at station 100; the target is station 110, 1 m right (south) of it.
  CPolyRecord line(PolyKind::Alignment, PolyStorage::Temporary);
  line.AppendLocation({1000, 1040});
  line.SetStartLocation({1000, 1040});
  line.AppendSegment(std::make_unique<CLineSegment>(CLocation{1000, 1040}, CLocation{1040, 1040}));
  line.SetStartStation(100);
  CPointRecord& anyDesign = job.AddPoint("20", {1010, 1039, 11});
  OnePointWizard wizard(JobHandle(job, GetSettings()), anyDesign);
  wizard.m_designPoint = nullptr;
  wizard.m_line.ShareData(line);
  wizard.m_lineDirection = 0;
  wizard.m_target.m_kind = StakeTargetKind::Line;
  wizard.m_target.m_station = 110;
  wizard.m_target.m_offset = 1;
  wizard.m_stake.m_closeAfterStore = true;
  surveyor.Run(wizard, [&] {
    KeyInShotTo({1010.3, 1039.2, 11});
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  const CSurveyFileRecordStakeoutLine& stake = *stakes.front();
  EXPECT_DOUBLE_EQ(stake.m_DesignStation, 110);
  EXPECT_DOUBLE_EQ(stake.m_DesignOffset, 1);
  // 0.3 on along the line, and 0.8 south of it, so right.
  EXPECT_NEAR(stake.m_AsStakedStation, 110.3, 0.001);
  EXPECT_NEAR(stake.m_AsStakedOffset, 0.8, 0.001);
  EXPECT_DOUBLE_EQ(stake.m_DesignEasting, 1010);
}

}  // namespace
}  // namespace corvane
