#include "corvane/robotic/scan/surface_scan_worker.h"

#include <deque>

#include "corvane/document/job_layers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/robotic/scan/scan_job_host.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Event = CSurfaceScanDataManager::Event;

constexpr double kColumnSpacing = 0.1;

/// Answers the worker as a test tells it to, and notes what it was asked.
class RecordingHost : public ScanHost {
 public:
  void PlaySound(FeedbackSound sound) override { Note(QString("sound %1").arg(int(sound))); }
  void Tell(const QString& text) override { Note("told " + text); }
  bool Ask(const QString& text, bool) override {
    Note("asked " + text);
    const std::scoped_lock lock(m_mutex);
    if (m_answers.empty()) return false;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
  }
  std::optional<std::uint64_t> FreeDiskSpace() override { return m_freeBytes; }
  void EnsureTarget() override {}
  bool FetchShot(CShotData& shot) override { return iGetShotData(iGetInstrument(), shot); }
  StoredScanPoint StorePoint(const CShotData&, const QString&, bool) override { return {.name = "stored"}; }
  void MarkNode(int pointIndex, bool failed) override {
    Note(QString("%1 %2").arg(failed ? "failed" : "done").arg(pointIndex));
  }

  void AnswerNext(bool yes) {
    const std::scoped_lock lock(m_mutex);
    m_answers.push_back(yes);
  }
  [[nodiscard]] QStringList Notes() const {
    const std::scoped_lock lock(m_mutex);
    return m_notes;
  }
  [[nodiscard]] bool Noted(const QString& note) const { return Notes().contains(note); }

  std::optional<std::uint64_t> m_freeBytes = 1'000'000'000;

 private:
  void Note(const QString& note) {
    const std::scoped_lock lock(m_mutex);
    m_notes << note;
  }

  mutable std::mutex m_mutex;
  std::deque<bool> m_answers;
  QStringList m_notes;
};

/// A robotic instrument on a station, facing a surface 20 m away all round.
class SurfaceScan : public testing::Test {
 protected:
  SurfaceScan() {
    job.AddPoint("1", {5000, 5000, 100});
    job.Occupy("1");
    instrument.Change(
        [](test::ScriptedState& scripted) { scripted.m_surface = [](const test::Sighting&) { return 20.0; }; });
  }

  /// A row of `columns` directions, each row a little lower than the one before.
  static ScanSequence Window(int columns, int rows = 1) {
    AngleGrid grid;
    EXPECT_EQ(ComputeAngleGrid(1.0, 1.5, 1.0 + (columns - 1) * kColumnSpacing, 1.5 + (rows - 1) * 0.05, kColumnSpacing,
                               0.05, grid),
              ScanGridResult::Ok);
    return ScanSequence(grid);
  }

  void Hold(bool holding) {
    instrument.Change([&](test::ScriptedState& scripted) { scripted.m_holdingShots = holding; });
  }
  /// Until the worker has asked for this many shots.
  void WaitForShots(int count) const {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") >= count; }));
  }
  void WaitForEnd() const {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !state.m_workerRunning; }));
  }

  StationJob job;
  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  test::HeldClock clock;
  CSurfaceScanDataManager state;
  RecordingHost host;
};

TEST_F(SurfaceScan, MeasuresEachNodeOnceAndEnds) {
  SurfaceScanWorker worker(state, Window(3, 2), host, {});
  worker.Run();

  EXPECT_EQ(instrument.Count("TurnTo"), 6);
  EXPECT_EQ(instrument.Count("Shoot"), 6);
  EXPECT_EQ(state.m_measured, 6);
  EXPECT_EQ(state.m_failed + state.m_stored + state.m_rejected, 0);
  EXPECT_TRUE(state.IsSet(Event::Stop));
  EXPECT_FALSE(state.IsSet(Event::UserStop));
  EXPECT_FALSE(state.m_workerRunning);
  EXPECT_EQ(host.Notes().filter("done").size(), 6);
  // The last node is the second corner.
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, 1.2, 1e-12);
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, 1.55, 1e-12);
}

TEST_F(SurfaceScan, ANewScanShowsItsFirstNodeBeforeTheFirstShotNotWhereTheScanBeforeStopped) {
  state.m_currentColumn = 2;
  state.m_currentRow = 1;
  // Slowed down, the worker's first wait for an event lasts far longer than this test.
  platform::Clock::SetSpeed(0.001);
  SurfaceScanWorker worker(state, Window(3, 2), host, {});
  worker.Start();

  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return state.m_currentColumn == 0 && state.m_currentRow == 0; },
                                        std::chrono::seconds(5)));
  EXPECT_EQ(instrument.Count("TurnTo"), 0);
  state.SetEvent(Event::Stop);
  worker.Join();
}

TEST_F(SurfaceScan, APauseDuringAShotStopsTheInstrumentAndMeasuresTheSameNodeAgainFromRest) {
  instrument.SetCaps(InstCaps::LaserPointer);
  Hold(true);
  const std::uint32_t shotsTimedBefore = ScanTimings::Program().Get(ScanTimings::Kind::Shot).count;
  SurfaceScanWorker worker(state, Window(2), host, {});
  worker.Start();
  WaitForShots(1);
  state.SetEvent(Event::Pause);
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return host.Noted("told " + LoadResourceString(TextId{5465})); }));
  Hold(false);
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 2);
  EXPECT_EQ(state.m_failed, 0);
  const QStringList commands = instrument.State().m_commands;
  EXPECT_GE(commands.count("Stop"), 2);
  EXPECT_EQ(commands.count("LaserPointer"), 3);  // off for the pause, on after the turn, off at the end
  // The first node twice, each time from rest; then on to the second.
  EXPECT_EQ(instrument.State().m_turnModes, (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(host.Notes().filter("done 0").size(), 1);
  // Each of the three shots, the paused one too, counts once towards the time a shot takes.
  EXPECT_EQ(ScanTimings::Program().Get(ScanTimings::Kind::Shot).count - shotsTimedBefore, 3u);
}

TEST_F(SurfaceScan, AStopDuringAShotEndsTheScanWithoutTimingTheShot) {
  Hold(true);
  const std::uint32_t shotsTimedBefore = ScanTimings::Program().Get(ScanTimings::Kind::Shot).count;
  SurfaceScanWorker worker(state, Window(2), host, {});
  worker.Start();
  WaitForShots(1);
  state.SetEvent(Event::Stop);
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 0);
  EXPECT_EQ(instrument.Count("Shoot"), 1);
  EXPECT_EQ(ScanTimings::Program().Get(ScanTimings::Kind::Shot).count, shotsTimedBefore)
      << "a shot cut short is no measure of the time a shot takes";
}

TEST_F(SurfaceScan, AShotThatRunsOutOfTimeFailsTheNodeAndTheScanGoesOn) {
  Hold(true);
  SurfaceScanWorker worker(state, Window(2), host, {.shotLimit = std::chrono::seconds(60)});
  worker.Start();
  WaitForShots(1);
  clock.Advance(std::chrono::seconds(59));
  test::Surveyor::Settle();
  EXPECT_EQ(state.m_failed, 0);
  clock.Advance(std::chrono::seconds(2));
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return state.m_failed == 1; }));
  Hold(false);
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 1);
  EXPECT_TRUE(host.Noted("failed 0"));
  EXPECT_TRUE(host.Noted("done 1"));
}

TEST_F(SurfaceScan, AStopRequestIsConfirmedBeforeTheScanEnds) {
  instrument.SetCaps(InstCaps::LaserPointer);
  Hold(true);
  SurfaceScanWorker worker(state, Window(3), host, {});
  worker.Start();
  WaitForShots(1);

  host.AnswerNext(false);
  state.SetEvent(Event::StopRequest);
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !state.IsSet(Event::StopRequest); }));
  EXPECT_TRUE(state.m_workerRunning);

  host.AnswerNext(true);
  state.SetEvent(Event::StopRequest);
  WaitForEnd();
  EXPECT_TRUE(state.IsSet(Event::UserStop));
  EXPECT_EQ(state.m_measured, 0);
  EXPECT_EQ(host.Notes().filter("asked").size(), 2);
  EXPECT_EQ(instrument.State().m_status.m_laserPointer, instruments::SwitchState::Off);
}

// A stop asked for while the instrument turns stops it and puts its pointer out before the question; going on turns it
// back on.
TEST_F(SurfaceScan, AStopRequestDuringATurnAnsweredNoGoesOnWithThePointerBackOn) {
  instrument.SetCaps(InstCaps::LaserPointer);
  Hold(true);
  SurfaceScanWorker worker(state, Window(3), host, {});
  worker.Start();
  WaitForShots(1);
  instrument.Change([](test::ScriptedState& scripted) {
    scripted.m_holdingTurns = true;
    scripted.m_holdingShots = false;
  });
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("TurnTo") >= 2; }));
  host.AnswerNext(false);
  state.SetEvent(Event::StopRequest);
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingTurns = false; });
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 3);
  EXPECT_EQ(host.Notes().filter("asked").size(), 1);
  // The second node again from rest, once the surveyor chose to go on.
  EXPECT_EQ(instrument.State().m_turnModes, (std::vector<int>{0, 2, 0, 2}));
  const QStringList commands = instrument.State().m_commands;
  EXPECT_EQ(commands.count("LaserPointer"), 3);  // off before the question, on after the turn, off at the end
}

TEST_F(SurfaceScan, ALostLinkSuspendsTheScanAndTheInterruptedNodeIsMeasuredWhenItIsBack) {
  Hold(true);
  SurfaceScanWorker worker(state, Window(2), host, {});
  worker.Start();
  WaitForShots(1);
  state.SetEvent(Event::Suspend);
  Hold(false);
  test::Surveyor::Settle();
  EXPECT_EQ(state.m_measured + state.m_failed, 0);
  state.ResetEvent(Event::Suspend);
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 2);
  EXPECT_EQ(state.m_failed, 0);
}

TEST_F(SurfaceScan, ARefusedTurnFailsTheNodeOnEveryPassUntilTheScanIsStopped) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_minimumZenith = 1.6; });
  SurfaceScanWorker worker(state, Window(2), host, {});
  worker.Start();
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return state.m_failed >= 2; }));
  state.SetEvent(Event::Stop);
  WaitForEnd();

  EXPECT_EQ(state.m_measured, 0);
  EXPECT_EQ(instrument.Count("Shoot"), 0);
  EXPECT_FALSE(host.Noted("failed 1"));
}

TEST_F(SurfaceScan, ANearlyFullDiskIsAskedAboutEveryTenthPoint) {
  host.m_freeBytes = 500'000;
  host.AnswerNext(false);
  host.AnswerNext(true);
  SurfaceScanWorker worker(state, Window(12), host, {});
  worker.Run();

  // Asked after the second point, which the question leaves to be measured; and after the twelfth, where Yes ends it.
  EXPECT_EQ(host.Notes().filter("asked").size(), 2);
  EXPECT_EQ(state.m_measured, 12);
  EXPECT_FALSE(state.IsSet(Event::UserStop));
}

TEST_F(SurfaceScan, StoresThePointsInRangeOnTheScanLayerWithTheFirstPointsDescription) {
  const CDbId layer = JobLayers(job).AddLayer("Scan");
  ASSERT_TRUE(layer);
  // The third direction sees nothing within its range, the fourth nothing at all.
  const std::vector<double> distances{20, 2.5, 200, 30};
  instrument.Change([&](test::ScriptedState& scripted) {
    scripted.m_surface = [=](const test::Sighting& seen) -> std::optional<double> {
      const auto node = static_cast<std::size_t>(std::lround((seen.m_circle - 1.0) / kColumnSpacing));
      return node < distances.size() ? std::optional(distances[node]) : std::nullopt;
    };
  });
  test::Surveyor surveyor;
  ScanJobHost jobHost(job, "100", "Scan");
  SurfaceScanWorker worker(state, Window(5), jobHost, {.storePoints = true, .description = "Wall"});
  worker.Run();

  EXPECT_EQ(state.m_stored, 2);
  EXPECT_EQ(state.m_rejected, 2);
  EXPECT_EQ(state.m_failed, 3);  // two out of range, and one without a distance
  EXPECT_EQ(state.m_measured, 2);
  ASSERT_EQ(job.PointNames(), "1 100 101");
  for (const QString name : {"100", "101"}) {
    EXPECT_EQ(job.Point(name).GetDescription(), "Wall");
    EXPECT_EQ(job.Point(name).GetLayerId(), layer);
  }
  EXPECT_EQ(jobHost.NextName(), "102");
  // 30 m from the station, level with the instrument but for the zenith angle of 1.5.
  EXPECT_NEAR(job.Point("101").GetGridLocation().HorizontalDistanceTo({5000, 5000}), 30 * std::sin(1.5), 1e-6);
}

TEST_F(SurfaceScan, EachNodeIsHeardAsMeasuredOutOfRangeOrMissed) {
  // The first direction sees the surface, the second sees it too near, the third sees nothing.
  const std::vector<std::optional<double>> distances{20.0, 2.5, std::nullopt};
  instrument.Change([&](test::ScriptedState& scripted) {
    scripted.m_surface = [=](const test::Sighting& seen) {
      return distances[static_cast<std::size_t>(std::lround((seen.m_circle - 1.0) / kColumnSpacing))];
    };
  });
  SurfaceScanWorker worker(state, Window(3), host, {.storePoints = true});
  worker.Run();

  EXPECT_EQ(host.Notes().filter("sound"), (QStringList{"sound 5", "sound 4", "sound 0"}));
  EXPECT_EQ(state.m_failed, 2);
}

TEST_F(SurfaceScan, APointThatTheJobCannotTakeIsSaidSoAndEndsTheScan) {
  constexpr TextId kPointNotStored{8931};
  const QString before = job.PointNames();
  test::Surveyor surveyor;
  ScanJobHost jobHost(job, "100", {});
  SurfaceScanWorker worker(state, Window(3), jobHost, {.storePoints = true});
  {
    const test::FullDisk disk(GetJobFileStats(job).size);
    // Said on the screen's thread while the worker waits on its own.
    surveyor.ExpectMessage(kPointNotStored);
    worker.Start();
    WaitForEnd();
  }
  EXPECT_EQ(instrument.Count("Shoot"), 1);
  EXPECT_EQ(state.m_stored, 0);
  EXPECT_EQ(job.PointNames(), before);
}

TEST_F(SurfaceScan, WithoutStoringNothingIsWrittenToTheJob) {
  const QString before = job.PointNames();
  ScanJobHost jobHost(job, "100", {});
  SurfaceScanWorker storing(state, Window(3), jobHost, {.storePoints = false});
  storing.Run();
  EXPECT_EQ(job.PointNames(), before);
  EXPECT_EQ(state.m_measured, 3);
  EXPECT_EQ(state.m_stored, 0);
}

// A setup without a target takes one before the first shot, so that the instrument is set up for what it measures to.
TEST_F(SurfaceScan, TheInstrumentIsSetUpForATargetBeforeTheFirstShot) {
  ASSERT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Unknown);
  ScanJobHost jobHost(job, "100", {});
  SurfaceScanWorker worker(state, Window(2), jobHost, {.storePoints = false});
  worker.Run();
  EXPECT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Reflectorless);
  const QStringList commands = instrument.State().m_commands;
  ASSERT_TRUE(commands.contains("SetEdmType"));
  EXPECT_LT(commands.indexOf("SetEdmType"), commands.indexOf("Shoot"));
}

// An instrument that measures only to prisms scans with the prism it has, and every point is stored with it.
TEST_F(SurfaceScan, AnInstrumentWithoutReflectorlessStoresItsPointsWithThePrism) {
  instrument.SetCaps(InstCaps::Reflectorless, 0);
  job.GetCurrentSetup().Initialise();
  ASSERT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Prism);
  test::Surveyor surveyor;
  ScanJobHost jobHost(job, "100", {});
  SurfaceScanWorker worker(state, Window(3), jobHost, {.storePoints = true});
  worker.Start();
  WaitForEnd();

  EXPECT_EQ(state.m_stored, 3);
  EXPECT_EQ(job.PointNames(), "1 100 101 102");
  EXPECT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Prism);
}

}  // namespace
}  // namespace corvane
