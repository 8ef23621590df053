/*
 * Drives the GNSS occupation screen end to end over a simulated receiver and checks what reaches
 * the job and what the screen shows. A test runs a collection command; scripts queued beforehand
 * fill in the dialogs as they open, and the innermost script acts on the occupation itself. While
 * that screen is open, the script changes the rover's answer, position, lean or calibration state
 * and waits for the screen's own reads to bring the change through. Scripts must therefore be
 * queued before the click or command that opens their dialog, and a check that nothing happened
 * needs further reads before it. The map view, the settings, the occupation state and the clock
 * are reached through global access, not through the fixture.
 */
#include "corvane/gnss/ui/survey/gps_data_occupy.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/document/gnss_observation.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "placed_receiver.h"
#include "support/file_size_limit.h"

namespace corvane {
namespace {

constexpr ControlId kDataCollection{32848};
constexpr ControlId kFeatureCollection{32847};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1932};
constexpr ControlId kPoint{538};
constexpr ControlId kDescription{456};
constexpr ControlId kMeasure{819};
constexpr ControlId kMethod{531};
constexpr ControlId kParameter{520};
constexpr ControlId kStart{705};
constexpr ControlId kAccept{807};
constexpr TextId kNoPositions{2290};
constexpr DialogId kOccupationWithBubble{1938};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleLabel{1199};
constexpr TextId kNotLevel{7720};
constexpr TextId kCalibrationDue{7730};
constexpr TextId kCalibrationRunOut{7731};

/// The occupation screen as data and feature collection open it, over a receiver at the interface, on a job on UTM
/// zone 32 without a GNSS base.
class Occupation : public PlacedReceiverTest {
 protected:
  Occupation() {
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(rtkGetInstrument({}));
    EXPECT_EQ(rtkSetReceiverAntenna(rtkGetInstrument({}), antenna), rtkReceiverError::Ok);
    // The rover alone is the job's GNSS setup, so that the collections start from their commands.
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CRtkReceiverInfo info;
    EXPECT_EQ(rtkGetReceiverInfo(rtkGetInstrument({}), info), rtkReceiverError::Ok);
    const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity("Rover", info);
    // The && keeps an unknown receiver from being dereferenced: with no identity the expectation
    // fails and the setup is left as it was.
    EXPECT_TRUE(identity && gnss.SetGnssRoverReceiver(*identity, {}));
    // The job gets the same antenna that was set on the receiver above, so that the two agree when
    // a collection starts.
    gnss.m_roverAntenna = antenna;
    RegisterGnssCommands(commands);
  }

  /// Measures the point from data collection; `occupation` runs the screen and `after` goes on in the collection.
  void Measure(const QString& name, const QString& description, const ::test::Surveyor::Script& occupation,
               const ::test::Surveyor::Script& after = {}) {
    // Scripts are queued from the outside in: the collection's before the command runs, the
    // occupation's before the click on Measure that opens it.
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kPoint, name);
      surveyor.Type(kDescription, description);
      surveyor.Expect(kOccupation, occupation);
      surveyor.Click(kMeasure);
      // Runs once the occupation has closed and before the collection is cancelled, so it can look
      // at what the collection offers next. An empty script is skipped.
      if (after) after();
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kDataCollection));
  }

  /// Logs points 20 on from feature collection, one each time the rover is more than 5 m from the last: `logging` runs
  /// on the occupation once point 20 is stored, `afterwards` in the routine once the occupation is closed.
  void LogByDistance(const ::test::Surveyor::Script& logging, const ::test::Surveyor::Script& afterwards = {}) {
    // Starts from empty remembered choices, so that an earlier feature collection cannot prefill
    // the method or parameter.
    RememberFeatureCollection({});
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kPoint, "20");
      surveyor.Type(kDescription, "Kerb");
      surveyor.Choose(kMethod, "Horizontal distance");
      surveyor.Type(kParameter, "5");
      surveyor.Expect(kOccupation, [&] {
        // Accept is enabled once there is a position to take, so a click before that would store
        // nothing.
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
        surveyor.Click(kAccept);
        // Point 20 is where the first distance is measured from. The rover must not be moved
        // before it is stored, or the distances in the tests would start from the wrong place.
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("20"); }));
        logging();
        surveyor.Cancel();
      });
      surveyor.Click(kStart);
      if (afterwards) afterwards();
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kFeatureCollection));
  }

  /// Waits until the occupation in front has taken more than `count` positions.
  void WaitForReads(int count) {
    // The cast is to a reference, so it throws std::bad_cast if another screen is in front. Call
    // this from an occupation script only.
    const auto& screen = dynamic_cast<const CGpsDataOccupy&>(surveyor.Front());
    // The count is compared as a total and must be exceeded: WaitForReads(1) returns once two
    // positions have been read. To wait for new reads, add to a count taken beforehand.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return screen.GetReadCount() > count; }));
  }

  // Filled by the constructor; both collections are started from it by their command ids.
  CommandTable commands;
};

TEST_F(Occupation, ReadsThatFailInOtherWaysEndTheScreenAfterFortyFive) {
  int readsBefore = 0;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "1");
    surveyor.Type(kDescription, "Post");
    surveyor.Expect(kOccupation, [&] {
      // Taken before the receiver starts to fail, so that the successful reads up to here are left
      // out of the count below.
      readsBefore = rover->m_positionsRead.load();
      rover->m_answer = rtkReceiverError::BadReply;
      surveyor.ExpectMessage(kNoPositions);
      // The wait is given 60 seconds, because the screen closes only after a long run of failed
      // reads.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kOccupation); }, std::chrono::seconds(60)))
          << "the screen ends itself";
      // Forty-five failures are borne and the next one ends the screen, which makes 46 reads. With
      // 3 reads before the failure, the counter must stand at 49 or more.
      EXPECT_GE(rover->m_positionsRead.load() - readsBefore, 46);
      // The receiver answers again before the script returns, so that the steps left in the
      // collection do not run against a failing one.
      rover->m_answer = rtkReceiverError::Ok;
    });
    surveyor.Click(kMeasure);
    // A stored point would have moved the name on, as point 5 gives way to 6 in the criteria test;
    // an unchanged 1 shows that the collection took nothing over.
    EXPECT_EQ(surveyor.Text(kPoint), "1") << "nothing was measured";
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kDataCollection));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("1"));
}

TEST_F(Occupation, APositionAtTheOriginIsNone) {
  // Set before the screen opens, so that it never sees a usable position. The receiver still
  // answers without an error; the position alone makes the read count as none.
  rover->m_position = {0, 0, 0};
  Measure("1", "Post", [&] {
    // Accept could also be disabled because nothing has been read yet. After two reads, it is the
    // position at the origin that keeps it so.
    WaitForReads(1);
    EXPECT_FALSE(surveyor.IsEnabled(kAccept)) << "nothing to accept";
    surveyor.Cancel();
  });
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("1"));
}

// The map tracks the rover that the screen reads, and its line at the foot gives the solution and its precisions.
TEST_F(Occupation, TheMapTracksTheRoverAndGivesItsSolutionAtItsFoot) {
  constexpr ControlId kMap{536};
  Measure("1", "Post", [&] {
    const auto* map = dynamic_cast<const CTrackGpsActiveMapCtrl*>(surveyor.Find(kMap));
    // ASSERT returns from this script, not from the test, which is enough to keep a null map from
    // being used below.
    ASSERT_NE(map, nullptr);
    CRtkPositionOutputData where;
    where.m_position = rover->m_position;
    // The expected place is worked out from the simulated position through the job's current
    // setup, so it is in the same grid as the map's own positions.
    const std::optional<CLocation> grid = ComputeGridOfPosition(job.GetCurrentSetup(), where);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      return map->GetPositions().current.HorizontalDistanceTo(*grid) < 0.001 && map->GetPositionIcon().has_value();
    })) << "the rover's symbol stands where it is";
    // The expected line is built from the position the map itself holds, not from the simulated
    // one, so that the solution type and both precisions come from the read that the line
    // describes.
    const CRtkPositionOutputData& read = map->GetReceiverPosition();
    EXPECT_EQ(map->GetGuidanceText({}), FormatResourceToString(TextId{6969}, GetSolutionTypeText(read.m_solutionType),
                                                               FormatDistance(read.m_horizontalPrecision, kWithUnit),
                                                               FormatDistance(read.m_verticalPrecision, kWithUnit)));
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("gnss_occupation_tracking") + suffix);
    }
    surveyor.Cancel();
  });
}

// The map that every GNSS point is measured on is the job map's own: its menu on a held finger, its snapping tool,
// and on leaving it the view it was left at.
TEST_F(Occupation, TheMapOffersItsMenuItsSnappingToolAndKeepsItsView) {
  constexpr ControlId kMap{536};
  constexpr ControlId kSnappingTool{33098};
  constexpr ControlId kInverseLocations{4};
  // Cleared first, so that a view found at the end can only have been left by this map.
  GetMapViewState().rememberedView = {0.0, 0.0, 0.0, 0.0};
  Measure("1", "Post", [&] {
    WaitForReads(1);
    ASSERT_NE(surveyor.Find({kMap, kSnappingTool}), nullptr);
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    const QPoint at = map->rect().center();
    // The choice is queued before the event is sent, because sendEvent delivers at once and the
    // menu opens while it is being handled.
    surveyor.ExpectMenu(kInverseLocations);
    // sendEvent does not take ownership, so the event can live on the stack; a posted event would
    // have to be on the heap.
    QContextMenuEvent held(QContextMenuEvent::Mouse, at, map->mapToGlobal(at));
    QApplication::sendEvent(map, &held);
    ::test::Surveyor::Settle();
    EXPECT_EQ(map->GetMapCommand(), CMapCtrl::MapCommand::InverseLocations);
    surveyor.Picture("gnss_occupation");
    surveyor.Resize({480, 560});
    surveyor.Picture("gnss_occupation_small");
    surveyor.Cancel();
  });
  EXPECT_TRUE(GetMapViewState().HasRememberedView()) << "the next map opens where this one was left";
  // The view state outlives the test, so it is cleared again to keep a later map from opening at
  // this view.
  GetMapViewState().rememberedView = {0.0, 0.0, 0.0, 0.0};
}

TEST_F(Occupation, TheCriteriaAcceptByThemselvesOnceTheOccupationHasRunItsTime) {
  GetSettings().m_gnssCriteria.data.useDuration = true;
  GetSettings().m_gnssCriteria.data.duration = 2;
  GetSettings().m_gnssCriteria.data.autoAccept = true;
  // The script clicks neither Accept nor Cancel, so the screen can close only by itself, and the
  // stored point shows that it closed by accepting.
  Measure(
      "5", "Hydrant", [&] { EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kOccupation); })); },
      [&] { EXPECT_EQ(surveyor.Text(kPoint), "6") << "the next name is offered"; });
  const CPointRecord& point = job.Point("5");
  EXPECT_EQ(point.GetDescription(), "Hydrant");
  // The point must keep the GNSS observation it came from as its horizontal source, not just
  // coordinates.
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(point.GetHorizontalSourceRecord()), nullptr);
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "5");
}

TEST_F(Occupation, LoggingByDistanceStoresAPointOnceTheRoverHasMovedFarEnough) {
  // About 7 m north at the rover's latitude.
  const double sevenMetres = 7 / 6378137.0;
  const auto stored = [&](const char* name) { return job.GetPointDatabase().FindPointByName(name) != nullptr; };
  LogByDistance(
      [&] {
        EXPECT_TRUE(GetGnssOccupationState().logging);
        // Further reads at the same place give the screen the chance to store a point wrongly,
        // without which the check below would prove nothing.
        WaitForReads(2);
        EXPECT_FALSE(stored("21")) << "the rover has not moved";
        rover->m_position.latitude += sevenMetres;
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return stored("21"); }));
      },
      [&] { EXPECT_FALSE(GetGnssOccupationState().logging) << "closing the screen ends the logging"; });
  // The distance is measured from the last stored point. After the single move the rover stands on
  // point 21, so nothing more is due.
  EXPECT_FALSE(stored("22"));
  const double moved = job.Point("20").GetGridLocation().HorizontalDistanceTo(job.Point("21").GetGridLocation());
  // The move is an angle in radians, 7 / 6378137. On the meridian radius of 6 375 km used in the
  // next test that is about 6.997 m on the ground, which the tolerance of 0.1 covers.
  EXPECT_NEAR(moved, 7, 0.1);
}

TEST_F(Occupation, LoggingByDistanceAlongAWalkStoresAPointEachTimeTheLastIsPassedByMoreThanTheDistance) {
  // Steps of 2 m north, as the meridian's radius of curvature at 52° (6 375 km) makes them: a 5 m distance is passed
  // on the third step after each stored point, 6 m on.
  constexpr double kStep = 2 / 6'375'000.0;
  constexpr int kSteps = 7;
  LogByDistance([&] {
    const auto& screen = dynamic_cast<const CGpsDataOccupy&>(surveyor.Front());
    for (int step = 0; step < kSteps; ++step) {
      rover->m_position.latitude += kStep;
      // Counted after the move, and the wait asks for two more reads: a read already under way may
      // still carry the old position, but the one after it cannot. From 10 reads it waits for 12.
      // Without this, steps could run together and a point be stored 8 m on instead of 6.
      const int reads = screen.GetReadCount();
      WaitForReads(reads + 1);
    }
  });
  const CPointDatabase& points = job.GetPointDatabase();
  ASSERT_TRUE(points.FindPointByName("21") && points.FindPointByName("22"));
  EXPECT_FALSE(points.FindPointByName("23")) << "14 m walked is 2 m past the last point";
  for (const auto& [from, to] : {std::pair{"20", "21"}, std::pair{"21", "22"}}) {
    // One step too few or too many would give 4 m or 8 m, far outside the tolerance. The grid
    // itself changes little: UTM's scale of 0.9996 on the central meridian takes about 2 mm off 6
    // m.
    EXPECT_NEAR(job.Point(from).GetGridLocation().HorizontalDistanceTo(job.Point(to).GetGridLocation()), 6, 0.02)
        << from << " to " << to;
  }
}

// A logged point that the job cannot take stops the updates, and the screen stays for the surveyor to go on or close
// it: the rover's map says there is no position, where it would otherwise show the rover live where it was last heard.
TEST_F(Occupation, ALoggedPointThatTheJobCannotTakeStopsTheUpdatesAndTakesTheRoverFromTheMap) {
  constexpr ControlId kMap{536};
  constexpr TextId kPointNotStored{8931};
  constexpr TextId kNoPosition{2286};
  const double sevenMetres = 7 / 6378137.0;
  LogByDistance([&] {
    const auto& screen = dynamic_cast<const CGpsDataOccupy&>(surveyor.Front());
    const auto* map = dynamic_cast<const CTrackGpsActiveMapCtrl*>(surveyor.Find(kMap));
    ASSERT_NE(map, nullptr);
    // Evaluated afresh on each call. It must first become true, so that its being false at the end
    // shows a change and not a map that never had the rover.
    const auto roverShown = [&] {
      return map->GetPositions().current.HasPosition() && !map->GetPositions().IsStale() &&
             map->GetGuidanceText({}) != LoadResourceString(kNoPosition);
    };
    EXPECT_TRUE(::test::Surveyor::WaitUntil(roverShown)) << "the rover is tracked";
    {
      // The limit is the job file's present size, so a write that makes the file grow has no room.
      // It is held for this block only, which must not be left before the attempt to store has
      // been made.
      const ::test::FileSizeLimit full(QFileInfo(job.GetJobFilePath()).size());
      // Queued before the rover moves, because it is the move that makes the screen try to store
      // point 21.
      surveyor.ExpectMessage(kPointNotStored);
      rover->m_position.latitude += sevenMetres;
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !screen.IsUpdating(); }));
    }
    EXPECT_FALSE(job.GetPointDatabase().FindPointByName("21"));
    EXPECT_TRUE(surveyor.IsOpen(kOccupation)) << "the screen stays";
    EXPECT_FALSE(roverShown()) << "no rover is shown live while nothing is heard of it";
  });
}

TEST_F(Occupation, LoggingWhileLevelCountsOnlyWhileThePoleIsLevel) {
  using namespace std::chrono_literals;
  RememberFeatureCollection({});
  // Set before the occupation opens: with a bubble in the receiver the screen comes up as the
  // dialog that has the level control, under another dialog id.
  rover->m_hasBubble = true;
  rover->Lean(0.2, 0.1);
  const auto stored = [&](const char* name) { return job.GetPointDatabase().FindPointByName(name) != nullptr; };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "30");
    surveyor.Type(kDescription, "Ditch");
    surveyor.Choose(kMethod, "Time interval while level");
    surveyor.Type(kParameter, "2");
    surveyor.Expect(kOccupationWithBubble, [&] {
      const auto* bubble = dynamic_cast<const C3dLevelBubbleCtrl*>(surveyor.Find(kLevelBubble));
      ASSERT_NE(bubble, nullptr);
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept) && bubble->IsLevel(); }));
      EXPECT_EQ(surveyor.Text(kBubbleLabel), "");
      // The clock stands but for the steps below, so that the interval cannot end before the screen has read a lean.
      const auto& screen = dynamic_cast<const CGpsDataOccupy&>(surveyor.Front());
      // Moves the held clock on and waits for a read after it, so that the screen has had the new
      // time before the next step. The count is taken first, so that a read arriving straight
      // after the advance is not missed. The result is false if no read comes in time.
      const auto step = [&](Clock::duration time) {
        const int reads = screen.GetReadCount();
        Clock::Advance(time);
        return ::test::Surveyor::WaitUntil([&] { return screen.GetReadCount() > reads; });
      };
      // Held before the click, so that no time passes between the storing of point 30 and the
      // first lean except by the steps.
      Clock::Hold();
      surveyor.Click(kAccept);
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return stored("30"); }));
      // 2 gon is 0.0314 rad; the pole is level only within 5/6 gon.
      rover->Lean(2, 0);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !bubble->IsLevel(); }));
      EXPECT_EQ(surveyor.Text(kBubbleLabel), LoadResourceString(kNotLevel));
      // Five seconds pass in all, more than twice the interval of 2 s, so an interval that ran on
      // while the pole leaned would have stored point 31.
      for (int second = 0; second < 5; ++second) ASSERT_TRUE(step(1s));
      EXPECT_FALSE(stored("31")) << "the interval does not run while the pole leans";
      // The two leans combine to about 0.71 gon, the root of 0.5² + 0.5², which is inside the
      // limit of 5/6 gon, or 0.83. The pole counts as level without being upright.
      rover->Lean(0.5, -0.5);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return bubble->IsLevel(); }));
      // With the clock held, this is the exact time the wait below starts from. The quarter-second
      // steps reach 2 s on the eighth, and the bound of 10 s ends the loop if the point never
      // comes.
      const Clock::time_point levelled = Clock::now();
      while (!stored("31") && Clock::now() - levelled < 10s) ASSERT_TRUE(step(250ms));
      EXPECT_TRUE(stored("31"));
      EXPECT_GE(Clock::now() - levelled, 2s) << "the interval starts again when the pole is level";
      EXPECT_EQ(surveyor.Text(kBubbleLabel), "");
      Clock::SetSpeed(25);
      surveyor.Cancel();
    });
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kFeatureCollection));
}

TEST_F(Occupation, ALevelPoleShowsWhatTheReceiverSaysOfItsBubblesCalibration) {
  rover->m_hasBubble = true;
  rover->Lean(0.2, 0.1);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "40");
    surveyor.Type(kDescription, "Post");
    surveyor.Expect(kOccupationWithBubble, [&] {
      const auto* bubble = dynamic_cast<const C3dLevelBubbleCtrl*>(surveyor.Find(kLevelBubble));
      ASSERT_NE(bubble, nullptr);
      struct Case {
        int state;
        double lean;  // gon
        QString text;
      };
      // The last case repeats the state of the first and differs in its lean alone, which shows
      // that the call to level the pole goes before the notice about calibration.
      const Case cases[] = {
          {3, 0.2, LoadResourceString(kCalibrationDue)},
          {4, 0.2, LoadResourceString(kCalibrationRunOut)},
          {1, 0.2, ""},
          {PlacedReceiver::kCannotTell, 0.2, ""},
          {3, 2, LoadResourceString(kNotLevel)},  // leaning, the pole must be levelled first
      };
      for (const Case& c : cases) {
        // Both values change while the screen is open, so the label has to follow the receiver and
        // not just what it said at the start.
        rover->m_bubbleCalibration = c.state;
        rover->Lean(c.lean, 0.1);
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
          // The table leans by either 0.2 or 2 gon, so 1 merely parts the two; the limit itself is
          // 5/6 gon. The cross lean of 0.1 hardly counts, making 0.22 and 2.00 gon in all. Level
          // and label are awaited together, since a label alone could be left over from the case
          // before.
          return bubble->IsLevel() == (c.lean < 1) && surveyor.Text(kBubbleLabel) == c.text;
        })) << "state "
            << c.state << ", " << c.lean << " gon: " << surveyor.Text(kBubbleLabel).toStdString();
        if (c.state == 4) surveyor.Picture("gnss_occupation_bubble_calibration_run_out");
      }
      surveyor.Cancel();
    });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kDataCollection));
}

}  // namespace
}  // namespace corvane
