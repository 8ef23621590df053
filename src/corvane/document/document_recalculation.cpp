#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include <QScopedValueRollback>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/position_sources.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/map_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;
// The records that the passes below look for.
using KeyedIn = CSurveyFileRecordKeyinPoint;
using VerticalKeyedIn = CSurveyFileRecordVerticalKeyinPoint;
using RemoteElevation = CSurveyFileRecordRemoteElevation;
using GnssPair = CSurveyFileRecordGpsControl;
using Picture = CSurveyFileRecordExternalFile;
using Polyline = CSurveyFileRecordPolyline;
using Alignment = CSurveyFileRecordAlignment;

/// A point's own records are what the passes write, never what they reduce.
bool IsNoPointRecord(RecordType type) {
  return type != RecordType::PointMetaData && type != RecordType::PointReduction;
}

constexpr TextId kRecalculating{7008};
constexpr TextId kCalibrationPointMoved{6985};
constexpr std::size_t kMostRecordsWithoutWait = 1000;

/// The grid position of a geodetic key-in, through the job's coordinate system.
void TakeGridPosition(CHvnProjection& engine, components::CoordinateKind from, const CSurveyFileRecordKeyinPoint& keyin,
                      Reduction& result) {
  const auto grid =
      engine.Convert(from, {keyin.m_sourceA, keyin.m_sourceB, keyin.m_sourceC}, components::CoordinateKind::Grid);
  if (!grid) return;
  result.m_currentNorth = grid->first;
  result.m_currentEast = grid->second;
  result.m_currentElevation = grid->third;
}

void ReduceKeyin(const CCorvaneDoc& document, const CSurveyFileRecordKeyinPoint& keyin, Reduction& result) {
  result.m_horizontalSource = keyin.GetId();
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (keyin.IsGrid()) {
    CLocation(keyin.GetEast(), keyin.GetNorth(), keyin.GetElevation()).StoreToPointData(&result);
  } else if (keyin.m_sourceType == KeyinSourceType::Wgs84) {
    result.m_pointFlags = PointFlag::HasGeodetic;
    result.m_currentLatitude = keyin.GetLatitude();
    result.m_currentLongitude = keyin.GetLongitude();
    result.m_currentHeight = keyin.GetHeight();
    if (engine.IsTransformerReady() || engine.HasActiveTransformer()) {
      TakeGridPosition(engine, components::CoordinateKind::Wgs84, keyin, result);
    }
  } else if (keyin.m_sourceType == KeyinSourceType::LocalGeodetic && engine.IsTransformerReady()) {
    TakeGridPosition(engine, components::CoordinateKind::LocalGeodetic, keyin, result);
    document.ComputeGeodeticPosition(result);
  }
}

/// An average is made again from its measurements at every recalculation, so that it follows them as single shots
/// do; the mean stored with it stands only while none of them gives a position. Unset when the key-in is no average.
std::optional<KeyedIn> AverageAgain(CCorvaneDoc& document, const KeyedIn& keyin) {
  const auto* residuals = document.FindRecord<CSurveyFileRecordResidual>(keyin.m_residuals);
  if (keyin.m_classification != PointClassification::Averaged || !residuals) return std::nullopt;
  // Averaged with another point's measurement, or without one whose reference damage turned to another record, the
  // point would move without a word: the mean stands, and the opening names the point.
  if (ListsWhatMeasuresItNot(document, keyin)) return std::nullopt;
  DbIdList measurements;
  std::ranges::transform(residuals->m_residuals, std::back_inserter(measurements),
                         &CSurveyFileResidual::m_linkedRecord);
  Reduction mean;
  CSurveyFileRecordResidual spread;
  KeyedIn averaged = keyin;
  if (keyin.IsGrid()) {
    document.AveragePositions(measurements, mean, spread);
    if (!CLocation(&mean).HasPosition()) return std::nullopt;
    averaged.SetGridPosition(mean.m_currentNorth, mean.m_currentEast, mean.m_currentElevation);
  } else if (keyin.m_sourceType == KeyinSourceType::Wgs84) {
    if (!document.ComputeGeodeticAverage(measurements, mean, spread)) return std::nullopt;
    averaged.SetGeodeticPosition(mean.m_currentLatitude, mean.m_currentLongitude, mean.m_currentHeight);
  } else {
    return std::nullopt;
  }
  return averaged;
}

}  // namespace

void CCorvaneDoc::Recalculate(RecordPosition start) {
  if (m_bCalculationDeferred || !m_JobFile.IsOpen()) return;
  const CSurveyFileDelayWriteHelper writes(*this);
  {
    const QScopedValueRollback calculating(m_bCalculating, true);
    RunRecalculationPasses(start);
  }
  // A coded line is drawn from its points' positions, arcs and all; moving a point only straightens the curves at it,
  // so lines through points that moved are drawn again from the points where they now stand. While a job opens the
  // linework is that of the job before, and the opening draws its own.
  if (std::exchange(m_lineworkPointMoved, false) && HasJob()) m_featureRecords->RefreshLinework();
  m_polylines->FlushPendingPolylines(true);
}

void CCorvaneDoc::RunRecalculationPasses(RecordPosition start) {
  const bool isWholeJob = !start;
  std::optional<CWaitDialog> wait;
  if (isWholeJob) {
    if (m_RecordIndex.GetCount() > kMostRecordsWithoutWait) wait.emplace(kRecalculating);
    m_coordinateSystem->ApplyProjectionRecord();
    // False also where there is nothing to rebuild, a projection being in force or no pairs measured; a fit that cannot
    // be made leaves the job without a calibration, as it was, and its points are placed without one.
    (void)m_coordinateSystem->RebuildSiteCalibration();
    m_pCurrentSetup->ClearCalibrationPairs();
    // Only the job file can hold such a loop, so the job is looked through for one only when all of it is reduced.
    m_stationsOnTheirOwnMeasurements = FindStationsOnTheirOwnMeasurements(*this);
  }

  // The passes that place points place all of them in a whole job, which is then indexed for the map at once.
  std::optional<CMappingDatabase::UpdateHold> mapping;
  if (isWholeJob) mapping.emplace(GetMappingDatabase());

  // Each pass but that of the observations looks at a few types of record, which most jobs hold none of, and a walk
  // through a large job is long: a pass is left out where the index holds none of its types.
  if (m_RecordIndex.HoldsAny<CSurveyFileRecordLayer>()) {
    for (const CSurveyFileRecord& record : m_RecordIndex.From<CSurveyFileRecordLayer>(start))
      JobLayers(*this).LoadLayerRecord(record);
  }
  if (m_RecordIndex.HoldsAny<KeyedIn, VerticalKeyedIn, RemoteElevation, CSurveyFileRecordLevelingReduced>()) {
    start = ReduceElevationRecords(start);
  }
  if (m_RecordIndex.HoldsAny<CSurveyFileRecordRepetitionStore, CSurveyFileRecordShootFromTwoEnds>()) {
    const JobReductions reductions(*this);
    for (const CSurveyFileRecord& record : m_RecordIndex.From(start)) {
      if (CSurveyFileRecordConventionalObservation mean; reductions.BuildMeanObservation(record, mean)) {
        JobRepetitionRecords(*this).StoreChangedMeanObservation(mean);
      }
    }
  }
  for (const CSurveyFileRecord& record : m_RecordIndex.From(start, IsNoPointRecord)) {
    if (Reduction result; ReduceObservationRecord(record, result)) {
      ApplyPointReduction(record, result);
    } else {
      ReduceStakeoutRecord(record);
    }
  }
  mapping.reset();
  WarnOfMovedCalibrationPoints();
  if (m_RecordIndex.HoldsAny<GnssPair, Picture, Polyline, Alignment>()) {
    for (const CSurveyFileRecord& record : m_RecordIndex.From<GnssPair, Picture, Polyline, Alignment>(start)) {
      RebuildDerivedObjects(record);
    }
  }
  // The work areas last, once the boundaries and breaklines that their surfaces follow are in the record database.
  TellCompanions([&](JobCompanion& companion) { companion.RecordsRecalculated(start, isWholeJob); });
  // The databases and companions hold the lines, base maps and surfaces from now on; a record that could not be built
  // stays, so as not to be lost.
  if (m_RecordIndex.HoldsAny<CSurveyFileRecordPolyline, CSurveyFileRecordAlignment, CSurveyFileRecordBasemap,
                             CSurveyFileRecordDtm>()) {
    const std::vector<JobCompanion*> companions = Companions();
    const auto isKept = [&](const CSurveyFileRecord& record) {
      return std::ranges::any_of(companions, [&](const JobCompanion* each) { return each->KeepsRecord(record); });
    };
    for (const CSurveyFileRecord& record : m_RecordIndex.From(start)) {
      if (GetRecordDatabase().FindPolylineById(record.GetId()) || isKept(record)) {
        DropMapRecordFromIndex(record);
      }
    }
  }
  if (isWholeJob) RecomputeReferencePoints();
}

RecordPosition CCorvaneDoc::ReduceElevationRecords(RecordPosition start) {
  RecordPosition earliest = start;
  const JobLevelRecords levels(*this);
  // A loop that opens on a benchmark moved by a key-in further on in the job was worked out from the height that the
  // benchmark was leaving, where the job opened again works it out from the new one: it is worked out again from its
  // opening. A walk settles the first such loop, so there is at most one walk a loop.
  const std::size_t mostWalks = m_RecordIndex.CountAll<CSurveyFileRecordLeveling_LL_LevelOpenLoop>() + 1;
  for (std::size_t walk = 0; walk < mostWalks; ++walk) {
    WalkElevationRecords(start);
    const CDbId opening = levels.FindOpeningOnMovedBenchmark();
    if (!opening) break;
    start = m_RecordIndex.FindNode(opening);
    const CSurveyFileRecord* first = m_RecordIndex.GetAt(earliest);
    if (first && opening < first->GetId()) earliest = start;
  }
  return earliest;
}

void CCorvaneDoc::WalkElevationRecords(RecordPosition start) {
  // A level run is worked out again as it goes, from the benchmarks' elevations as the key-ins before it now give
  // them.
  LevelWalk levels;
  for (CSurveyFileRecord& record :
       m_RecordIndex.From<KeyedIn, VerticalKeyedIn, RemoteElevation, CSurveyFileRecordLevelingReduced>(start)) {
    if (Reduction result; ReduceKeyedInRecord(record, result)) {
      ApplyPointReduction(record, result);
    } else if (const CSurveyFileRecord* sight = JobLevelRecords(*this).ReduceLevelingReduced(record, levels, result)) {
      ApplyPointReduction(*sight, result);
    }
  }
}

void CCorvaneDoc::WarnOfMovedCalibrationPoints() {
  if (m_bCalculationWarning && m_pCurrentSetup->GetProjectionEngine().HasSiteAdjustment()) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxByIdType(kCalibrationPointMoved, MessageStyle::Warning);
  }
  m_bCalculationWarning = false;
}

void CCorvaneDoc::RecomputeReferencePoints() {
  using components::CoordinateKind;
  if (GetPointDatabase().CountExternalReferencePoints() == 0) return;
  CHvnProjection& engine = m_pCurrentSetup->GetProjectionEngine();
  const bool ready = engine.IsTransformerReady();
  // A calibration in force places GNSS positions on the grid even without a projection.
  const bool placesGnss = ready || engine.HasActiveTransformer();
  for (CPointRecord* point : GetPointDatabase().Points()) {
    auto* reference = dynamic_cast<CExtRefPointRecord*>(point);
    if (!reference) continue;
    if (reference->IsPositionGeodetic()) {
      const CLocation position = reference->GetGeodeticPosition();
      const auto grid =
          placesGnss ? engine.Convert(CoordinateKind::Wgs84, {position.x, position.y, position.z}, CoordinateKind::Grid)
                     : std::nullopt;
      reference->SetLocation(grid ? CLocation(grid->second, grid->first, grid->third) : CLocation::InitNull());
    } else {
      const CLocation location = reference->GetGridLocation();
      const auto geodetic =
          ready && reference->HasHorizontal()
              ? engine.Convert(CoordinateKind::Grid, {location.y, location.x, location.z}, CoordinateKind::Wgs84)
              : std::nullopt;
      reference->SetGeodeticPosition(geodetic ? CLocation(geodetic->first, geodetic->second, geodetic->third)
                                              : CLocation::InitNull());
    }
  }
}

void CCorvaneDoc::RebuildDerivedObjects(const CSurveyFileRecord& record) {
  if (record.IsDeleted()) return;
  if (const auto* pair = RecordCast<CSurveyFileRecordGpsControl>(&record)) {
    const auto* grid = FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GridPoint);
    const auto* gnss = FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GpsPoint);
    if (!grid || !gnss) return;
    m_pCurrentSetup->SetCalibrationPair(grid->m_pointName, pair->GetId());
    m_pCurrentSetup->SetCalibrationPair(gnss->m_pointName, pair->GetId());
  }
  if (const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record))
    JobPictures(*this).LoadPictureRecord(*file);
  if (!GetRecordDatabase().FindPolylineById(record.GetId())) {
    if (const auto* polyline = RecordCast<CSurveyFileRecordPolyline>(&record))
      m_polylines->LoadPolylineRecord(*polyline);
    if (const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(&record)) {
      m_polylines->LoadAlignmentRecord(*alignment, false);
    }
  }
}

bool CCorvaneDoc::ReduceKeyedInRecord(CSurveyFileRecord& record, Reduction& result) {
  if (record.IsDeleted()) return false;
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
    result = {};
    const std::optional<KeyedIn> averaged = AverageAgain(*this, *keyin);
    ReduceKeyin(*this, averaged ? *averaged : *keyin, result);
    return true;
  }
  if (const auto* keyin = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record)) {
    result = {};
    result.m_verticalSource = keyin->GetId();
    result.m_currentElevation = keyin->m_Elevation;
    return true;
  }
  const auto* remote = RecordCast<CSurveyFileRecordRemoteElevation>(&record);
  return remote && JobRepetitionRecords(*this).RecomputeRemoteElevation(*remote, result);
}

}  // namespace corvane
