#include <algorithm>

#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/surface/surface_stake_gps_page.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"

namespace corvane {
namespace {

constexpr DialogId kSetupPage{241};
constexpr DialogId kGpsPage{248};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kStore{478};
constexpr ControlId kMeasureMode{1175};
constexpr ControlId kDesignElevation{4037};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillLabel{1106};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kOffsetLabel{906};
constexpr ControlId kUseCentreLine{2835};
constexpr ControlId kCentreLineButton{2837};
constexpr DialogId kChooseLine{2067};
constexpr ControlId kLineList{1187};
constexpr ControlId kStakeSurface{32912};

/// A design surface 0.4 below the rover, over a square of 40 round it.
class GnssSurfaceStaking : public GnssStaking {
 protected:
  GnssSurfaceStaking() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    here = RoverGrid();
    for (const double de : {-20.0, 20.0}) {
      for (const double dn : {-20.0, 20.0}) {
        job.AddPoint(QString("S%1_%2").arg(de).arg(dn), here.Add({de, dn, -0.4}));
      }
    }
    auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
    surface->SetName("Design");
    QString error;
    EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error));
    CurrentSurfaceId() = surface->GetRecordId();
    EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
    CurrentSurfaceId() = (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId();
    RegisterStakeoutCommands(commands);
  }

  /// Runs the command as its tile does, under the script, which works the wizard from its setup page.
  void StakeFromTheTile(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kSetupPage, script);
    commands.Run(kStakeSurface);
  }

  /// On the setup page: takes the job's only line as the centre line and goes on to the measuring page.
  void StakeAlongTheLine() {
    surveyor.Check(kUseCentreLine);
    surveyor.Expect(kChooseLine, [&] { surveyor.DoubleClick(kLineList, 0); });
    surveyor.Click(kCentreLineButton);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGpsPage));
  }

  /// From the setup page: on to the measuring page and, once it has a position, a collection for the point `name`,
  /// with a receiver that surveys.
  void CollectFor(const QString& name) {
    constexpr ControlId kStakedName{538};
    surveyor.Next();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] {
      surveyor.Type(kStakedName, name);
      surveyor.Ok();
    });
    surveyor.Choose(kMeasureMode, 1);
  }

  CLocation here;
  CommandTable commands;
};

TEST_F(GnssSurfaceStaking, ShowsTheCutAgainstTheSurfaceAndStoresTheStakedPoint) {
  QStringList stored;
  StakeFromTheTile([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGpsPage));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    EXPECT_EQ(surveyor.Text(kDesignElevation), FormatElevation(here.z - 0.4, kWithUnit));
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFill), FormatVerticalDistance(0.4, kWithUnit));
    EXPECT_FALSE(surveyor.IsVisible(kStation)) << "no centre line";
    surveyor.Picture("surface_stake_gps");
    surveyor.Resize({480, 560});
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    stored = dynamic_cast<const CStakeDTMCLWizard&>(surveyor.Front()).m_storedNames;
    surveyor.Cancel();
  });
  ASSERT_EQ(stored.size(), 1);
  const CPointRecord* staked = job.GetPointDatabase().FindPointByName(stored.front());
  ASSERT_NE(staked, nullptr);
  EXPECT_THAT(staked->GetGridLocation(), IsAt(here, 1e-3));
}

// The staked point is a GNSS point: it is described as the last GNSS point was, not as the last traverse station, and
// leaves the instrument's description as it was.
TEST_F(GnssSurfaceStaking, TheStakedPointTakesTheLastGnssDescriptionNotTheInstruments) {
  NextPointNames& names = GetJobDocument()->NextNames();
  names.lastDescription = "Traverse station";
  names.lastGnssDescription = "Fence";
  QStringList stored;
  StakeFromTheTile([&] {
    surveyor.Next();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    stored = dynamic_cast<const CStakeDTMCLWizard&>(surveyor.Front()).m_storedNames;
    surveyor.Cancel();
  });
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(job.Point(stored.front()).GetDescription(), "Fence");
  EXPECT_EQ(names.lastDescription, "Traverse station");
}

// The measured position stands under the names of its own coordinates, in the order that the surveyor reads them.
TEST_F(GnssSurfaceStaking, TheMeasuredPositionIsLabelledInTheSurveyorsOrderOfCoordinates) {
  constexpr ControlId kFirstAxis{3399};
  constexpr ControlId kSecondAxis{3400};
  constexpr ControlId kElevationAxis{3401};
  constexpr ControlId kFirstValue{380};
  constexpr ControlId kSecondValue{1108};
  const QString north = FormatCoordinate(here.y, kWithUnit);
  const QString east = FormatCoordinate(here.x, kWithUnit);
  ASSERT_NE(north, east);
  for (const CoordinateOrderCase& each : CoordinateOrderCases(north, east)) {
    SCOPED_TRACE(static_cast<int>(each.order));
    SetCoordinateDisplayOrder(each.order);
    StakeFromTheTile([&] {
      surveyor.Next();
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      EXPECT_EQ(QStringList({surveyor.Text(kFirstAxis), surveyor.Text(kSecondAxis), surveyor.Text(kElevationAxis)}),
                each.axes);
      EXPECT_EQ(QStringList({surveyor.Text(kFirstValue), surveyor.Text(kSecondValue)}), each.values);
      surveyor.Cancel();
    });
  }
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(GnssSurfaceStaking, CollectingForAPointWithAReceiverThatCannotSurveyUsesTheFixedName) {
  StakeFromTheTile([&] {
    surveyor.Next();
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Choose(kMeasureMode, 1);
    EXPECT_EQ(rover->m_starts, 1);
    EXPECT_EQ(rover->m_started.m_siteName, "STAK");
    surveyor.Choose(kMeasureMode, 0);
    EXPECT_EQ(rover->m_stops, 1);
    surveyor.Cancel();
  });
}

// A collection for a point ends with the store button, which stores the collected point under the name given as it
// started and goes back to idle.
TEST_F(GnssSurfaceStaking, StoreWhileCollectingStoresTheCollectedPoint) {
  rover->m_surveys = true;
  StakeFromTheTile([&] {
    CollectFor("S1");
    ASSERT_EQ(rover->m_starts, 1);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); })) << "no way to end it";
    surveyor.Click(kStore);
    EXPECT_EQ(rover->m_stops, 1);
    EXPECT_EQ(surveyor.Text(kMeasureMode), surveyor.Entries(kMeasureMode).front());
    surveyor.Cancel();
  });
  const CPointRecord* staked = job.GetPointDatabase().FindPointByName("S1");
  ASSERT_NE(staked, nullptr);
  EXPECT_THAT(staked->GetGridLocation(), IsAt(here, 1e-3));
}

// With the automatic accept on, an occupation that has run its time stores the staked point by itself, and the
// routine's notes go into the job ahead of it, as they do before a point stored with the button.
TEST_F(GnssSurfaceStaking, AnOccupationThatMeetsItsCriteriaStoresThePointAfterTheRoutinesNotes) {
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 2;
  criteria.autoAccept = true;
  rover->m_surveys = true;
  const auto stored = [&] { return job.GetPointDatabase().FindPointByName("S1") != nullptr; };
  StakeFromTheTile([&] {
    CollectFor("S1");
    EXPECT_EQ(rover->m_started.m_siteName, "S1");
    ASSERT_TRUE(::test::Surveyor::WaitUntil(stored)) << "the occupation stored nothing";
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Notes().count(LoadResourceString(TextId{1712})), 1);
}

// The page reads the rover four times a second, so that the cut follows the rod as the surveyor walks: positions come
// under half a second apart, where reads once a second never do.
TEST_F(GnssSurfaceStaking, ThePageFollowsTheRoverFourTimesASecond) {
  const ::test::FastClock clock(5);
  StakeFromTheTile([&] {
    surveyor.Next();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    EXPECT_LT(ShortestTimeBetweenPositionsShown(8), std::chrono::milliseconds(500));
    surveyor.Cancel();
  });
}

// Beside a base, a store that ends an occupation before its time is up asks first: declined, the receiver goes on
// collecting; confirmed, the point is stored.
TEST_F(GnssSurfaceStaking, StoringAnOccupationBeforeItsTimeIsUpAsksFirst) {
  constexpr TextId kStoreDespiteCriteria{7098};
  SetCriteriaPrompt({});
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 10000;
  job.AddPoint("BASE", here.Add({10, 10, -0.4}));
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) && gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("BASE", {}, false));
  rover->m_surveys = true;
  // The base broadcasts the position of the point it stands on.
  const CLocation mark = job.Point("BASE").GetGeodeticPosition();
  rover->m_base = LatLngHt{mark.x, mark.y, mark.z};
  StakeFromTheTile([&] {
    CollectFor("S1");
    // The store button counts down what the occupation still needs.
    ExpectTheStoreButtonToCountDown(kStore, criteria.duration);
    surveyor.Picture("surface_stake_gps_occupying");
    // Once the occupation has counted its first epochs, the store asks only whether to store before its time.
    ASSERT_TRUE(::test::Surveyor::WaitUntil(
        [&] { return CountOnTheStoreButton(kStore).value_or(criteria.duration) < criteria.duration; }));
    surveyor.ExpectMessage(kStoreDespiteCriteria, DialogResult::No);
    surveyor.Click(kStore);
    EXPECT_EQ(rover->m_stops, 0) << "the collection goes on";
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("S1"), nullptr);
    // The updates start again from no position: the next store waits for the receiver's next one.
    const auto* page =
        dynamic_cast<const CStakeDTMCLGpsDlg*>(dynamic_cast<const CWizardCE&>(surveyor.Front()).GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(::test::Surveyor::WaitUntil(
        [&] { return surveyor.IsEnabled(kStore) && page->GetPosition().m_solutionType == SolutionType::Fixed; }));
    surveyor.ExpectMessage(kStoreDespiteCriteria, DialogResult::Yes);
    surveyor.Click(kStore);
    EXPECT_EQ(rover->m_stops, 1);
    ExpectTheStoreButtonToSayAccept(kStore);
    surveyor.Cancel();
  });
  EXPECT_NE(job.GetPointDatabase().FindPointByName("S1"), nullptr);
}

TEST_F(GnssSurfaceStaking, TheTileStartsItInTheGnssModeAndTheOffsetIsWordedForTheReceiver) {
  // A line due north, 3 to the west of the rover.
  job.AddPoint("A", here.Add({-3, -10, 0}));
  job.AddPoint("B", here.Add({-3, 10, 0}));
  CPolyRecord line{PolyKind::Polyline};
  ASSERT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  line.SetName("Kerb");
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  surveyor.Expect(kSetupPage, [&] {
    StakeAlongTheLine();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    EXPECT_EQ(surveyor.Text(kOffsetLabel), "Right of the line");
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(3.0, kWithUnit));
    surveyor.Picture("surface_stake_gps_centre_line");
    surveyor.Resize({480, 560});
    surveyor.Picture("surface_stake_gps_centre_line_small");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Cancel();
  });
  commands.Run(kStakeSurface);
  EXPECT_FALSE(surveyor.IsOpen(kSetupPage));
}

// Off the surface the map shows where the surface lies; beyond the line's end the way from the end to the foot on
// its extension; and the base that the rover works from.
TEST_F(GnssSurfaceStaking, TheMapShowsTheSurfacesCornersTheWayFromTheLinesEndAndTheBase) {
  constexpr ControlId kMap{578};
  constexpr IconId kBaseSymbol{15065};
  const QString corner = LoadResourceString(TextId{3602});
  // A line due north, 3 west of the surface's centre, ending 10 north of it; the rover 100 north of the centre.
  job.AddPoint("A", here.Add({-3, -10, 0}));
  const CLocation end = here.Add({-3, 10, 0});
  job.AddPoint("B", end);
  CPolyRecord line{PolyKind::Polyline};
  ASSERT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  line.SetName("Kerb");
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  job.AddPoint("BASE", here.Add({15, -15, 0}));
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(gnss.m_roverAntenna, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("BASE", {}, false));
  constexpr double kEarthRadius = 6378137;
  rover->m_position.latitude += 100 / kEarthRadius;
  const CLocation rod = RoverGrid();
  ASSERT_NEAR(rod.y - here.y, 100, 1);
  const CLocation foot{end.x, rod.y};

  surveyor.Expect(kSetupPage, [&] {
    StakeAlongTheLine();
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    struct Drawn {
      std::ptrdiff_t corners = 0;
      bool base = false;
      bool fromTheEnd = false;
    };
    const auto drawn = [&] {
      const PreviewItems& items = map->GetPreviewItems();
      return Drawn{
          .corners = std::ranges::count_if(items.locations, [&](const auto& l) { return l->m_strLabel1 == corner; }),
          .base = std::ranges::any_of(items.points,
                                      [&](const auto& p) {
                                        return p->m_icon == kBaseSymbol && p->m_pRecord &&
                                               p->m_pRecord->GetName() == "BASE";
                                      }),
          .fromTheEnd = std::ranges::any_of(items.lines, [&](const auto& l) {
            return l->m_pSegment && l->m_pSegment->GetStartLocation().HorizontalDistanceTo(end) < 1e-6 &&
                   l->m_pSegment->GetEndLocation().HorizontalDistanceTo(foot) < 0.01;
          })};
    };
    // The rover stands still: the map is drawn once it has a position.
    ::test::Surveyor::WaitUntil([&] {
      const Drawn now = drawn();
      return now.corners == 4 && now.base && now.fromTheEnd;
    });
    EXPECT_EQ(drawn().corners, 4);
    EXPECT_TRUE(drawn().base);
    EXPECT_TRUE(drawn().fromTheEnd);
    surveyor.Cancel();
  });
  commands.Run(kStakeSurface);
}

// When the fix is lost the map no longer shows the rover, its triangle or its way to the line beside the "---"; the
// surface and the line stay, and the rover comes back with the fix.
TEST_F(GnssSurfaceStaking, WithoutAFixTheMapNoLongerShowsTheLastPosition) {
  constexpr ControlId kMap{578};
  job.AddPoint("A", here.Add({-3, -10, 0}));
  job.AddPoint("B", here.Add({-3, 10, 0}));
  CPolyRecord line{PolyKind::Polyline};
  ASSERT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  surveyor.Expect(kSetupPage, [&] {
    StakeAlongTheLine();
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    // The rover's symbol, the held triangle in black and the way from the foot to the rover in red, width 1.
    const auto roverShown = [&] {
      const PreviewItems& items = map->GetPreviewItems();
      const auto drawnIn = [&](ColorRef colour, int width) {
        return std::ranges::any_of(items.lines,
                                   [&](const auto& l) { return l->m_crColour == colour && l->m_nWidth == width; });
      };
      return std::array{std::ranges::any_of(items.locations, [](const auto& l) { return l->m_strLabel1.isEmpty(); }),
                        drawnIn(MakeColor(0, 0, 0), 2), drawnIn(MakeColor(255, 0, 0), 1)};
    };
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
      return roverShown() == std::array{true, true, true};
    })) << "the map never drew the rover";
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kDesignElevation) == "---"; }));
    ExpectThePositionButtonToSayNoPosition();
    // A map that is still drawing takes the change at the next read.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      return roverShown() == std::array{false, false, false};
    })) << "the map still shows the rover";
    const PreviewItems& shown = map->GetPreviewItems();
    EXPECT_EQ(shown.sets.size(), 1u) << "the line stays";
    EXPECT_FALSE(shown.lines.empty()) << "the surface stays";
    // The fix comes back where the rod still stands: the rover is drawn again, though it has not moved.
    rover->m_solution = SolutionType::Fixed;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      return roverShown() == std::array{true, true, true};
    })) << "the map never drew the rover again";
    surveyor.Cancel();
  });
  commands.Run(kStakeSurface);
}

// Without a position the map opens on the surface, whatever base the GNSS setup holds: a base 500 km off shrank the
// site to a dot.
TEST_F(GnssSurfaceStaking, WithoutAPositionTheMapOpensOnTheSurfaceNotOnAFarBase) {
  constexpr ControlId kMap{578};
  CNewKeyinPoint base(job, "BASE", "", here.Add({0, 500'000, 0}));
  base.m_layerId = job.FindOrCreateLayer("Base", /*shown=*/true, /*isDefault=*/false);
  ASSERT_TRUE(JobPointStore(job).StorePoint(base));
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(gnss.m_roverAntenna, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("BASE", {}, false));
  rover->m_solution = SolutionType::NoPosition;
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Check(kUseCentreLine, false);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGpsPage));
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    // The surface spans 40 by 40 m round the rover's last place; the base lies 500 km north of it.
    const auto onTheSurface = [&] {
      const WorldWindow& window = map->GetView().GetWindow();
      return window.west <= here.x - 20 && window.east >= here.x + 20 && window.south <= here.y - 20 &&
             window.north >= here.y + 20 && window.north - window.south < 1000;
    };
    EXPECT_TRUE(::test::Surveyor::WaitUntil(onTheSurface)) << "the map opened on the far base";
    surveyor.Cancel();
  });
  commands.Run(kStakeSurface);
}

// A receiver whose reads fail puts the position button into its waiting state, which no longer names the solution it
// had; the solution comes back with the positions.
TEST_F(GnssSurfaceStaking, AReceiverWhoseReadsFailIsToldOnThePositionButton) {
  constexpr ControlId kPosition{662};
  const QString waiting = LoadResourceString(TextId{2725});
  StakeFromTheTile([&] {
    surveyor.Check(kUseCentreLine, false);
    surveyor.Next();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    const QString solution = surveyor.Text(kPosition);
    ASSERT_FALSE(solution.isEmpty());
    rover->m_answer = rtkReceiverError::Failed;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition).startsWith(waiting); }))
        << "the position button still says " << surveyor.Text(kPosition).toStdString();
    rover->m_answer = rtkReceiverError::Ok;
    EXPECT_EQ(surveyor.Text(kDesignElevation), "---");
    EXPECT_FALSE(surveyor.IsEnabled(kStore));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition) == solution; }));
    surveyor.Cancel();
  });
}

// With a receiver the set-up page sets the rover antenna, not a station or a target, and the tool bar's settings
// are the receiver's.
TEST_F(GnssSurfaceStaking, TheSetupButtonSetsTheRoverAntennaAndTheSettingsAreTheReceivers) {
  constexpr ControlId kSetupButton{1277};
  constexpr ControlId kTarget{2953};
  constexpr DialogId kAntennaHeightDialog{1974};
  constexpr ControlId kHeight{1450};
  constexpr DialogId kProgramSettings{158};
  constexpr ControlId kPageTabs{489};
  StakeFromTheTile([&] {
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(TextId{2125})) << "the antenna, not a station";
    EXPECT_FALSE(surveyor.IsVisible(kTarget));
    surveyor.Expect(kAntennaHeightDialog, [&] {
      surveyor.Type(kHeight, "1.8");
      surveyor.Ok();
    });
    surveyor.Click(kSetupButton);
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Expect(kProgramSettings, [&] {
      EXPECT_EQ(surveyor.Entries(kPageTabs), QStringList({"GNSS criteria", "Compass"}));
      surveyor.Cancel();
    });
    surveyor.Click(kIdSettings);
    surveyor.Cancel();
  });
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(ActiveReceiver(), antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.8, 1e-9);
}

TEST_F(GnssSurfaceStaking, AnAntennaOfAnotherReceiverEndsTheRoutineAsItOpens) {
  CAntenna foreign;
  foreign.SetUnknownAntenna(2);
  foreign.m_brand = "another receiver";
  ASSERT_EQ(rtkSetReceiverAntenna(ActiveReceiver(), foreign), rtkReceiverError::Ok);
  // The surveyor fails the test on any screen that is shown.
  commands.Run(kStakeSurface);
}

}  // namespace
}  // namespace corvane
