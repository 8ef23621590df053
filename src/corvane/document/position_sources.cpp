/*
 * Decides which job-file record governs a point's horizontal position and which its elevation, and
 * finds stations whose own position rests on what they measured. A candidate record gets a rank,
 * and the two Takes functions weigh it against the record that governs the point now. The loop
 * search steps from a station to the points it measures from, to the records that placed them and
 * so to earlier stations, until it meets the first station again or runs out. Nothing here writes
 * to the job, but one GetKnownPointFields overload hands out pointers through which a caller can
 * alter a record.
 */
#include "corvane/document/position_sources.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

using Rank = std::uint16_t;

// Only the order counts: the values run from 2 for kMeasured up to 7 for kControl, so a new rank
// must be inserted at its place in the order.
enum HorizontalRank : Rank { kNoRank = 0, kMeasured = 2, kConstructed, kKeyedIn, kAdjusted, kAveraged, kControl };
// A separate scale, 1 to 5, for elevations. It shares kNoRank with the horizontal one, but ranks
// of the two are not comparable.
enum VerticalRank : Rank { kRemoteElevation = 1, kLevelled, kKeyedElevation, kAdjustedElevation, kControlElevation };

// The cast is unchecked, so the caller must have tested the type id first, as the switches below
// do.
template <class Record>
const Record& As(const CSurveyFileRecord& record) {
  return static_cast<const Record&>(record);
}

// A classification that is not listed gets kNoRank, and such a key-in can never govern a point.
Rank RankOfKeyin(PointClassification classification) {
  switch (classification) {
    case PointClassification::Control:
      return kControl;
    case PointClassification::Averaged:
      return kAveraged;
    case PointClassification::NetworkAdjusted:
      return kAdjusted;
    case PointClassification::Normal:
    case PointClassification::FromBase:
      return kKeyedIn;
    case PointClassification::Construction:
      return kConstructed;
    default:
      return kNoRank;
  }
}

// Narrower than the horizontal table: an Averaged, FromBase or Construction classification has no
// rank here.
Rank RankOfVerticalKeyin(PointClassification classification) {
  switch (classification) {
    case PointClassification::Control:
      return kControlElevation;
    case PointClassification::NetworkAdjusted:
      return kAdjustedElevation;
    case PointClassification::Normal:
      return kKeyedElevation;
    default:
      return kNoRank;
  }
}

/// Offsets count as normal shots.
ObservationClassification ClassificationOfShot(const CSurveyFileRecord& shot) {
  // The cast gives null for any other record type, even one that is no shot, and that too comes
  // out as Normal. Callers therefore check IsConventionalShotSource first.
  const auto* observation = RecordCast<CSurveyFileRecordConventionalObservation>(&shot);
  return observation ? observation->m_classification : ObservationClassification::Normal;
}

bool IsMeanShot(const CSurveyFileRecord& shot) {
  const ObservationClassification kind = ClassificationOfShot(shot);
  return kind == ObservationClassification::MeanTurnedAngle || kind == ObservationClassification::MeanOfTwoEnds;
}

bool IsSingleShot(const CSurveyFileRecord& shot) {
  const ObservationClassification kind = ClassificationOfShot(shot);
  return kind == ObservationClassification::Normal || kind == ObservationClassification::Stakeout;
}

/// The mean of several readings is better than one reading from the same setup.
bool ImprovesOnShot(const CSurveyFileRecord& source, const CSurveyFileRecord& current) {
  // Needed because a mean and a single shot both rank kMeasured, so rank alone could not let the
  // mean in. A mean from another setup does not count as better.
  return IsConventionalShotSource(source) && IsConventionalShotSource(current) && IsMeanShot(source) &&
         IsSingleShot(current) && GetShotSetupId(source) == GetShotSetupId(current);
}

bool IsKeyinOfType(const CSurveyFileRecord& source, KeyinSourceType type) {
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&source);
  return keyin && keyin->m_sourceType == type;
}

bool Differ(double a, double b, double tolerance) {
  // Written as a negated less-than so that a NaN on either side counts as a difference, as does a
  // gap of exactly the tolerance.
  return !(std::abs(a - b) < tolerance);
}

}  // namespace

namespace {

// One body serves the const and the mutable overload; Id takes on the constness of the record. The
// pointers lead into the record itself, so they are good only while it lives, and they are
// returned whether or not the ids behind them are set.
template <class Record>
auto KnownPointFields(Record& record) {
  using Id = std::conditional_t<std::is_const_v<Record>, const CDbId, CDbId>;
  std::vector<Id*> fields;
  if (auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record)) {
    fields = {&setup->m_occupyPoint, &setup->m_backsightPoint};
  } else if (auto* known = RecordCast<CSurveyFileRecordResectionPoint>(&record)) {
    fields = {&known->m_Point};
  } else if (auto* base = RecordCast<CSurveyFileRecordGpsBase>(&record)) {
    fields = {&base->m_BasePoint};
  } else if (auto* computed = RecordCast<CSurveyFileRecordPointInDirection>(&record)) {
    fields = {&computed->m_Source};
  } else if (auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&record)) {
    fields = {&offset->m_ReferencePoint};
  } else if (auto* ranges = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&record)) {
    fields = {&ranges->m_ReferencePoint1, &ranges->m_ReferencePoint2};
  }
  return fields;
}

}  // namespace

std::vector<CDbId*> GetKnownPointFields(CSurveyFileRecord& record) {
  return KnownPointFields(record);
}

std::vector<const CDbId*> GetKnownPointFields(const CSurveyFileRecord& record) {
  return KnownPointFields(record);
}

// Must list the same types as the casts in KnownPointFields: a type missing here would be passed
// over by a walk that filters on this test.
bool MayNameKnownPoints(RecordType type) {
  return CSurveyFileRecordStationSetup::Includes(type) || CSurveyFileRecordResectionPoint::Includes(type) ||
         CSurveyFileRecordGpsBase::Includes(type) || CSurveyFileRecordPointInDirection::Includes(type) ||
         CSurveyFileRecordGpsOffset::Includes(type) || CSurveyFileRecordGpsDistDistOffset::Includes(type);
}

CDbId GetSourcePointId(const CSurveyFileRecord& source) {
  // The type id picks the cast, so each case must name the record type, or a base of it, that its
  // id stands for.
  switch (source.GetTypeId()) {
    case RecordType::KeyinPoint:
      return As<CSurveyFileRecordKeyinPoint>(source).m_metaData;
    case RecordType::VerticalKeyinPoint:
      return As<CSurveyFileRecordVerticalKeyinPoint>(source).m_metaData;
    case RecordType::ConventionalObservation:
      return As<CSurveyFileRecordConventionalObservation>(source).m_pointMetadata;
    case RecordType::ConventionalOffsetDist:
    case RecordType::ConventionalOffsetAngle:
      return As<ConventionalOffsetRecord>(source).m_PointMetadata;
    case RecordType::ConventionalDualPrismOffset:
      return As<CSurveyFileRecordConventionalDualPrismOffset>(source).m_PointMetaData;
    case RecordType::PointInDirection:
      return As<CSurveyFileRecordPointInDirection>(source).m_PointMetaData;
    // A setup counts as a source of its own station point, which is how a resection can place one.
    case RecordType::StationSetup:
      return As<CSurveyFileRecordStationSetup>(source).m_occupyPoint;
    case RecordType::RemoteElevation:
      return As<CSurveyFileRecordRemoteElevation>(source).m_Metadata;
    case RecordType::LevelingReduced:
      return As<CSurveyFileRecordLevelingReduced>(source).m_PointObserved;
    case RecordType::GpsObservation:
    case RecordType::GpsObservationCoordinate:
      return As<GnssObservationRecord>(source).m_PointMetaData;
    case RecordType::GpsOffset:
      return As<CSurveyFileRecordGpsOffset>(source).m_PointMetaData;
    case RecordType::GpsDistDistOffset:
      return As<CSurveyFileRecordGpsDistDistOffset>(source).m_PointMetaData;
    default:
      return {};
  }
}

bool ListsWhatMeasuresItNot(const CJobFileDoc& job, const CSurveyFileRecordKeyinPoint& average) {
  const auto* measurements = job.FindRecord<CSurveyFileRecordResidual>(average.m_residuals);
  const auto* point = job.FindRecord<CSurveyFileRecordPointMetaData>(average.m_metaData);
  // Without the list or the average's own point there is nothing to compare, and the average is
  // not reported.
  if (!measurements || !point) return false;
  return std::ranges::any_of(measurements->m_residuals, [&](const CSurveyFileResidual& measurement) {
    const CSurveyFileRecord* record = job.FindRecord(measurement.m_linkedRecord);
    if (!record) return false;
    // Has to come before the name test: the average's key-in positions the very point being
    // checked, so its name would match and the self-reference would slip through.
    if (record->GetId() == average.GetId()) return true;
    const auto* measured = job.FindRecord<CSurveyFileRecordPointMetaData>(GetSourcePointId(*record));
    // Names are compared, not ids, so a second metadata record of the same name passes, and "a1"
    // matches "A1". A record whose point cannot be found counts as measuring something else.
    return !measured || measured->m_pointName.compare(point->m_pointName, Qt::CaseInsensitive) != 0;
  });
}

bool IsGridPositionSource(const CSurveyFileRecord& source) {
  using enum RecordType;
  const RecordType type = source.GetTypeId();
  // A key-in belongs here or with the geodetic sources by its source type; one that is neither
  // Grid nor Wgs84 belongs to neither.
  return IsKeyinOfType(source, KeyinSourceType::Grid) || IsConventionalShotSource(source) ||
         IsVerticalOnlySource(source) || type == PointInDirection || type == StationSetup || type == GpsOffset ||
         type == GpsDistDistOffset;
}

bool IsGeodeticPositionSource(const CSurveyFileRecord& source) {
  return IsKeyinOfType(source, KeyinSourceType::Wgs84) || GnssObservationRecord::Includes(source.GetTypeId());
}

bool IsVerticalOnlySource(const CSurveyFileRecord& source) {
  using enum RecordType;
  const RecordType type = source.GetTypeId();
  return type == RemoteElevation || type == LevelingReduced || type == VerticalKeyinPoint;
}

bool IsConventionalShotSource(const CSurveyFileRecord& source) {
  const RecordType type = source.GetTypeId();
  return type == RecordType::ConventionalObservation || type == RecordType::ConventionalDualPrismOffset ||
         ConventionalOffsetRecord::Includes(type);
}

CDbId GetShotSetupId(const CSurveyFileRecord& source) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&source)) return shot->m_setupRecord;
  if (const auto* shot = RecordCast<ConventionalOffsetRecord>(&source)) return shot->m_Setup;
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&source)) return shot->m_setup;
  return {};
}

bool IsSolvedSetup(const CSurveyFileRecordStationSetup& setup) {
  return setup.m_setupFlags.testAnyFlags(SetupFlag::Resection | SetupFlag::MultipleBacksights);
}

namespace {

using Setup = CSurveyFileRecordStationSetup;
using Base = CSurveyFileRecordGpsBase;

bool IsResection(const CSurveyFileRecord& record) {
  const auto* setup = RecordCast<Setup>(&record);
  return setup && setup->m_setupFlags.testFlag(SetupFlag::Resection);
}

/// The setup or GNSS base whose measurement placed the point, a resection that placed its station among them, or null
/// for a point placed otherwise.
const CSurveyFileRecord* StationThatPlaced(const CJobFileDoc& job, const CDbId& pointId) {
  // Follows point, reduction, horizontal source and measuring station in turn; a break anywhere in
  // the chain gives null. The source of the elevation plays no part.
  const auto* point = job.FindRecord<CSurveyFileRecordPointMetaData>(pointId);
  const auto* position = point ? job.FindRecord<CSurveyFileRecordPointReduction>(point->m_reduction) : nullptr;
  const CSurveyFileRecord* placing = position ? job.FindRecord(position->m_horizontalSource) : nullptr;
  // A resection is itself the station wanted. GetMeasuringStationId gives an empty id for any
  // setup, so without this line the walk would stop here.
  if (placing && IsResection(*placing)) return placing;
  return placing ? job.FindRecord(GetMeasuringStationId(*placing)) : nullptr;
}

/// The setups and bases whose measurements placed the known points that a solved setup was measured on.
void AddStationsOfKnownPoints(const CJobFileDoc& job, const Setup& setup,
                              std::vector<const CSurveyFileRecord*>& stations) {
  for (const CDbId& id : setup.m_resectionPoints) {
    // A point left out of the solution places nothing.
    const auto* known = job.FindRecord<CSurveyFileRecordResectionPoint>(id);
    if (known && known->m_PointFlags.toInt() != 0) stations.push_back(StationThatPlaced(job, known->m_Point));
  }
}

/// The setups and bases whose measurements placed what the station measures from: a setup's station, and the
/// backsight point that orients it where no azimuth was keyed, or each of its backsights where several orient it; a
/// resection's known points, which place its station; a base's point.
std::vector<const CSurveyFileRecord*> StationsMeasuredFrom(const CJobFileDoc& job, const CSurveyFileRecord& station) {
  std::vector<const CSurveyFileRecord*> stations;
  if (const auto* base = RecordCast<Base>(&station)) {
    stations.push_back(StationThatPlaced(job, base->m_BasePoint));
  } else if (const auto* resection = RecordCast<Setup>(&station); resection && IsResection(*resection)) {
    // The resection's own station point is left out on purpose: the resection places it, so
    // following it would lead straight back and make every such resection look like a loop.
    AddStationsOfKnownPoints(job, *resection, stations);
  } else if (const auto* setup = RecordCast<Setup>(&station)) {
    stations.push_back(StationThatPlaced(job, setup->m_occupyPoint));
    if (setup->m_setupFlags.testFlag(SetupFlag::MultipleBacksights)) AddStationsOfKnownPoints(job, *setup, stations);
    if (!IsSet(setup->m_backsightAzimuth)) stations.push_back(StationThatPlaced(job, setup->m_backsightPoint));
  }
  // StationThatPlaced gives null for points placed otherwise, and RestsOnItself dereferences what
  // it takes from this list.
  std::erase(stations, nullptr);
  return stations;
}

/// Whether the station is among those that what it measures from rests on.
bool RestsOnItself(const CJobFileDoc& job, const CSurveyFileRecord& station) {
  // Starts from what the station measures from, not from the station, which would match itself at
  // once. If S1 stands on a point shot from S2, and S2 on one shot from S1, the list holds S2,
  // then S1, and the answer is true.
  std::vector<const CSurveyFileRecord*> waiting = StationsMeasuredFrom(job, station);
  std::unordered_set<CDbId> walked;
  while (!waiting.empty()) {
    const CSurveyFileRecord* next = waiting.back();
    waiting.pop_back();
    if (next->GetId() == station.GetId()) return true;
    // Ends the walk when it runs into a loop that does not contain the station; without it the
    // same stations would be queued forever.
    if (!walked.insert(next->GetId()).second) continue;
    std::ranges::copy(StationsMeasuredFrom(job, *next), std::back_inserter(waiting));
  }
  return false;
}

}  // namespace

CDbId GetMeasuringStationId(const CSurveyFileRecord& source) {
  // A GNSS vector names its base; any other record goes on to GetShotSetupId, which gives an empty
  // id for what is no conventional shot.
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&source)) return vector->m_GpsBase;
  return GetShotSetupId(source);
}

// Every station is walked on its own, so all members of a loop are reported, while one that merely
// rests on a loop without being part of it is not.
std::unordered_set<CDbId> FindStationsOnTheirOwnMeasurements(const CJobFileDoc& job) {
  std::unordered_set<CDbId> onLoops;
  for (const Setup* setup : job.GetRecordIndex().FindAll<Setup>()) {
    if (RestsOnItself(job, *setup)) onLoops.insert(setup->GetId());
  }
  for (const Base* base : job.GetRecordIndex().FindAll<Base>()) {
    if (RestsOnItself(job, *base)) onLoops.insert(base->GetId());
  }
  return onLoops;
}

Rank HorizontalSourceRank(const CSurveyFileRecord& source) {
  // Offset shots pass as single shots here. A shot of any classification other than mean, normal
  // or stakeout has no rank.
  if (IsConventionalShotSource(source)) return IsMeanShot(source) || IsSingleShot(source) ? kMeasured : kNoRank;
  switch (source.GetTypeId()) {
    case RecordType::KeyinPoint:
      return RankOfKeyin(As<CSurveyFileRecordKeyinPoint>(source).m_classification);
    case RecordType::PointInDirection:
    case RecordType::StationSetup:
      return kConstructed;
    case RecordType::GpsOffset:
    case RecordType::GpsDistDistOffset:
      return kMeasured;
    case RecordType::GpsObservation:
    case RecordType::GpsObservationCoordinate: {
      const GnssClassification kind = As<GnssObservationRecord>(source).m_Classification;
      return kind == GnssClassification::Normal || kind == GnssClassification::Stakeout ? kMeasured : kNoRank;
    }
    default:
      return kNoRank;
  }
}

// Only the vertical-only records have a rank here; a shot or an ordinary key-in gets kNoRank and
// cannot take the elevation through this path.
Rank VerticalSourceRank(const CSurveyFileRecord& source) {
  switch (source.GetTypeId()) {
    case RecordType::RemoteElevation:
      return kRemoteElevation;
    case RecordType::LevelingReduced:
      return kLevelled;
    case RecordType::VerticalKeyinPoint:
      return RankOfVerticalKeyin(As<CSurveyFileRecordVerticalKeyinPoint>(source).m_classification);
    default:
      return kNoRank;
  }
}

bool TakesHorizontalPosition(const CPointRecord& point, const CSurveyFileRecord& source) {
  const Rank rank = HorizontalSourceRank(source);
  if (source.IsDeleted() || rank == kNoRank) return false;
  const CSurveyFileRecord* current = point.GetHorizontalSourceRecord();
  // A deleted governing record holds no claim, so any source with a rank may replace it.
  if (!current || current->IsDeleted()) return true;
  const Rank currentRank = HorizontalSourceRank(*current);
  // On equal ranks the present source stays, unless the new one is the mean of shots from the same
  // setup. A key-in of rank 4 displaces a shot of rank 2, but a second single shot does not
  // displace the first.
  return rank == currentRank ? ImprovesOnShot(source, *current) : rank > currentRank;
}

bool TakesVerticalPosition(const CPointRecord& point, const CSurveyFileRecord& source) {
  const Rank rank = VerticalSourceRank(source);
  if (source.IsDeleted() || rank == kNoRank) return false;
  const CSurveyFileRecord* current = point.GetVerticalSourceRecord();
  // Strictly higher: levelling (2) displaces a remote elevation (1), while a second levelling
  // leaves the first in place.
  return !current || current->IsDeleted() || rank > VerticalSourceRank(*current);
}

PositionChange CompareReductions(const CSurveyFileRecordPointReduction& current,
                                 const CSurveyFileRecordPointReduction& candidate) {
  // Each group is judged apart, so a change of height alone sets geodetic and leaves plan and
  // elevation as they are. Norths 0.00000005 m apart count as the same, 0.0000002 m apart as
  // different.
  return {.plan = Differ(current.m_currentNorth, candidate.m_currentNorth, kSameCoordinateMetres) ||
                  Differ(current.m_currentEast, candidate.m_currentEast, kSameCoordinateMetres),
          .elevation = Differ(current.m_currentElevation, candidate.m_currentElevation, kSameCoordinateMetres),
          .geodetic = Differ(current.m_currentLatitude, candidate.m_currentLatitude, kSameCoordinateRadians) ||
                      Differ(current.m_currentLongitude, candidate.m_currentLongitude, kSameCoordinateRadians) ||
                      Differ(current.m_currentHeight, candidate.m_currentHeight, kSameCoordinateMetres),
          .flags = current.m_pointFlags != candidate.m_pointFlags};
}

}  // namespace corvane
