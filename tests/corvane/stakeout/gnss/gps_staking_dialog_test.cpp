#include "corvane/stakeout/ui/gnss/gps_staking_dialog.h"

#include <QScrollArea>
#include <QScrollBar>

#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/job_document.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/stake_handover.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/pick_reference_dialog.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "support/program/coded_screens.h"

namespace corvane {
namespace {

constexpr ControlId kStakePointList{32816};
constexpr ControlId kDefineLocation{32929};
constexpr DialogId kPointListSetup{2076};
constexpr ControlId kJobPoint{610};
constexpr DialogId kStakingScreen{2016};
constexpr TextId kNoPosition{2113};
constexpr ControlId kFirstLabel{1102};
constexpr ControlId kFirstValue{1104};
constexpr ControlId kSecondLabel{1103};
constexpr ControlId kSecondValue{1105};
constexpr ControlId kCutFillLabel{1106};
constexpr ControlId kCutFillValue{909};
constexpr ControlId kCaption{4044};
constexpr ControlId kMode{1175};
constexpr ControlId kView{3325};
constexpr ControlId kIndicator{583};
constexpr ControlId kMap{584};
constexpr ControlId kStoreHere{1191};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kPointName{538};
constexpr ControlId kReferenceLine{1161};
constexpr ControlId kPickReference{1160};
constexpr DialogId kPickReferenceDialog{2020};
constexpr ControlId kReference{1162};

/// Whether the control shows whole on the screen as it stands, with nothing to scroll to it.
bool InSight(const QWidget& control) {
  for (const QWidget* up = control.parentWidget(); up; up = up->parentWidget()) {
    if (const auto* scroller = qobject_cast<const QScrollArea*>(up)) {
      const QRect shown(control.mapTo(scroller->viewport(), QPoint(0, 0)), control.size());
      return control.isVisible() && scroller->viewport()->rect().contains(shown);
    }
  }
  return control.isVisible();
}

/// The staking screen opens as soon as a stake wizard reaches its GNSS stake page.
class GpsStakingScreen : public GnssStaking {
 protected:
  GpsStakingScreen() {
    GetSettings().m_surveying.promptDesc = false;
    RegisterStakeoutCommands(commands);
    RegisterRoutineCommands(commands);
    GetStakeHandover().location = CLocation::InitNull();
  }

  void WaitForGuidance() {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
  }

  /// The point list from its tile stakes the design point: the script works the staking screen, and the stake page
  /// that follows it is left.
  void StakeDesignPoint(const QString& name, const ::test::Surveyor::Script& script) {
    surveyor.Expect(kPointListSetup, [&] {
      surveyor.Type(kJobPoint, name);
      surveyor.Expect(kStakingScreen, script);
      surveyor.Next();
      surveyor.Cancel();
    });
    commands.Run(kStakePointList);
  }

  /// The map hands a location over to the location definition, which stakes it at once.
  void StakeHandedLocation(const CLocation& location, const ::test::Surveyor::Script& script) {
    GetStakeHandover().location = location;
    // The screen opens as the wizard starts, on that page.
    surveyor.Expect(kStakingScreen, script);
    surveyor.Expect(CStakeGunGps::kPageId, [&] { surveyor.Cancel(); });
    commands.Run(kDefineLocation);
  }

  /// Stakes the design point and stores the point where the rover stands: the name that the store proposes.
  QString NameProposedForAStoreHere(const QString& design) {
    QString proposed;
    StakeDesignPoint(design, [&] {
      WaitForGuidance();
      surveyor.Expect(kPointPrompt, [&] {
        proposed = surveyor.Text(kPointName);
        surveyor.Ok();
      });
      surveyor.Click(kStoreHere);
      surveyor.Cancel();
    });
    return proposed;
  }

  /// The staking screen in front.
  [[nodiscard]] CGpsStakingDlg& Screen() const { return dynamic_cast<CGpsStakingDlg&>(surveyor.Front()); }

  CommandTable commands;
};

TEST_F(GpsStakingScreen, LeadsToTheDesignPointAndHandsBackTheAcceptedPosition) {
  const CLocation here = RoverGrid();
  ASSERT_TRUE(here.HasPosition3D());
  struct Case {
    int mode;
    CLocation offset;  // design minus rover
    QString firstLabel, firstValue, secondLabel, secondValue, cutFillLabel, cutFillValue;
  };
  // By hand: 3 north and 4 west with the design 0.25 above the rover is go north 3, go west 4 and fill 0.25; the same
  // as direction and distance is an azimuth of atan2(3, -4) and 5 m; 2 m due east, 0.4 below, with the reference north
  // as it starts is 2 m ahead... only within 3 m, where the rover walks along the reference: 0 ahead, 2 to the right.
  const Case cases[] = {
      {0,
       {-4, 3, 0.25},
       "Go north",
       FormatDistance(3, kWithUnit),
       "Go west",
       FormatDistance(4, kWithUnit),
       "Fill",
       FormatVerticalDistance(0.25, kWithUnit)},
      {1,
       {-4, 3, -0.5},
       "Azimuth",
       FormatAzimuth(std::atan2(3.0, -4.0)),
       "Distance",
       FormatDistance(5, kWithUnit),
       "Cut",
       FormatVerticalDistance(0.5, kWithUnit)},
      {2,
       {2, 0, -0.4},
       "Go ahead",
       FormatDistance(0, kWithUnit),
       "Go right",
       FormatDistance(2, kWithUnit),
       "Cut",
       FormatVerticalDistance(0.4, kWithUnit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    GetSettings().m_stake.gpsDirection = c.mode;
    const QString name = QString("D%1").arg(c.mode);
    job.AddPoint(name, here.Add(c.offset), "kerb");
    StakeDesignPoint(name, [&] {
      CGpsStakingDlg& screen = Screen();
      WaitForGuidance();
      EXPECT_EQ(surveyor.Text(kCaption), QString("D%1 \"kerb\"").arg(c.mode));
      EXPECT_EQ(surveyor.Text(kFirstLabel), c.firstLabel);
      EXPECT_EQ(surveyor.Text(kFirstValue), c.firstValue);
      EXPECT_EQ(surveyor.Text(kSecondLabel), c.secondLabel);
      EXPECT_EQ(surveyor.Text(kSecondValue), c.secondValue);
      EXPECT_EQ(surveyor.Text(kCutFillLabel), c.cutFillLabel);
      EXPECT_EQ(surveyor.Text(kCutFillValue), c.cutFillValue);
      if (c.mode == 0) {
        surveyor.Picture("gps_staking");
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
        surveyor.Resize({480, 560});
        surveyor.Picture("gps_staking_480");
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      }
      surveyor.Ok();
      EXPECT_TRUE(screen.m_hasGridPosition);
      EXPECT_NEAR(screen.m_currentLocation.HorizontalDistanceTo(here), 0, 1e-6);
      EXPECT_FALSE(screen.m_storeRequested);
      EXPECT_EQ(screen.GetAcceptedPosition().m_solutionType, SolutionType::Fixed);
    });
  }
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
}

TEST_F(GpsStakingScreen, WithoutAPositionItShowsNoGuidanceAndCannotBeAccepted) {
  rover->m_solution = SolutionType::NoPosition;
  StakeHandedLocation(RoverGrid().Add({1, 1, 0}), [&] {
    CGpsStakingDlg& screen = Screen();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return rover->m_positionsRead > 2; }));
    // A first read before the receiver's first answer shows its waiting state until the next.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return ThePositionButtonSaysNoPosition(); }));
    EXPECT_FALSE(surveyor.IsEnabled(platform::kIdOk));
    EXPECT_EQ(surveyor.Text(kFirstValue), "---");
    EXPECT_EQ(surveyor.Text(kCutFillValue), "---");
    EXPECT_EQ(surveyor.Text(kCaption), "Design location");
    surveyor.Cancel();
    EXPECT_FALSE(screen.m_hasGridPosition);
  });
}

// A receiver that answers busy, or whose reads fail, puts the position button into its waiting state, where the
// screen said it was waiting for a position or named the failure; the solution comes back with the positions.
TEST_F(GpsStakingScreen, AReceiverWhoseReadsFailPutsThePositionButtonIntoItsWaitingState) {
  constexpr ControlId kPosition{662};
  const QString waiting = LoadResourceString(TextId{2725});
  StakeHandedLocation(RoverGrid().Add({1, 1, 0}), [&] {
    WaitForGuidance();
    const QString solution = surveyor.Text(kPosition);
    ASSERT_FALSE(solution.isEmpty());
    for (const rtkReceiverError answer : {rtkReceiverError::Failed, rtkReceiverError::Busy}) {
      SCOPED_TRACE(static_cast<int>(answer));
      rover->m_answer = answer;
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition).startsWith(waiting); }))
          << "the position button says " << surveyor.Text(kPosition).toStdString();
      EXPECT_EQ(surveyor.Text(kFirstValue), "---");
      EXPECT_FALSE(surveyor.IsEnabled(platform::kIdOk));
      rover->m_answer = rtkReceiverError::Ok;
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition) == solution; }));
    }
    surveyor.Cancel();
  });
}

TEST_F(GpsStakingScreen, ADesignWithoutAPlaceOpensNoScreen) {
  job.AddPoint("NOWHERE", CLocation::InitNull());
  surveyor.Expect(kPointListSetup, [&] {
    surveyor.Type(kJobPoint, "NOWHERE");
    surveyor.ExpectMessage(kNoPosition);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kPointListSetup));
    surveyor.Cancel();
  });
  commands.Run(kStakePointList);
}

TEST_F(GpsStakingScreen, TheViewButtonCyclesIndicatorReferenceAndMap) {
  job.AddPoint("D1", RoverGrid().Add({5, 5, 0}));
  StakeDesignPoint("D1", [&] {
    const CGpsStakingDlg& screen = Screen();
    WaitForGuidance();
    const GnssStakeView first = screen.GetView();
    for (int i = 0; i < 3; ++i) {
      const GnssStakeView view = screen.GetView();
      EXPECT_EQ(surveyor.IsVisible(kMap), view == GnssStakeView::Map);
      EXPECT_EQ(surveyor.IsVisible(kIndicator), view != GnssStakeView::Map);
      if (view == GnssStakeView::Map) surveyor.Picture("gps_staking_map");
      surveyor.Click(kView);
    }
    EXPECT_EQ(screen.GetView(), first);
    surveyor.Cancel();
  });
}

// The map shows the rover and the design point with 15 per cent of their extent to spare on each side.
TEST_F(GpsStakingScreen, TheMapLeavesRoomRoundTheRoverAndTheDesignPoint) {
  constexpr int kMapView = 2;
  constexpr double kMargin = 0.15;
  RememberedStakingValues().gnssMapMode = kMapView;
  job.AddPoint("D1", RoverGrid().Add({8, 4, 0}));
  StakeDesignPoint("D1", [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !map->GetPreviewItems().lines.empty(); }));
    // The way from the rover to the design point, and the view zoomed to it, as the same position drew them.
    const CSegment& toDesign = *map->GetPreviewItems().lines.front()->m_pSegment;
    const CLocation rover = toDesign.GetStartLocation();
    const CLocation design = toDesign.GetEndLocation();
    const WorldWindow window = map->GetView().GetWindow();
    EXPECT_NEAR(design.x - rover.x, 8, 0.05);
    EXPECT_NEAR(window.Width(), (1 + 2 * kMargin) * std::abs(design.x - rover.x), 1e-6);
    EXPECT_NEAR(window.Height(), (1 + 2 * kMargin) * std::abs(design.y - rover.y), 1e-6);
    surveyor.Cancel();
  });
  RememberedStakingValues().gnssMapMode = 0;
}

TEST_F(GpsStakingScreen, TheViewChosenIsTheOneTheNextScreenOpensInAfterARestart) {
  job.AddPoint("D1", RoverGrid().Add({5, 5, 0}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    while (Screen().GetView() != GnssStakeView::Map) surveyor.Click(kView);
    surveyor.Cancel();
  });
  GetGlobals().Save();
  EXPECT_EQ(GetProfileInt("GLOBALS", "StakeMapModeGnss", -1), 2);

  // The next run reads the profile.
  RememberedStakingValues().gnssMapMode = 0;
  GetGlobals().Load();
  StakeDesignPoint("D1", [&] {
    EXPECT_EQ(Screen().GetView(), GnssStakeView::Map);
    EXPECT_TRUE(surveyor.IsVisible(kMap));
    surveyor.Cancel();
  });
}

// Before the rover has walked and before a reference is chosen, the indicator is north up: a design point due east of
// the rover lies a quarter turn clockwise from the top, in the walking view and in the reference view alike.
TEST_F(GpsStakingScreen, TheIndicatorIsNorthUpUntilTheRoverWalksOrAReferenceIsChosen) {
  job.AddPoint("E1", RoverGrid().Add({5, 0, 0}));
  StakeDesignPoint("E1", [&] {
    const CGpsStakingDlg& screen = Screen();
    const auto* indicator = dynamic_cast<const CStakeoutDirectionCtrl*>(surveyor.Find(kIndicator));
    ASSERT_TRUE(indicator);
    WaitForGuidance();
    for (const GnssStakeView view : {GnssStakeView::Walking, GnssStakeView::Reference}) {
      while (screen.GetView() != view) surveyor.Click(kView);
      ::test::Surveyor::Settle();
      EXPECT_NEAR(indicator->GetArrowDirection(), std::numbers::pi / 2, 1e-9) << static_cast<int>(view);
    }
    EXPECT_EQ(surveyor.Text(kReferenceLine), "Reference " + FormatAzimuth(std::numbers::pi / 2));
    // In a job whose directions are bearings, so is the reference's.
    GetSettings().m_units.direction = DirectionStyle::Bearing;
    surveyor.Expect(kPickReferenceDialog, [&] { surveyor.Ok(); });
    surveyor.Click(kPickReference);
    EXPECT_EQ(surveyor.Text(kReferenceLine), "Reference " + FormatBearing(std::numbers::pi / 2));
    EXPECT_TRUE(surveyor.Text(kReferenceLine).startsWith("Reference N")) << surveyor.Text(kReferenceLine).toStdString();
    while (screen.GetView() != GnssStakeView::Walking) surveyor.Click(kView);
    surveyor.Cancel();
  });
}

TEST_F(GpsStakingScreen, CloseRangeSwitchesToTheReferenceViewAndBack) {
  GetSettings().m_stake.snapToReference = true;
  const CLocation here = RoverGrid();
  // Far from the design point the surveyor chooses the walking view, which the next screen starts in.
  job.AddPoint("FAR", here.Add({30, 0, 0}));
  job.AddPoint("NEAR", here.Add({3, 0, 0}));
  StakeDesignPoint("FAR", [&] {
    WaitForGuidance();
    while (Screen().GetView() != GnssStakeView::Walking) surveyor.Click(kView);
    surveyor.Cancel();
  });
  // The design point exactly 3 m east: at the near distance the screen turns to the reference view by itself.
  StakeDesignPoint("NEAR", [&] {
    WaitForGuidance();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return Screen().GetView() == GnssStakeView::Reference; }));
    EXPECT_FALSE(surveyor.IsEnabled(kView));
    surveyor.Cancel();
  });
}

TEST_F(GpsStakingScreen, AnOccupationOnAReceiverThatCannotSurveyRunsAsStakAndAsksNoStore) {
  const CLocation here = RoverGrid();
  job.AddPoint("D1", here.Add({1, 1, 0}));
  StakeDesignPoint("D1", [&] {
    const CGpsStakingDlg& screen = Screen();
    WaitForGuidance();
    surveyor.Choose(kMode, "Occupy");
    EXPECT_EQ(rover->m_starts, 1);
    EXPECT_EQ(rover->m_started.m_siteName, "STAK");
    WaitForGuidance();
    surveyor.Ok();
    EXPECT_FALSE(screen.m_storeRequested);
  });
  EXPECT_GE(rover->m_stops, 1);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
}

// An occupation accepted by the criteria ends only once the receiver stops it: a refused stop is said, the screen
// stays and accepts again, and the staked point is stored from the occupation that ended.
TEST_F(GpsStakingScreen, AnOccupationTheReceiverWillNotStopKeepsTheScreenOpen) {
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 2;
  criteria.autoAccept = true;
  rover->m_surveys = true;
  rover->m_refusedStops = 1;
  job.AddPoint("D1", RoverGrid().Add({1, 1, 0}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPointName, "S1");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(rtkGetErrorString(rtkReceiverError::Failed));
    surveyor.Choose(kMode, "Occupy");
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kStakingScreen); }));
  });
  EXPECT_EQ(rover->m_stops, 2) << "the accept was made again once the receiver had refused";
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 1u) << "the occupied point is stored";
  EXPECT_TRUE(job.GetPointDatabase().FindPointByName("S1"));
}

TEST_F(GpsStakingScreen, StoreDoesNotNameThePointAsABase) {
  // The quick start stored the base last: the next free name after it is another base's name, so the numbering starts
  // again after 1, as GNSS collection does.
  const CLocation here = RoverGrid();
  job.AddPoint("D1", here.Add({1, 1, 0}));
  job.AddPoint("1", here.Add({5, 5, 0}));
  job.AddPoint("BASE_1", here.Add({9, 9, 0}));
  GetJobDocument()->NextNames().lastGnssPoint = "BASE_1";
  EXPECT_EQ(NameProposedForAStoreHere("D1"), "2");
  EXPECT_NE(job.GetPointDatabase().FindPointByName("2"), nullptr);
}

// A code typed into the GNSS collection's code row stays a code: a point stored where the rover stands at a stake,
// which has no row, is described with the last GNSS description and takes no code, and the collection's row
// switched back to descriptions offers that description, not the code. Nothing of it outlives the job.
TEST_F(GpsStakingScreen, APointStoredHereTakesTheLastGnssDescriptionAndNeverTheCodeRowsCode) {
  constexpr DialogId kCollection{1898};
  constexpr ControlId kCollectionDescription{456};
  constexpr ControlId kMeasure{819};
  constexpr DialogId kOccupation{1932};
  constexpr ControlId kAccept{807};
  ASSERT_TRUE(LoadRoadEdgeLibrary(job));
  const auto collect = [&](bool codes, const QString& typed) {
    GetSettings().m_features.useKdlInsteadOfDesc = codes;
    surveyor.Expect(kCollection, [&] {
      surveyor.Type(kCollectionDescription, typed);
      surveyor.Expect(kOccupation, [&] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
        // The start of a line asks for the code's attributes.
        if (codes) surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
        surveyor.Click(kAccept);
      });
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    RunGpsDataCollection({job, GetSettings()});
  };
  collect(false, "Fence");
  collect(true, "EOP1 st");
  const CLocation here = RoverGrid();
  job.AddPoint("D1", here.Add({1, 1, 0}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStoreHere);
    surveyor.Cancel();
  });
  const QString staked = GetJobDocument()->NextNames().lastGnssPoint;
  EXPECT_EQ(job.Point(staked).GetDescription(), "Fence");
  EXPECT_EQ(FormatPointFeatureCodes(job, staked), "---") << "a description is no code";

  const auto rowOffers = [&](bool codes) {
    GetSettings().m_features.useKdlInsteadOfDesc = codes;
    QString text;
    surveyor.Expect(kCollection, [&] {
      text = surveyor.Text(kCollectionDescription);
      surveyor.Cancel();
    });
    RunGpsDataCollection({job, GetSettings()});
    return text;
  };
  EXPECT_EQ(rowOffers(false), "Fence");
  EXPECT_EQ(rowOffers(true), "EOP1");
  job.Reopen();
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssFeatureCode, "");
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssDescription, "");
}

// A job opened again before any GNSS point: a point stored where the rover stands goes on from the points stored in
// it, not into the series of its control that comes last in name order.
TEST_F(GpsStakingScreen, InAJobOpenedAgainAPointStoredHereGoesOnFromItsPointsNotFromItsControl) {
  const CLocation here = RoverGrid();
  for (const char* control : {"K1", "K2", "K3", "K4"}) job.AddPoint(control, here.Add({30, 30, 0}));
  job.AddPoint("D1", here.Add({1, 1, 0}));
  job.AddPoint("1", here.Add({5, 5, 0}));
  job.AddPoint("2", here.Add({6, 6, 0}));
  GnssSetup& before = job.GetCurrentSetup().GetGnssSetup();
  const CAntenna antenna = before.m_roverAntenna;
  job.Reopen();
  // The survey goes on with the same rover in the job opened again.
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  EXPECT_EQ(NameProposedForAStoreHere("D1"), "3");
}

// The surveyor walks with the receiver looking at the indicator and the distances, never scrolling to them: on the
// smallest screen the indicator stands beside the distances, and below them again once the screen has the room.
TEST_F(GpsStakingScreen, TheIndicatorAndTheDistancesAreInSightAtEverySize) {
  job.AddPoint("D1", RoverGrid().Add({-4, 3, 0.25}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    const QWidget& indicator = surveyor.Find(kIndicator)->Widget();
    for (const QSize size : {platform::kSmallestWindow, platform::kUsualWindow, platform::kSmallestWindow}) {
      SCOPED_TRACE(size.width());
      surveyor.Resize(size);
      surveyor.Picture(QString("gps_staking_sight_%1").arg(size.width()));
      for (const ControlId control : {kFirstValue, kSecondValue, kCutFillValue})
        EXPECT_TRUE(InSight(surveyor.Find(control)->Widget())) << static_cast<int>(control);
      EXPECT_TRUE(InSight(indicator));
      EXPECT_GE(indicator.height(), indicator.minimumHeight());
      const QWidget& cutFill = surveyor.Find(kCutFillValue)->Widget();
      const int cutFillFoot = cutFill.mapTo(surveyor.Front().Widget().window(), QPoint(0, cutFill.height())).y();
      const int indicatorTop = indicator.mapTo(surveyor.Front().Widget().window(), QPoint(0, 0)).y();
      // The usual window keeps the indicator below the distances.
      EXPECT_EQ(indicatorTop >= cutFillFoot, size == platform::kUsualWindow);
    }
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Cancel();
  });
}

// A feet job's moves, a few hundred feet each, are read whole with their unit on the smallest screen, beside the
// indicator, without scrolling sideways.
TEST_F(GpsStakingScreen, MovesInFeetAreReadWholeWithTheirUnitOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  job.AddPoint("D1", RoverGrid().Add({-304.8, 243.84, -30.48}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Picture("gps_staking_feet_480");
    EXPECT_TRUE(surveyor.Text(kFirstValue).endsWith(" usft")) << surveyor.Text(kFirstValue).toStdString();
    EXPECT_TRUE(surveyor.Text(kCutFillValue).endsWith(" usft")) << surveyor.Text(kCutFillValue).toStdString();
    for (const ControlId control : {kFirstValue, kSecondValue, kCutFillValue, kIndicator})
      EXPECT_TRUE(InSight(surveyor.Find(control)->Widget())) << static_cast<int>(control);
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Cancel();
  });
}

// With the rover thousands of miles off, the indicator's scale label is read whole within the indicator, and the
// page does not scroll sideways on the smallest screen.
TEST_F(GpsStakingScreen, AScaleOfMillionsOfFeetIsReadWholeWithinTheIndicatorOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  job.AddPoint("FAR", RoverGrid().Add({-4'567'000, -5'851'000, 135}));
  StakeDesignPoint("FAR", [&] {
    WaitForGuidance();
    surveyor.Resize(platform::kSmallestWindow);
    ::test::Surveyor::Settle();
    surveyor.Picture("gps_staking_far_480");
    const auto& indicator = dynamic_cast<const CStakeoutDirectionCtrl&>(surveyor.Find(kIndicator)->Widget());
    const QRect label = indicator.ScaleLabelRect();
    EXPECT_FALSE(label.isEmpty());
    EXPECT_TRUE(indicator.rect().contains(label)) << label.x() << ' ' << label.width() << ' ' << indicator.width();
    // The face's rose reaches a few pixels past its rim: its bottom tick keeps clear of the label.
    constexpr int kTickReach = 3;
    const QRect face = indicator.FaceArea().adjusted(-kTickReach, -kTickReach, kTickReach, kTickReach);
    EXPECT_FALSE(label.intersects(face)) << label.top() << ' ' << face.bottom();
    EXPECT_TRUE(InSight(indicator));
    for (const auto* scroller : surveyor.Front().Widget().window()->findChildren<QScrollArea*>()) {
      if (scroller->isVisible()) EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Cancel();
  });
}

// With the rover on another continent, moves of tens of millions of US survey feet are read whole with their unit
// beside the indicator on the smallest screen, where the first lost its leading figure under its label.
TEST_F(GpsStakingScreen, MovesOfTensOfMillionsOfFeetAreReadWholeBesideTheIndicatorOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  // Two designs a few hundred feet apart, whose moves take figures of other widths.
  constexpr double kFoot = 1200.0 / 3937.0;
  job.AddPoint("FAR", RoverGrid().Add({-14'692'351.346 * kFoot, -20'362'859.099 * kFoot, 201.635 * kFoot}));
  job.AddPoint("FAR2", RoverGrid().Add({-14'693'371.346 * kFoot, -20'362'779.099 * kFoot, 206.925 * kFoot}));
  for (const QString design : {"FAR", "FAR2"}) {
    // The screen opens at the size of the one before it, as on the data collector.
    surveyor.Expect(kPointListSetup, [&] {
      surveyor.Resize(platform::kSmallestWindow);
      surveyor.Type(kJobPoint, design);
      surveyor.Expect(kStakingScreen, [&] {
        WaitForGuidance();
        EXPECT_TRUE(surveyor.Text(kFirstValue).startsWith("20,362,")) << surveyor.Text(kFirstValue).toStdString();
        surveyor.Picture("gps_staking_farther_opened_480_" + design);
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << design.toStdString();
        ExpectValuesOnOneLineAtEverySize(surveyor, {kFirstValue, kSecondValue, kCutFillValue}, "gps_staking_" + design);
        surveyor.Cancel();
      });
      surveyor.Next();
      surveyor.Cancel();
    });
    commands.Run(kStakePointList);
  }
}

// A bearing and a distance of millions of metres to six decimals are wider than the screen leaves beside even the
// narrowest indicator: the figures become smaller, and read whole with their unit, without scrolling sideways.
TEST_F(GpsStakingScreen, ReadingsWiderThanTheNarrowestIndicatorLeavesBecomeSmallerToReadWhole) {
  GetFormatSettings().m_distance = GetFormatSettings().m_elevation = 6;
  GetFormatSettings().m_angle = 2;
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  GetSettings().m_stake.gpsDirection = 1;
  job.AddPoint("FAR", RoverGrid().Add({3'213'899.702, 2'484'308.268, 376.418}));
  surveyor.Expect(kPointListSetup, [&] {
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Type(kJobPoint, "FAR");
    surveyor.Expect(kStakingScreen, [&] {
      WaitForGuidance();
      EXPECT_EQ(surveyor.Text(kSecondValue), FormatDistance(4'062'134.766963, kWithUnit));
      const auto size = [&] { return surveyor.Find(kSecondValue)->Widget().font().pixelSize(); };
      ExpectValuesOnOneLineAtEverySize(surveyor, {kFirstValue, kSecondValue, kCutFillValue},
                                       "gps_staking_six_decimals");
      // On the usual screen they are as large as ever; back on the smallest they become smaller again.
      const int usual = size();
      surveyor.Resize(platform::kSmallestWindow);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      EXPECT_LE(size(), usual);
      surveyor.Resize(platform::kUsualWindow);
      ::test::Surveyor::Settle();
      EXPECT_EQ(size(), usual);
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
  commands.Run(kStakePointList);
}

// The reference that the guidance turns to is read whole, however long its point's name, beside the button that
// changes it.
TEST_F(GpsStakingScreen, TheReferenceIsShownWholeBesideTheButtonThatChangesIt) {
  const QString longest = "REFERENCEMARKONTHENORTHWALL12345";
  job.AddPoint("D1", RoverGrid().Add({5, 5, 0}));
  job.AddPoint(longest, RoverGrid().Add({50, 5, 0}));
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    EXPECT_EQ(surveyor.Text(kReferenceLine), "Reference " + FormatAzimuth(GetStakeReference().direction));
    surveyor.Expect(kPickReferenceDialog, [&] {
      surveyor.Click({kReference, kRowOptionButton});
      surveyor.Type({kReference, PointOrDirectionRow::kPointEdit}, longest);
      surveyor.Ok();
    });
    surveyor.Click(kPickReference);
    EXPECT_EQ(surveyor.Text(kReferenceLine), "Reference " + longest);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("gps_staking_reference_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.Cancel();
  });
}

// A stake point whose prompt the surveyor cancels is not occupied: the screen goes on navigating, and an accept then
// stores nothing as an occupation.
TEST_F(GpsStakingScreen, AnOccupationWhosePromptIsCancelledLeavesTheScreenNavigating) {
  rover->m_surveys = true;
  job.AddPoint("D1", RoverGrid().Add({1, 1, 0}));
  bool requested = true;
  StakeDesignPoint("D1", [&] {
    const CGpsStakingDlg& screen = Screen();
    WaitForGuidance();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Choose(kMode, "Occupy");
    EXPECT_EQ(rover->m_starts, 0);
    WaitForGuidance();
    EXPECT_EQ(surveyor.Text(kMode), "Navigate");
    surveyor.Ok();
    requested = screen.m_storeRequested;
  });
  EXPECT_FALSE(requested);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
}

// On a receiver of the make that asks for it, the surveyor is told before the occupation starts.
TEST_F(GpsStakingScreen, AnOccupationOnAVentrixReceiverIsToldBeforeItStarts) {
  constexpr TextId kVentrixNotice{2748};
  rover->m_ventrix = true;
  job.AddPoint("D1", RoverGrid().Add({1, 1, 0}));
  int startsAtTheNotice = -1;
  StakeDesignPoint("D1", [&] {
    WaitForGuidance();
    surveyor.ExpectMessage(LoadResourceString(kVentrixNotice), [&] {
      startsAtTheNotice = rover->m_starts;
      surveyor.Answer(DialogResult::Ok);
    });
    surveyor.Choose(kMode, "Occupy");
    EXPECT_EQ(rover->m_starts, 1);
    surveyor.Cancel();
  });
  EXPECT_EQ(startsAtTheNotice, 0);
}

}  // namespace
}  // namespace corvane
