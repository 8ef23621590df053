#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/station_setup_parameters.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kStations = 200;
constexpr int kFewStations = 20;
constexpr int kKnownPoints = 20;
constexpr int kSetsPerPoint = 4;
constexpr double kKnownPointRadius = 300;  ///< metres, about the middle of the stations
constexpr double kStationSpacing = 2;      ///< metres between neighbouring stations, along a line through the middle
constexpr double kInstrumentHeight = 1.5;
constexpr double kTargetHeight = 1.8;
constexpr double kCircleOnNorth = 0.7;  ///< radians, where each station's circle has its zero
constexpr CLocation kMiddle{5000, 2000, 100};

/// The readings of a faultless instrument, on a flat earth, from a mark to a point.
CShotData Sight(const CLocation& mark, const CLocation& point, bool face2) {
  const double east = point.x - mark.x;
  const double north = point.y - mark.y;
  const double up = point.z + kTargetHeight - mark.z - kInstrumentHeight;
  const double zenith = std::atan2(std::hypot(east, north), up);
  const double circle = std::atan2(east, north) + kCircleOnNorth + (face2 ? std::numbers::pi : 0);
  CShotData shot;
  shot.m_horizontalAngle = std::fmod(circle + 4 * std::numbers::pi, 2 * std::numbers::pi);
  shot.m_zenithAngle = face2 ? 2 * std::numbers::pi - zenith : zenith;
  shot.m_slopeDistance = std::hypot(east, north, up);
  return shot;
}

/// A job of stations each resected from the same known points, in sets on both faces, stored as the station setup
/// wizard stores them.
class ResectionJob : public CCorvaneDoc {
 public:
  explicit ResectionJob(benchmark::State& state) : CCorvaneDoc(GetGlobals(), GetSettings()), m_state(state) {
    m_target.m_dHeight = kTargetHeight;
  }

  /// Makes a new job of `stations` resections in the same folder and keeps it open.
  void Create(const QString& name, int stations) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath(name + '.' + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(JobLifeCycle(*this).CreateNewJob(options));
    AddKnownPoints();
    const CSurveyFileDelayWriteHelper writes(*this);
    for (int station = 0; station < stations; ++station) Resect(station, stations);
  }

  /// The station setups that the recalculation solves as resections.
  [[nodiscard]] int CountResections() const {
    int count = 0;
    for (const auto* setup : GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>()) {
      count += setup->m_setupFlags.testFlag(SetupFlag::Resection) && !setup->m_resectionPoints.empty();
    }
    return count;
  }

  Seconds TimeRecalculation() {
    const auto start = std::chrono::steady_clock::now();
    ReduceAllRecords();
    return std::chrono::steady_clock::now() - start;
  }

 private:
  void AddKnownPoints() {
    for (int index = 0; index < kKnownPoints; ++index) {
      const double direction = 2 * std::numbers::pi * index / kKnownPoints;
      const CLocation point{kMiddle.x + kKnownPointRadius * std::cos(direction),
                            kMiddle.y + kKnownPointRadius * std::sin(direction), kMiddle.z + index % 5};
      Check(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, KnownName(index), "CP", point)));
    }
  }

  static QString KnownName(int index) { return QStringLiteral("K%1").arg(index + 1); }

  void Resect(int station, int stations) {
    const CLocation mark{kMiddle.x + kStationSpacing * (station - stations / 2), kMiddle.y, kMiddle.z};
    StationSetupParameterBlock block;
    block.m_occupiedPointName = QStringLiteral("S%1").arg(station + 1);
    block.m_instrumentHeight = HeightOfInstrument(kInstrumentHeight);
    block.m_flags = SetupFlag::Resection;

    ResectionEngineV2& solver = GetCurrentSetup().EnsureResectionEngine();
    solver.SetParameterBlock(block);
    for (int index = 0; index < kKnownPoints; ++index) {
      const CPointRecord* point = GetPointDatabase().FindPointByName(KnownName(index));
      ResectionEngineDataV2 observation{
          .m_point = point, .m_target = m_target, .m_useHorizontal = true, .m_useVertical = true};
      for (int number = 1; number <= kSetsPerPoint; ++number) {
        observation.m_sets.push_back(MeasureSet(mark, point->GetGridLocation(), number));
      }
      solver.AddObservation(observation);
    }
    solver.m_stationName = block.m_occupiedPointName;
    Check(solver.Solve() == ResectionResult::Solved && SetupRecords().StoreStationPoint(solver, false));
    block.m_resection = &solver;
    Check(GetCurrentSetup().ApplyStationSetup(block));
  }

  CRepSet MeasureSet(const CLocation& mark, const CLocation& point, int number) {
    CRepSet set(GetSettings().m_repetition);
    set.m_setNumber = number;
    set.m_status = RepSetStatus::Accepted;
    set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
    set.m_foresightFace1 = Sight(mark, point, false);
    set.m_foresightFace2 = Sight(mark, point, true);
    set.ReduceForesightSet();
    set.m_observationIds.push_back(JobRepetitionRecords(*this).StoreRepetitionObservation(
        set.m_foresightFace1, RepetitionShotType::ForesightFace1, m_target));
    set.m_observationIds.push_back(JobRepetitionRecords(*this).StoreRepetitionObservation(
        set.m_foresightFace2, RepetitionShotType::ForesightFace2, m_target));
    set.m_setRecordId = JobRepetitionRecords(*this).StoreRepetitionSet(set);
    Check(static_cast<bool>(set.m_setRecordId));
    return set;
  }

  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The resections could not be made, written or read.");
  }

  benchmark::State& m_state;
  QTemporaryDir m_folder{QDir::current().filePath("station-setup-XXXXXX")};
  CSmartTarget m_target{"Pole", TargetTypes::Prism};
};

/// A long recalculation shows a wait box, which needs an application.
void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

/// Recalculating a job of 200 resections, each of 20 points in 4 sets on both faces, which solves every one again;
/// against a job of 20 such resections, so that a ratio far above 10 shows a solver that searches the job.
void RecalculateResections(benchmark::State& state) {
  StartApplication();
  ResectionJob job(state);
  int runs = 0;
  for ([[maybe_unused]] auto run : state) {
    ++runs;
    job.Create(QStringLiteral("Few%1").arg(runs), kFewStations);
    const Seconds small = job.TimeRecalculation();
    job.Create(QStringLiteral("Many%1").arg(runs), kStations);
    const Seconds large = job.TimeRecalculation();
    state.counters["recalculation_s"] = large.count();
    state.counters["per_resection_ms"] = 1000 * large.count() / kStations;
    state.counters["ratio"] = large / small;
    state.counters["resections"] = job.CountResections();
  }
}
BENCHMARK(RecalculateResections)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
