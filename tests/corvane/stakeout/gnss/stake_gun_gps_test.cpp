#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/gnss/gps_staking_dialog.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "support/instruments/scripted_instrument.h"

namespace corvane {
namespace {

constexpr ControlId kStakePointList{32816};
constexpr DialogId kSetupPage{2076};
constexpr ControlId kJobPoint{610};
constexpr DialogId kStakingScreen{2016};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kStore{478};
constexpr ControlId kStakedName{538};
constexpr ControlId kSkip{923};
constexpr TextId kLastPointOfJob{7416};
constexpr ControlId kFirstLabel{1109};
constexpr ControlId kFirstValue{1112};
constexpr ControlId kSecondLabel{904};
constexpr ControlId kSecondValue{612};
constexpr ControlId kCutFillLabel{896};
constexpr ControlId kCutFillValue{909};
constexpr ControlId kNorth{380};
constexpr ControlId kEast{512};
constexpr ControlId kStakedElevation{385};
constexpr ControlId kAntennaHeight{937};

class GnssStakePage : public GnssStaking {
 protected:
  GnssStakePage() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    RegisterStakeoutCommands(commands);
  }

  /// Runs the point list from its tile, under the script, which works the wizard from its setup page.
  void StakeFromTheTile(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kSetupPage, script);
    commands.Run(kStakePointList);
  }

  /// On the setup page: the design point, whose staking screen opens with the stake page.
  void StakeDesignPoint(const QString& name) {
    surveyor.Type(kJobPoint, name);
    AcceptOnStakingScreen();
    surveyor.Next();
  }

  /// The staking screen opens with the page: the surveyor waits for the position and accepts it.
  void AcceptOnStakingScreen() {
    surveyor.Expect(kStakingScreen, [this] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
  }

  CommandTable commands;
};

TEST_F(GnssStakePage, ShowsTheAcceptedPositionWithTheMovesLeftAndStoresTheStakedPoint) {
  const CLocation here = RoverGrid();
  // The design lies 1.5 m south and 0.5 m east of where the rover was accepted, 0.3 below it.
  CPointRecord& design = job.AddPoint("P7", here.Add({0.5, -1.5, -0.3}));
  QString stakedName;
  double lastElevation = kUnset;
  StakeFromTheTile([&] {
    StakeDesignPoint("P7");
    EXPECT_EQ(surveyor.Text(kFirstLabel), "Go south");
    EXPECT_EQ(surveyor.Text(kFirstValue), FormatDistance(1.5, kWithUnit));
    EXPECT_EQ(surveyor.Text(kSecondLabel), "Go east");
    EXPECT_EQ(surveyor.Text(kSecondValue), FormatDistance(0.5, kWithUnit));
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFillValue), FormatVerticalDistance(0.3, kWithUnit));
    EXPECT_EQ(surveyor.Text(kNorth), FormatCoordinate(here.y, kWithUnit));
    EXPECT_EQ(surveyor.Text(kEast), FormatCoordinate(here.x, kWithUnit));
    EXPECT_EQ(surveyor.Text(kStakedElevation), FormatElevation(here.z, kWithUnit));
    // The fixture's rover antenna stands 2 m high.
    EXPECT_EQ(surveyor.Text(kAntennaHeight), "2.000 m");
    surveyor.Picture("stake_gun_gps");
    // The staked point's name is confirmed before it is stored.
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    // The stake itself is the only point after P7, and no point to stake.
    surveyor.ExpectMessage(kLastPointOfJob);
    surveyor.Click(kStore);
    stakedName = StakeMemoryOfTheRun().lastStakedPointName;
    lastElevation = dynamic_cast<const CStakeWizardBaseClass&>(surveyor.Front()).m_lastElevation;
    surveyor.Cancel();
  });
  EXPECT_TRUE(design.IsStaked());
  const CPointRecord* staked = GetJobDocument()->GetPointDatabase().FindPointByName(stakedName);
  ASSERT_NE(staked, nullptr) << stakedName.toStdString();
  EXPECT_NEAR(staked->GetGridLocation().HorizontalDistanceTo(here), 0, 1e-6);
  EXPECT_EQ(lastElevation, here.z);
}

// With the rover 12,341 km from the design, a move of 40 million feet reads on one line with its unit on the smallest
// screen, where the unit wrapped below the number.
TEST_F(GnssStakePage, AMoveOfMillionsOfFeetKeepsItsUnitOnItsLineOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  job.AddPoint("FAR", RoverGrid().Add({-4'497'288.647, -12'341'275.263, 631.496}));
  StakeFromTheTile([&] {
    StakeDesignPoint("FAR");
    ExpectValuesOnOneLineAtEverySize(surveyor, {kFirstValue, kSecondValue, kCutFillValue}, "stake_gun_gps_far");
    EXPECT_TRUE(surveyor.Text(kFirstValue).startsWith("40,489,667.")) << surveyor.Text(kFirstValue).toStdString();
    surveyor.Cancel();
  });
}

TEST_F(GnssStakePage, TheStakedPositionIsShownInTheSurveyorsOrderOfCoordinates) {
  constexpr ControlId kFirstAxis{3399};
  constexpr ControlId kSecondAxis{3400};
  constexpr ControlId kElevationAxis{3401};
  const CLocation here = RoverGrid();
  job.AddPoint("P7", here.Add({0.5, -1.5, -0.3}));
  const QString north = FormatCoordinate(here.y, kWithUnit);
  const QString east = FormatCoordinate(here.x, kWithUnit);
  for (const CoordinateOrderCase& each : CoordinateOrderCases(north, east)) {
    SCOPED_TRACE(static_cast<int>(each.order));
    SetCoordinateDisplayOrder(each.order);
    StakeFromTheTile([&] {
      StakeDesignPoint("P7");
      EXPECT_EQ(QStringList({surveyor.Text(kFirstAxis), surveyor.Text(kSecondAxis), surveyor.Text(kElevationAxis)}),
                each.axes);
      EXPECT_EQ(QStringList({surveyor.Text(kNorth), surveyor.Text(kEast)}), each.values);
      surveyor.Cancel();
    });
  }
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(GnssStakePage, TheStakedPointIsNotProposedUnderABasesName) {
  // After the quick start stored the base, the next free name after it is another base's name; the numbering starts
  // again after 1, as GNSS collection does. A name that the surveyor's own rule makes from the design's name stands.
  const CLocation here = RoverGrid();
  job.AddPoint("BASE_1", here.Add({1, 1, 0}));
  job.AddPoint("1", here.Add({5, 5, 0}));
  struct Case {
    PointNaming naming;
    QString expected;
  };
  const Case cases[] = {{PointNaming::NextFree, "2"}, {PointNaming::Suffix, "BASE_1S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    GetSettings().m_stake.naming = c.naming;
    GetSettings().m_stake.namingSuffix = "S";
    GetJobDocument()->NextNames().currentPoint = "BASE_1";
    QString proposed;
    StakeFromTheTile([&] {
      StakeDesignPoint("BASE_1");
      surveyor.Expect(kStakedPointPrompt, [&] {
        proposed = surveyor.Text(kStakedName);
        surveyor.Cancel();
      });
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    EXPECT_EQ(proposed, c.expected);
  }
}

// A stake stored under a name of the surveyor's own becomes the job's last stored point: the next stake is named after
// it, 501 after 500, where it went on from the point the job held before, P8 after P7.
TEST_F(GnssStakePage, TheNextStakeIsNamedAfterTheNameTheLastWasStoredUnder) {
  job.AddPoint("P7", RoverGrid().Add({0.5, -1.5, -0.3}));
  GetSettings().m_stake.naming = PointNaming::NextFree;
  GetSettings().m_stake.remindPointAlreadyStaked = false;
  GetJobDocument()->NextNames().currentPoint = "P7";
  StakeFromTheTile([&] {
    StakeDesignPoint("P7");
    surveyor.Expect(kStakedPointPrompt, [&] {
      surveyor.Type(kStakedName, "500");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kLastPointOfJob);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  ASSERT_NE(GetJobDocument()->GetPointDatabase().FindPointByName("500"), nullptr);
  QString proposed;
  StakeFromTheTile([&] {
    StakeDesignPoint("P7");
    proposed = ProposedStakePointName([&] { surveyor.Click(kStore); });
    surveyor.Cancel();
  });
  EXPECT_EQ(proposed, "501");
}

// One rule names what either instrument stakes in a job: the next free name after the job's current point name, or
// the design's name with the settings' prefix, whatever GNSS collection stored last. The total station's stake of 100
// is stored as 102, the next free after the current 100, and the GNSS stake of 101 then proposes 103, the next free
// after it, not G2; with the prefix they are STK_100 and STK_101.
TEST_F(GnssStakePage, AStakeByTotalStationAndOneByGnssAreNamedByTheSameRule) {
  constexpr DialogId kManualShot{1859};
  constexpr ControlId kHorizontal{564};
  constexpr ControlId kVertical{344};
  constexpr ControlId kDistance{354};
  constexpr ControlId kMeasure{606};
  ::test::ScriptedInstrument instrument;
  instrument.SetCaps(instruments::InstCaps::KeyedIn);
  const CLocation here = RoverGrid();
  job.AddPoint("S", here.Add({-30, -40, 0}));
  job.Occupy("S");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  const CLocation total{here.Add({2, 3, 0.2})};
  job.AddPoint("100", total);
  job.AddPoint("101", here.Add({0.5, -1.5, -0.3}));
  // GNSS collection numbers its points on its own: its last point does not name a stake.
  job.AddPoint("G1", here.Add({5, 5, 0}));
  GetJobDocument()->NextNames().lastGnssPoint = "G1";
  // Each case stakes the two points again.
  GetSettings().m_stake.remindPointAlreadyStaked = false;

  const auto stakeByTotalStation = [&](const QString& design) {
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    QString stored;
    StakeFromTheTile([&] {
      surveyor.Type(kJobPoint, design);
      surveyor.Next();
      surveyor.Next();
      const CShotData sight = job.Sight(total);
      surveyor.Expect(kManualShot, [&] {
        const auto dms = [](double radians) {
          return QString::number(DegreesToDms(radians / kRadiansPerDegree), 'f', 8);
        };
        surveyor.Type(kHorizontal, dms(sight.m_horizontalAngle));
        surveyor.Type(kVertical, dms(sight.m_zenithAngle));
        surveyor.Type(kDistance, QString::number(sight.m_slopeDistance, 'f', 4));
        surveyor.Ok();
      });
      surveyor.Click(kMeasure);
      surveyor.Click(kStore);
      stored = StakeMemoryOfTheRun().lastStakedPointName;
      surveyor.CloseWindow();
    });
    return stored;
  };
  const auto proposedByGnss = [&](const QString& design) {
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    QString proposed;
    StakeFromTheTile([&] {
      StakeDesignPoint(design);
      proposed = ProposedStakePointName([&] { surveyor.Click(kStore); });
      surveyor.Cancel();
    });
    return proposed;
  };

  struct Case {
    PointNaming naming;
    QString byTotalStation, byGnss;
  };
  const Case cases[] = {{PointNaming::NextFree, "102", "103"}, {PointNaming::Prefix, "STK_100", "STK_101"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byTotalStation.toStdString());
    GetSettings().m_stake.naming = c.naming;
    GetSettings().m_stake.namingPrefix = "STK_";
    GetJobDocument()->NextNames().currentPoint = "100";
    const QString stored = stakeByTotalStation("100");
    EXPECT_EQ(stored, c.byTotalStation);
    EXPECT_NE(GetJobDocument()->GetPointDatabase().FindPointByName(stored), nullptr);
    EXPECT_EQ(proposedByGnss("101"), c.byGnss);
  }
}

// The design 1.5 m south and 0.5 m east of the rover: the guidance chosen in the tool bar's settings is shown at
// once, as the direction and distance, 1.581 at 161.565 degrees.
TEST_F(GnssStakePage, TheGuidanceChosenInTheSettingsIsShownAtOnce) {
  constexpr DialogId kProgramSettings{158};
  constexpr ControlId kPageTabs{489};
  constexpr ControlId kGnssGuidance{968};
  constexpr int kDirectionAndDistance = 1;
  const CLocation here = RoverGrid();
  job.AddPoint("P7", here.Add({0.5, -1.5, -0.3}));
  const int guidance = GetSettings().m_stake.gpsDirection;
  StakeFromTheTile([&] {
    StakeDesignPoint("P7");
    ASSERT_EQ(surveyor.Text(kFirstLabel), "Go south");
    surveyor.Expect(kProgramSettings, [&] {
      surveyor.Choose(kPageTabs, "Stakeout");
      surveyor.Choose(kGnssGuidance, kDirectionAndDistance);
      surveyor.Ok();
    });
    surveyor.Click(kIdSettings);
    EXPECT_EQ(surveyor.Text(kFirstValue), FormatAzimuth(std::atan2(-1.5, 0.5) + 2 * std::numbers::pi));
    EXPECT_EQ(surveyor.Text(kSecondValue), FormatDistance(std::hypot(1.5, 0.5), kWithUnit));
    EXPECT_EQ(surveyor.Text(kFirstLabel), "Azimuth");
    EXPECT_EQ(surveyor.Text(kSecondLabel), "Distance");
    surveyor.Cancel();
  });
  GetSettings().m_stake.gpsDirection = guidance;
}

// Within the near distance the page goes on along the direction that the staking screen led along, which is the
// rover's walk once it has one, not the reference's: the page shows the moves the screen showed when it was accepted.
TEST_F(GnssStakePage, NearThePointThePageGuidesAlongTheWalkAsTheStakingScreenDid) {
  constexpr ControlId kScreenFirstLabel{1102};
  constexpr ControlId kScreenFirstValue{1104};
  constexpr ControlId kScreenSecondLabel{1103};
  constexpr ControlId kScreenSecondValue{1105};
  constexpr int kAlongTheWalk = 2;
  const CLocation here = RoverGrid();
  // 3 m east and 0.5 m north: the rover walks due east towards it while the reference stays due north.
  job.AddPoint("P9", here.Add({3, 0.5, 0}));
  const int guidance = std::exchange(GetSettings().m_stake.gpsDirection, kAlongTheWalk);
  QStringList onTheScreen;
  StakeFromTheTile([&] {
    surveyor.Type(kJobPoint, "P9");
    surveyor.Expect(kStakingScreen, [&] {
      const auto& screen = dynamic_cast<const CGpsStakingDlg&>(surveyor.Front());
      for (const double east : {0.0, 0.5, 1.0}) {
        const CLocation step = here.Add({east, 0, 0});
        PlaceRoverAt(step);
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
          return screen.m_currentLocation.HasPosition() && screen.m_currentLocation.HorizontalDistanceTo(step) < 1e-3;
        })) << east;
      }
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
        return IsSet(screen.m_travelDirection) && surveyor.Text(kScreenFirstValue) == FormatDistance(2.0, kWithUnit);
      }));
      onTheScreen = {surveyor.Text(kScreenFirstLabel), surveyor.Text(kScreenFirstValue),
                     surveyor.Text(kScreenSecondLabel), surveyor.Text(kScreenSecondValue)};
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
    surveyor.Next();
    // From 1 m east of where it started: 2 m on along the walk, and 0.5 m to its left.
    const QStringList onThePage{surveyor.Text(kFirstLabel), surveyor.Text(kFirstValue), surveyor.Text(kSecondLabel),
                                surveyor.Text(kSecondValue)};
    EXPECT_EQ(onThePage, QStringList({LoadResourceString(TextId{5509}), FormatDistance(2.0, kWithUnit),
                                      LoadResourceString(TextId{5238}), FormatDistance(0.5, kWithUnit)}));
    EXPECT_EQ(onThePage, onTheScreen);
    surveyor.Cancel();
  });
  GetSettings().m_stake.gpsDirection = guidance;
}

TEST_F(GnssStakePage, SkipStoresNothing) {
  const CLocation here = RoverGrid();
  CPointRecord& design = job.AddPoint("P8", here.Add({1, 1, 0}));
  StakeFromTheTile([&] {
    StakeDesignPoint("P8");
    // The list goes on to the next point of the job, which is the first.
    surveyor.ExpectMessage(kLastPointOfJob);
    surveyor.Click(kSkip);
    surveyor.Cancel();
  });
  EXPECT_FALSE(design.IsStaked());
}

TEST_F(GnssStakePage, APointStoredByItsOccupationIsNotStoredAgainFromThePage) {
  constexpr ControlId kMode{1175};
  constexpr TextId kStoredAlready{2083};
  rover->m_surveys = true;
  CPointRecord& design = job.AddPoint("P9", RoverGrid().Add({1, 1, 0}));
  const auto stakes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().size(); };
  std::size_t storedByTheScreen = 0;
  StakeFromTheTile([&] {
    surveyor.Type(kJobPoint, "P9");
    surveyor.Expect(kStakingScreen, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Choose(kMode, "Occupy");
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
    surveyor.Next();
    storedByTheScreen = stakes();
    // Store asks first, and its yes moves on to the next point without a second stake.
    surveyor.ExpectMessage(LoadResourceString(kStoredAlready), DialogResult::Yes);
    surveyor.ExpectMessage(kLastPointOfJob);
    surveyor.Click(kStore);
    EXPECT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Cancel();
  });
  EXPECT_EQ(storedByTheScreen, 1u);
  EXPECT_EQ(stakes(), 1u);
  EXPECT_TRUE(design.IsStaked());
}

TEST_F(GnssStakePage, APointListIsStakedPointAfterPointInTheGnssMode) {
  const CLocation here = RoverGrid();
  CPointRecord& first = job.AddPoint("20", here.Add({2, 0, 0}));
  CPointRecord& second = job.AddPoint("21", here.Add({0, 2, 0}));
  StakeFromTheTile([&] {
    for (const char* name : {"20", "21"}) {
      SCOPED_TRACE(name);
      surveyor.Type(kJobPoint, name);
      AcceptOnStakingScreen();
      surveyor.Next();
      EXPECT_EQ(surveyor.Text(kSecondValue), FormatDistance(name == QString("20") ? 2 : 0, kWithUnit));
      surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
      // After 21 only stakes follow in name order, which are never offered to stake.
      if (name == QString("21")) surveyor.ExpectMessage(kLastPointOfJob);
      surveyor.Click(kStore);
      // Back on the setup page for the next point.
      EXPECT_TRUE(surveyor.IsVisible(kJobPoint));
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(first.IsStaked());
  EXPECT_TRUE(second.IsStaked());
}

TEST_F(GnssStakePage, FromTheTileThePointListNamesTheDesignPointItsElevationCanChangeAndALostReceiverEndsIt) {
  constexpr ControlId kDesignPointName{538};
  constexpr ControlId kEditDesignElevation{1173};
  constexpr ControlId kDesignElevation{1174};
  constexpr ControlId kReceiverStatus{1114};
  constexpr ControlId kPromptValue{3394};
  constexpr DialogId kDesignPointPage{20684};
  constexpr DialogId kElevationPrompt{20702};
  constexpr DialogId kReceiverStatusScreen{1941};
  const CLocation here = RoverGrid();
  const CPointRecord& design = job.AddPoint("20", here.Add({2, 0, -0.3}));
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Type(kJobPoint, "20");
    AcceptOnStakingScreen();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kDesignPointPage));
    EXPECT_EQ(surveyor.Text(kDesignPointName), "20");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFillValue), FormatVerticalDistance(0.3, kWithUnit));
    EXPECT_EQ(surveyor.Text(kDesignElevation), FormatElevation(design.GetElevation(), kWithUnit));
    // Half a metre above the rover, the design is in fill.
    surveyor.Expect(kElevationPrompt, [&] {
      surveyor.Type(kPromptValue, QString::number(here.z + 0.5, 'f', 3));
      surveyor.Ok();
    });
    surveyor.Click(kEditDesignElevation);
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Fill");
    EXPECT_EQ(surveyor.Text(kCutFillValue), FormatVerticalDistance(0.5, kWithUnit));
    EXPECT_EQ(surveyor.Text(kDesignElevation), FormatElevation(here.z + 0.5, kWithUnit));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("gnss_stake_design_point_%1").arg(size.width()));
    }
    // The status screen with the receiver still there leaves the page open.
    surveyor.Expect(kReceiverStatusScreen, [&] { surveyor.Cancel(); });
    surveyor.Click(kReceiverStatus);
    EXPECT_TRUE(surveyor.IsOpen(kDesignPointPage));
    surveyor.Expect(kReceiverStatusScreen, [&] {
      rtkCloseCom(rtkGetInstrument({}));
      surveyor.Cancel();
    });
    surveyor.Click(kReceiverStatus);
  });
  commands.Run(kStakePointList);
  EXPECT_FALSE(surveyor.IsOpen(kDesignPointPage));
  EXPECT_FALSE(design.IsStaked());
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
}

}  // namespace
}  // namespace corvane
