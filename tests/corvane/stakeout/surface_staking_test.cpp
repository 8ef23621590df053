#include <algorithm>

#include <QLabel>
#include <QTest>

#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/dialog.h"
#include "instruments/messages.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/system/clock.h"
#include "platform/ui/icons.h"
#include "robotic_stake_fixture.h"
#include "stake_wizard_fixture.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kSurface{2594};
constexpr ControlId kSurfaceList{4019};
constexpr ControlId kUseCentreLine{2835};
constexpr ControlId kCentreLineButton{2837};
constexpr DialogId kChooseLine{2067};
constexpr ControlId kLineList{1187};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kDesignElevation{683};
constexpr ControlId kCutFill{1398};
constexpr ControlId kCutFillLabel{1422};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kOffsetLabel{906};
constexpr TextId kNoCentreLine{2907};
constexpr TextId kNoPositionToStore{2686};

/// The design surface: a plane that falls 1 m in 20 towards the north, through the station.
double Design(double northing) {
  return 10 - 0.05 * (northing - 1000);
}

/// Runs the surface stake wizard from its command under the script, which must close it.
void StakeSurface(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  constexpr ControlId kStakeSurface{32912};
  constexpr DialogId kSetupPage{241};
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(kSetupPage, script);
  commands.Run(kStakeSurface);
}

/// A surface over the square 990..1040, 990..1060 and a kerb line across it, due east at northing 1030.
class SurfaceStaking : public StakeWizardTest {
 protected:
  SurfaceStaking() {
    for (const double e : {990.0, 1040.0}) {
      for (const double n : {990.0, 1060.0}) job.AddPoint(QString("S%1_%2").arg(e).arg(n), {e, n, Design(n)});
    }
    job.AddPoint("K1", {990, 1030, Design(1030)});
    job.AddPoint("K2", {1040, 1030, Design(1030)});
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName("Design");
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error));
    EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
    EXPECT_EQ(kerb.BuildFromText(job, "K1,K2"), PointListResult::Built);
    kerb.SetName("Kerb");
    EXPECT_TRUE(job.Polylines().SavePolyline(kerb));
  }

  void ChooseSurfaceAndKerb() {
    surveyor.Choose({kSurface, kSurfaceList}, "Design");
    surveyor.Check(kUseCentreLine);
    surveyor.Expect(kChooseLine, [this] { surveyor.DoubleClick(kLineList, 0); });
    surveyor.Click(kCentreLineButton);
  }

  /// Makes the job's point the GNSS setup's base.
  void SetUpGnssBaseOn(const QString& name) {
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CAntenna antenna;
    antenna.SetUnknownAntenna(1.5);
    ASSERT_TRUE(gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase(name, {}, false));
  }

  /// Stores a point 500 km north of the surface, on a layer of its own, as a GNSS base set up elsewhere stands.
  void StoreFarPoint(const QString& name) {
    CNewKeyinPoint far(job, name, "", {990, 500'000, 10});
    far.m_layerId = job.FindOrCreateLayer(name, /*shown=*/true, /*isDefault=*/false);
    ASSERT_TRUE(JobPointStore(job).StorePoint(far));
  }

  /// At both sizes the map's window holds the surface, 50 by 70 m, with a margin, far short of a point 500 km off.
  void ExpectTheSurfaceInSight(ControlId mapId) {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(mapId));
    ASSERT_NE(map, nullptr);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      const WorldWindow& window = map->GetView().GetWindow();
      EXPECT_LE(window.west, 990) << size.width();
      EXPECT_GE(window.east, 1040) << size.width();
      EXPECT_LE(window.south, 990) << size.width();
      EXPECT_GE(window.north, 1060) << size.width();
      EXPECT_LT(window.north - window.south, 1000) << size.width();
    }
  }

  [[nodiscard]] std::vector<CSurveyFileRecordStakeoutLine*> LineStakes() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  }

  CPolyRecord kerb{PolyKind::Polyline};
};

TEST_F(SurfaceStaking, TheRodShowsItsCutOrFillAndItsStationAndOffsetAndIsStored) {
  struct Case {
    CLocation rod;
    QString designElevation;
    QString cutFill;
    QString cutFillLabel;
    QString station;
    QString offset;
    QString side;
  };
  // Worked out by hand: the design at northing n is 10 - 0.05 (n - 1000); the kerb starts at easting 990.
  const Case cases[] = {
      {{1020, 1027, Design(1027) + 0.25}, "8.650 m", "0.250 m", "Cut", "0+30.000", "3.000 m", "Right"},
      {{1005, 1032, Design(1032) - 0.4}, "8.400 m", "0.400 m", "Fill", "0+15.000", "2.000 m", "Left"},
  };
  StakeSurface(surveyor, [&] {
    ChooseSurfaceAndKerb();
    surveyor.Next();
    for (const Case& test : cases) {
      KeyInShotTo(test.rod);
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kDesignElevation), test.designElevation);
      EXPECT_EQ(surveyor.Text(kCutFill), test.cutFill);
      EXPECT_EQ(surveyor.Text(kCutFillLabel), test.cutFillLabel);
      EXPECT_EQ(surveyor.Text(kStation), test.station);
      EXPECT_EQ(surveyor.Text(kOffset), test.offset);
      EXPECT_EQ(surveyor.Text(kOffsetLabel), test.side);
      surveyor.Picture("surface_staking");
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  const auto stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 8.65, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedStation, 30, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedOffset, 3, 1e-3);
  EXPECT_TRUE(stakes[0]->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Surface));
  EXPECT_NEAR(stakes[1]->m_AsStakedOffset, -2, 1e-3);
  EXPECT_EQ(job.Notes().mid(1), (QStringList{"Stake a surface", "Line: Kerb"})) << "once, before the first point";
}

// The settings opened over the measuring page pause it; once they close, the page shows the distance-meter mode that
// the instrument then has.
TEST_F(SurfaceStaking, AfterTheSettingsThePageShowsTheInstrumentsDistanceMeterMode) {
  constexpr DialogId kProgramSettings{158};
  constexpr ControlId kEdmMode{1224};
  StakeSurface(surveyor, [&] {
    ChooseSurfaceAndKerb();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsVisible(kMeasure));
    const CEdmMode other = surveyor.Text(kEdmMode) == "Tracking" ? CEdmMode{"Standard"} : CEdmMode{"Tracking", true};
    surveyor.Expect(kProgramSettings, [&] {
      instrument.Change([&](test::ScriptedState& state) { state.m_edmMode = other; });
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    EXPECT_EQ(surveyor.Text(kEdmMode), other.m_name);
    surveyor.Cancel();
  });
}

TEST_F(SurfaceStaking, ItsPointIsNamedAfterThePointLastStoredByAnyRoutine) {
  // A traverse went on to T3 after the last stake, C5.
  job.AddPoint("T3", {1030, 1040, 11});
  job.m_lastPointName = "C6";
  job.NextNames().currentPoint = "T3";
  StakeSurface(surveyor, [&] {
    EXPECT_EQ(dynamic_cast<CStakeDTMCLWizard&>(surveyor.Front()).m_pointName, "T4");
    surveyor.Cancel();
  });
}

TEST_F(SurfaceStaking, ASecondRunStartsFromTheFirstsSurfaceAndCentreLine) {
  StakeSurface(surveyor, [&] {
    ChooseSurfaceAndKerb();
    surveyor.Next();
    surveyor.Cancel();
  });
  StakeSurface(surveyor, [&] {
    auto& again = dynamic_cast<CStakeDTMCLWizard&>(surveyor.Front());
    EXPECT_TRUE(again.m_useCentreLine);
    EXPECT_EQ(again.m_centreLine.GetPointCount(), 2);
    EXPECT_EQ(surveyor.Text({kSurface, kSurfaceList}), "Design");
    surveyor.Next();
    KeyInShotTo({1020, 1027, 9});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kOffsetLabel), "Right");
    surveyor.Cancel();
  });
}

TEST_F(SurfaceStaking, WithoutACentreLineOrAPositionNothingGoesOn) {
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Design");
    surveyor.Check(kUseCentreLine);
    surveyor.ExpectMessage(kNoCentreLine);
    surveyor.Next();
    surveyor.Check(kUseCentreLine, false);
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kStation)) << "no centre-line tab";
    // A measurement that is given up leaves nothing to store.
    surveyor.Expect(kManualShot, [this] { surveyor.Cancel(); });
    surveyor.Click(kMeasure);
    surveyor.ExpectMessage(kNoPositionToStore);
    surveyor.Click(kStore);
    // Off the surface there is no cut or fill, but the position may be stored as measured.
    KeyInShotTo({1100, 1027, 9});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kCutFill), "---");
    EXPECT_EQ(surveyor.Text(kDesignElevation), "---");
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().size(), 1u)
      << "off the surface, as measured";
}

// A station without an elevation gives no cut or fill, so the routine does not go on; each pass through the set-up
// page writes the routine's notes again before the next point it stores.
TEST_F(SurfaceStaking, AStationWithoutElevationStaysAndEachPassNotesTheRoutineAgain) {
  constexpr TextId kStationWithoutElevation{3907};
  constexpr DialogId kSetupPage{241};
  job.Occupy("1", {}, SetupFlag::HorizontalOnly);
  StakeSurface(surveyor, [&] {
    ChooseSurfaceAndKerb();
    surveyor.ExpectMessage(kStationWithoutElevation);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Cancel();
  });
  job.Occupy("1");
  const qsizetype notesBefore = job.Notes().size();
  StakeSurface(surveyor, [&] {
    ChooseSurfaceAndKerb();
    surveyor.Next();
    for (const double northing : {1027.0, 1033.0}) {
      KeyInShotTo({1020, northing, Design(northing)});
      surveyor.Click(kMeasure);
      surveyor.Click(kStore);
      surveyor.Back();
      ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
      surveyor.Next();
    }
    surveyor.Cancel();
  });
  ASSERT_EQ(LineStakes().size(), 2u);
  EXPECT_EQ(job.Notes().mid(notesBefore),
            (QStringList{"Stake a surface", "Line: Kerb", "Stake a surface", "Line: Kerb"}))
      << "before each of the two points";
}

TEST_F(SurfaceStaking, TheMapShowsTheGnssBaseBesideTheSetup) {
  constexpr ControlId kMap{578};
  constexpr IconId kBaseSymbol{15065};
  job.AddPoint("BASE", {1010, 1010, Design(1010)});
  SetUpGnssBaseOn("BASE");
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Design");
    // The box is remembered from the last run, which may have used a centre line.
    surveyor.Check(kUseCentreLine, false);
    surveyor.Next();
    KeyInShotTo({1020, 1027, 9});
    surveyor.Click(kMeasure);
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(std::ranges::any_of(map->GetPreviewItems().points, [&](const auto& point) {
      return point->m_icon == kBaseSymbol && point->m_pRecord && point->m_pRecord->GetName() == "BASE";
    }));
    surveyor.Cancel();
  });
}

// Before a shot the measuring page's map opens on the station and the surface, whatever base the GNSS setup holds: a
// base 500 km off shrank the site to a dot.
TEST_F(SurfaceStaking, BeforeAShotTheMapOpensOnTheSiteNotOnAFarGnssBase) {
  constexpr ControlId kMap{578};
  StoreFarPoint("BASE");
  SetUpGnssBaseOn("BASE");
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Design");
    surveyor.Check(kUseCentreLine, false);
    surveyor.Next();
    // The surface lies beside the station at 1000, 1000.
    ExpectTheSurfaceInSight(kMap);
    surveyor.Cancel();
  });
}

TEST_F(SurfaceStaking, TheCutOrFillIsInSightOnTheResultTabsWithoutScrolling) {
  constexpr ControlId kTabs{489};
  // With the centre line the cut or fill is on both the result and the centre-line tab. The run without it comes
  // last, so that the next run starts without one.
  for (const bool centreLine : {true, false}) {
    StakeSurface(surveyor, [&] {
      surveyor.Choose({kSurface, kSurfaceList}, "Design");
      if (centreLine) {
        ChooseSurfaceAndKerb();
      } else {
        surveyor.Check(kUseCentreLine, false);
      }
      surveyor.Next();
      KeyInShotTo({1020, 1027, Design(1027) + 0.25});
      surveyor.Click(kMeasure);
      for (const QString& tab : centreLine ? QStringList{"Results", "Centre line"} : QStringList{"Results"}) {
        surveyor.Choose(kTabs, tab);
        for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
          surveyor.Resize(size);
          surveyor.Picture(QString("surface_staking_%1_%2").arg(tab).arg(size.width()));
          // The cut of 0.25 as the shown tab has it, with its unit.
          const QList<QLabel*> labels = surveyor.Front().Widget().findChildren<QLabel*>();
          const auto cut = std::ranges::find_if(
              labels, [](const QLabel* label) { return label->isVisible() && label->text() == "0.250 m"; });
          ASSERT_NE(cut, labels.end()) << tab.toStdString();
          EXPECT_FALSE((*cut)->visibleRegion().isEmpty()) << tab.toStdString() << " at " << size.width();
        }
      }
      surveyor.Cancel();
    });
  }
}

// The set-up page of a first run, before any surface was chosen, draws the surface its chooser shows and opens its map
// on it, as it does once a surface is chosen: it showed the whole job without the surface, and a point 500 km away
// left the job's points a dot.
TEST_F(SurfaceStaking, TheFirstRunsSetupPageShowsTheSurfaceItOffersWhateverElseTheJobHolds) {
  constexpr ControlId kSetupMap{4035};
  StoreFarPoint("FAR");
  CurrentSurfaceId() = {};
  StakeSurface(surveyor, [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSetupMap));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->GetPreviewItems().lines.empty()) << "the surface's triangles";
    ExpectTheSurfaceInSight(kSetupMap);
    surveyor.Cancel();
  });
  EXPECT_TRUE(CurrentSurfaceId()) << "the surface offered is the one used last";
}

TEST_F(SurfaceStaking, ThePreviewOfTheSurfaceChosenShowsItsCornersAndTheStation) {
  constexpr DialogId kPreview{1865};
  constexpr ControlId kPreviewSurface{33399};
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Design");
    surveyor.Expect(kPreview, [&] {
      constexpr ControlId kMap{469};
      constexpr IconId kStationSymbol{151};
      EXPECT_EQ(surveyor.Title(), "Preview - Surface");
      const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_NE(map, nullptr);
      // The surface's extent, corner by corner, and the station the instrument stands on.
      const PreviewItems& items = map->GetPreviewItems();
      std::vector<std::pair<double, double>> corners;
      for (const auto& location : items.locations) {
        if (location->m_strLabel1 == LoadResourceString(TextId{3602}))
          corners.emplace_back(location->m_location.x, location->m_location.y);
      }
      std::ranges::sort(corners);
      EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{{990, 990}, {990, 1060}, {1040, 990}, {1040, 1060}}));
      EXPECT_TRUE(std::ranges::any_of(items.points, [&](const auto& point) {
        return point->m_icon == kStationSymbol && point->m_pRecord && point->m_pRecord->GetName() == "1";
      }));
      surveyor.Picture("surface_preview");
      surveyor.CloseWindow();
    });
    surveyor.ExpectMenu(kPreviewSurface);
    surveyor.Click({kSurface, kRowMenuButton});
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// The same surface with a robotic instrument that follows the prism, so that the page tracks it once a second.
class TrackedSurfaceStaking : public RoboticStakeTest {
 protected:
  TrackedSurfaceStaking() { AddLevelSurface(job); }
};

TEST_F(TrackedSurfaceStaking, ATrackedPositionOnTheSurfaceMayBeStoredAndOneOffItMayNot) {
  const test::FastClock clock(10);
  WalkTo({1020, 1030, 10.4});
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Level");
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kMeasure)) << "the page tracks";
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "0.400 m"; }));
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut");
    EXPECT_TRUE(surveyor.IsEnabled(kStore));
    WalkTo({1100, 1030, 10.4});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "---"; }));
    EXPECT_FALSE(surveyor.IsEnabled(kStore)) << "off the surface";
    surveyor.Cancel();
  });
}

// A robotic instrument leaves its status empty while it locks on: the page shows it so, and says there is no status
// only when it cannot read one.
TEST_F(TrackedSurfaceStaking, TheInstrumentsStatusIsShownAsItGivesItAlsoWhenEmpty) {
  constexpr ControlId kInstrumentStatus{1292};
  const test::FastClock clock(10);
  WalkTo({1020, 1030, 10.4});
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Level");
    surveyor.Next();
    for (const QString& status : {QString("Tracking"), QString()}) {
      instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInstrumentStatus) == status; }))
          << "shows " << surveyor.Text(kInstrumentStatus).toStdString();
    }
    surveyor.Cancel();
  });
}

// The larger view of the small map covers the page: the rod is not followed under it, and is again once it closes.
TEST_F(TrackedSurfaceStaking, TheLargerMapPausesTheTrackingUntilItCloses) {
  constexpr DialogId kPreview{1865};
  constexpr ControlId kMapControl{578};
  const test::FastClock clock(10);
  WalkTo({1020, 1030, 10.4});
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Level");
    surveyor.Next();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "0.400 m"; }));
    bool opened = false;
    surveyor.Expect(kPreview, [&] {
      opened = true;
      WalkTo({1025, 1030, 10.1});
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
      while (std::chrono::steady_clock::now() < until) test::Surveyor::Settle();
      surveyor.CloseWindow();
    });
    auto* map = dynamic_cast<QWidget*>(surveyor.Find(kMapControl));
    ASSERT_TRUE(map);
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() - 3, 3));
    test::Surveyor::Settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(surveyor.Text(kCutFill), "0.400 m") << "not followed under the larger map";
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "0.100 m"; }));
    surveyor.Cancel();
  });
}

// A target of another kind while the page tracks sends the instrument its settings again, once for each change, also
// when the surveyor goes back from measuring without a reflector to the prism.
TEST_F(TrackedSurfaceStaking, ATargetOfAnotherKindWhileTrackingSendsTheSettingsOncePerChange) {
  const test::FastClock clock(10);
  instrument.SetCaps(InstCaps::ExchangesSettings);
  ASSERT_TRUE(job.GetCurrentSetup().GetTargetStore().SelectTargetOfType(TargetTypes::Reflectorless));
  WalkTo({1020, 1030, 10.4});
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Level");
    surveyor.Next();
    ASSERT_FALSE(surveyor.IsVisible(kMeasure)) << "the page tracks";
    const int before = instrument.Count("SendSettingsToInstrument");
    // The program offers each instrument event to the screens that asked for them.
    for (const TargetTypes type : {TargetTypes::Prism, TargetTypes::Prism, TargetTypes::Reflectorless}) {
      for (const WindowHandle window : CDialogCE::GetAppWindows()) {
        std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, type);
      }
    }
    EXPECT_EQ(instrument.Count("SendSettingsToInstrument") - before, 2);
    surveyor.Cancel();
  });
}

TEST_F(TrackedSurfaceStaking, TheLightStaysSteadyWhileTheInstrumentMeasuresNoDistance) {
  constexpr ControlId kLight{33373};
  constexpr IconId kShotReceived{190};
  constexpr IconId kSteady{1778};
  // The light blinks with the clock: held in the half of the second in which a measured shot lights it.
  const test::HeldClock clock;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  clock.Advance(std::chrono::milliseconds((1100 - now % 1000) % 1000));
  // Each look lets a whole second pass, so that the instrument measures again and the light keeps its half.
  const auto shows = [&](IconId icon) {
    clock.Advance(std::chrono::seconds(1));
    const auto* light = dynamic_cast<const framework::CSmallIcon*>(surveyor.Find(kLight));
    return light && light->GetIcon().cacheKey() == LoadIcon(icon).cacheKey();
  };
  WalkTo({1020, 1030, 10.4});
  StakeSurface(surveyor, [&] {
    surveyor.Choose({kSurface, kSurfaceList}, "Level");
    surveyor.Next();
    ASSERT_TRUE(
        test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "0.400 m" && shows(kShotReceived); }));
    // The prism leaves the beam: the telescope still reads its angles, without a distance.
    instrument.Change([](test::ScriptedState& state) { state.m_target.reset(); });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return shows(kSteady); }));
    EXPECT_EQ(surveyor.Text(kCutFill), "0.400 m") << "the last position stands";
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
