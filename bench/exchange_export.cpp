#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include <QStringList>
#include <QTemporaryDir>

#include "converter/document/survey_file_document.h"
#include "converter/library/conversion_drivers.h"
#include "converter/raw/raw_writer.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "jobfile/survey_file.h"
#include "median.h"
#include "targets.h"

namespace converter {
namespace {

template <class Record>
Record& Numbered(Record& record) {
  record.NumberIfNew();
  return record;
}

/// What damage leaves in one observation in so many: a distance of NaN, or a setup reference that names the units; or
/// a setup whose instrument reference names the units, from which one observation in so many is measured; or a GNSS
/// vector, or a distance-distance offset, beside one observation in so many, whose antenna or point reference names
/// the units, or a stake whose staking measurement does, or a set of rounds whose first store does, or a GNSS
/// position whose point does.
enum class Damage {
  None,
  DistanceOfNaN,
  SetupOfAnotherKind,
  InstrumentOfAnotherKind,
  VectorAntennaOfAnotherKind,
  OffsetPointOfAnotherKind,
  StakeOfAnotherKind,
  RoundsOfAnotherKind,
  PositionPointOfAnotherKind
};

/// A job of one setup and `shots` observations, each to its own point with a code and a note, and the damage in one
/// observation in `every`.
QString WriteJob(const QString& folder, int shots, Damage damage = Damage::None, int every = 0) {
  const QString path = folder + "/Large.survey";
  CSurveyFile file;
  if (!file.Create(path) || !file.SetDelayedWrite(true)) return {};
  std::vector<std::unique_ptr<CSurveyFileRecord>> records;
  const auto add = [&](auto record) -> auto& {
    auto owned = std::make_unique<decltype(record)>(std::move(record));
    auto& added = Numbered(*owned);
    records.push_back(std::move(owned));
    return added;
  };
  const CDbId units = add(CSurveyFileRecordUnits{}).GetId();
  CSurveyFileRecordProjection projection;
  projection.m_surveyScaleFactor = 1;
  add(projection);
  const auto point = [&](const QString& name, const CSurveyFileRecord* source) -> CSurveyFileRecordPointMetaData& {
    auto& metadata = add(CSurveyFileRecordPointMetaData{});
    auto& reduction = add(CSurveyFileRecordPointReduction{});
    metadata.m_pointName = name;
    metadata.m_reduction = reduction.GetId();
    reduction.m_currentNorth = 5000;
    reduction.m_currentEast = 1000;
    reduction.m_currentElevation = 100;
    if (source) reduction.m_horizontalSource = source->GetId();
    return metadata;
  };
  auto& keyin = add(CSurveyFileRecordKeyinPoint{});
  keyin.m_sourceType = KeyinSourceType::Grid;
  keyin.SetGridPosition(5000, 1000, 100);
  keyin.m_metaData = point("1", &keyin).GetId();
  CSurveyFileRecordConventionalInstrument instrument;
  instrument.m_EdmPrecision = 0.002;
  instrument.m_EdmPpm = 2;
  auto& setup = add(CSurveyFileRecordStationSetup{});
  setup.m_occupyPoint = keyin.m_metaData;
  setup.m_backsightAzimuth = 0;
  setup.m_instrument = add(instrument).GetId();
  auto& target = add(CSurveyFileRecordConventionalTarget{});
  CDbId damagedSetup;
  if (damage == Damage::InstrumentOfAnotherKind) {
    auto& other = add(CSurveyFileRecordStationSetup{});
    other.m_occupyPoint = keyin.m_metaData;
    other.m_backsightAzimuth = 0;
    other.m_instrument = units;
    damagedSetup = other.GetId();
  }
  CDbId base;
  if (damage == Damage::VectorAntennaOfAnotherKind) {
    CSurveyFileRecordGpsBase record;
    record.m_BasePoint = keyin.m_metaData;
    record.m_BaseAntenna = add(CSurveyFileRecordGpsAntenna{}).GetId();
    base = add(record).GetId();
  }
  for (int shot = 0; shot < shots; ++shot) {
    auto& observation = add(CSurveyFileRecordConventionalObservation{});
    const bool isDamaged = every > 0 && shot % every == 0;
    const auto setupOf = [&] {
      if (!isDamaged) return setup.GetId();
      if (damage == Damage::SetupOfAnotherKind) return units;
      return damage == Damage::InstrumentOfAnotherKind ? damagedSetup : setup.GetId();
    };
    observation.m_setupRecord = setupOf();
    observation.m_targetRecord = target.GetId();
    observation.m_classification = ObservationClassification::Normal;
    observation.m_angleRight = shot * 0.001;
    observation.m_zenithAngle = std::numbers::pi / 2;
    observation.m_slopeDistance = isDamaged && damage == Damage::DistanceOfNaN ? std::nan("") : 50.0;
    auto& metadata = point(QString::number(shot + 2), &observation);
    observation.m_pointMetadata = metadata.GetId();
    auto& feature = add(CSurveyFileRecordFeature{});
    feature.m_pointMetadata = metadata.GetId();
    feature.m_userCodeName = "FENCE";
    add(CSurveyFileRecordNote(NoteType::User, metadata.GetId(), "Post"));
    if (isDamaged && damage == Damage::VectorAntennaOfAnotherKind) {
      CSurveyFileRecordGpsObservation vector;
      vector.m_GpsBase = base;
      vector.m_RoverAntenna = units;
      vector.m_DeltaX = 30;
      vector.m_DeltaY = 40;
      vector.m_DeltaZ = 5;
      vector.m_Classification = GnssClassification::Normal;
      vector.m_PointMetaData = point("V" + QString::number(shot), nullptr).GetId();
      add(vector);
    }
    if (isDamaged && damage == Damage::OffsetPointOfAnotherKind) {
      CSurveyFileRecordGpsDistDistOffset offset;
      offset.m_ReferencePoint1 = offset.m_ReferencePoint2 = keyin.m_metaData;
      offset.m_SlopeDistance1 = offset.m_SlopeDistance2 = 10;
      offset.m_PointMetaData = units;
      add(offset);
    }
    if (isDamaged && damage == Damage::StakeOfAnotherKind) {
      CSurveyFileRecordStakeoutPoint stake;
      stake.m_AsStakedObservation = units;
      add(stake);
    }
    if (isDamaged && damage == Damage::RoundsOfAnotherKind) {
      CSurveyFileRecordRepetitionRadial rounds;
      rounds.m_storeList = {units};
      add(rounds);
    }
    if (isDamaged && damage == Damage::PositionPointOfAnotherKind) {
      CSurveyFileRecordGpsObservationCoordinate position;
      position.m_Classification = GnssClassification::Normal;
      position.m_Latitude = 0.9;
      position.m_Longitude = 0.1;
      position.m_Height = 50;
      position.m_PointMetaData = units;
      add(position);
    }
  }
  for (const auto& record : records) {
    if (!file.WriteRecord(*record)) return {};
  }
  return file.Close() ? path : QString();
}

/// Times `write` (the loaded job, the output path; false on a failure) on a job of `state.range(0)` observations,
/// codes and notes, from the loaded job to the closed file.
template <class Write>
void MeasureExport(benchmark::State& state, const char* fileName, Write write) {
  QTemporaryDir folder;
  const QString job = WriteJob(folder.path(), static_cast<int>(state.range(0)));
  CSurveyFileDocument document;
  if (job.isEmpty() || !document.Load(job)) {
    state.SkipWithError("could not make the job");
    return;
  }
  for (auto _ : state) {
    if (!write(document, folder.path() + fileName)) {
      state.SkipWithError("the export failed");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["observations"] = static_cast<double>(state.range(0));
}

void ExportObservations(benchmark::State& state) {
  MeasureExport(state, "/Large.qwf", [](const CSurveyFileDocument& document, const QString& path) {
    QStringList messages;
    CQwfJobWriter writer(document, messages, nullptr);
    writer.SetLinework(false);
    return writer.Open(path, OpenMode::Create) && writer.Write();
  });
}

BENCHMARK(ExportObservations)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

// The same job as a RAW file: every sideshot is remembered for its traverse line and every note checked against those
// written, so the time must grow with the count, not its square.
void ExportObservationsAsRaw(benchmark::State& state) {
  MeasureExport(state, "/Large.raw", [](const CSurveyFileDocument& document, const QString& path) {
    QStringList messages;
    CRawWriter writer(document, false, messages, nullptr);
    return writer.Open(path, OpenMode::Create) && writer.Convert();
  });
}

BENCHMARK(ExportObservationsAsRaw)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

// The same job with one observation in a hundred damaged, from the file to the closed export: each is left out with
// its point as the job loads, and the time must grow with the count, not with the count times the damaged ones.
void ExportObservationsWithDamagedValues(benchmark::State& state) {
  constexpr int kDamagedEvery = 100;
  QTemporaryDir folder;
  const QString job = WriteJob(folder.path(), static_cast<int>(state.range(0)), Damage::DistanceOfNaN, kDamagedEvery);
  for (auto _ : state) {
    CSurveyFileDocument document;
    QStringList messages;
    CQwfJobWriter writer(document, messages, nullptr);
    writer.SetLinework(false);
    if (job.isEmpty() || !document.Load(job) || !writer.Open(folder.path() + "/Damaged.qwf", OpenMode::Create) ||
        !writer.Write()) {
      state.SkipWithError("the export failed");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["observations"] = static_cast<double>(state.range(0));
}

BENCHMARK(ExportObservationsWithDamagedValues)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One observation in five hundred whose setup reference damage turned into the units record's number, through the
// conversion as the export command runs it: each is left out with its point as the job loads, where each failed a
// whole writing of the export, which then began again.
void ExportObservationsWithReferencesOfAnotherKind(benchmark::State& state) {
  constexpr int kDamagedEvery = 500;
  QTemporaryDir folder;
  const QString job =
      WriteJob(folder.path(), static_cast<int>(state.range(0)), Damage::SetupOfAnotherKind, kDamagedEvery);
  for (auto _ : state) {
    ConversionLists lists;
    if (job.isEmpty() || !ConvertFiles(job, folder.path() + "/Damaged.qwf", false, lists, nullptr)) {
      state.SkipWithError("the export failed");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["observations"] = static_cast<double>(state.range(0));
}

BENCHMARK(ExportObservationsWithReferencesOfAnotherKind)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same conversion of a job twice the size, taken in turns with the smaller one and judged by the median of the
// ratios: a growth with the count gives 2, a writing again for each such observation 4. The ratio is held to
// `kTargetRatio`. The export is exchange XML, or RAW where the damage fails that one alone.
enum class Export { ExchangeXml, Raw };
void ExportWithReferencesOfAnotherKindGrowth(benchmark::State& state, Damage damage,
                                             Export format = Export::ExchangeXml) {
  constexpr int kDamagedEvery = 500;
  constexpr int kSmallJob = 6250;
  constexpr int kTurns = 5;
  constexpr double kTargetRatio = 3;
  QTemporaryDir smallFolder;
  QTemporaryDir largeFolder;
  const QString small = WriteJob(smallFolder.path(), kSmallJob, damage, kDamagedEvery);
  const QString large = WriteJob(largeFolder.path(), 2 * kSmallJob, damage, kDamagedEvery);
  const auto convert = [format](const QString& job, const QString& folder, ConversionLists& lists) {
    if (format == Export::Raw) return ConvertSurveyToRaw(job, folder + "/Damaged.raw", false, lists, nullptr);
    return ConvertFiles(job, folder + "/Damaged.qwf", false, lists, nullptr);
  };
  const auto seconds = [&](const QString& job, const QString& folder) {
    ConversionLists lists;
    const auto start = std::chrono::steady_clock::now();
    if (job.isEmpty() || !convert(job, folder, lists)) {
      state.SkipWithError("the export failed");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for ([[maybe_unused]] auto run : state) {
    std::vector<double> ratios;
    for (int turn = 0; turn < kTurns; ++turn) {
      const double smallSeconds = seconds(small, smallFolder.path());
      ratios.push_back(seconds(large, largeFolder.path()) / smallSeconds);
    }
    HoldAtMost(state, "ratio", ::bench::Median(ratios), kTargetRatio);
  }
}
// The same where the shots measure from a setup whose instrument names the units, each of which failed a writing, or
// where vectors whose antenna names the units, offsets whose point names them, stakes whose staking measurement does,
// rounds whose first store does, or GNSS positions whose point does, stand beside the shots; the positions failed the
// RAW export.
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Shots, Damage::SetupOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Setup, Damage::InstrumentOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Vectors, Damage::VectorAntennaOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Offsets, Damage::OffsetPointOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Stakes, Damage::StakeOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Rounds, Damage::RoundsOfAnotherKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportWithReferencesOfAnotherKindGrowth, Positions, Damage::PositionPointOfAnotherKind, Export::Raw)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace converter
