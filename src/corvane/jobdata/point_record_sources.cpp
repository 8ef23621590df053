/*
 * Tells how a point's horizontal position and its elevation were obtained, judging by the records
 * behind its two source ids. Each question first fetches the source record, then either compares
 * its type or casts it to the kind the question is about. A missing record or one of another kind
 * gives false, an empty text or a neutral value, except that GetSourceCode takes a missing one as
 * grid. The two sources are looked up separately, so a point can have a keyed-in position and a
 * levelled elevation.
 */
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/source_texts.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

constexpr TextId kDistanceOffset{2554};
constexpr TextId kConstruction{6497};
constexpr TextId kGnssOffset{1925};
constexpr TextId kDualPrismOffset{4484};
constexpr TextId kResection{1329};
constexpr TextId kRemoteElevation{3140};
constexpr TextId kLevelled{5423};
constexpr TextId kKeyedInElevation{7290};

// Null covers two cases, no source record and a source of another kind, so callers need a single
// test. VerticalSourceAs works the same way for the elevation.
template <class Record>
const Record* HorizontalSourceAs(const CPointRecord& point) {
  return RecordCast<Record>(point.GetHorizontalSourceRecord());
}

template <class Record>
const Record* VerticalSourceAs(const CPointRecord& point) {
  return RecordCast<Record>(point.GetVerticalSourceRecord());
}

// An empty optional never equals a record type, so the comparisons below are simply false for a
// point without a source.
std::optional<RecordType> TypeOf(const CSurveyFileRecord* record) {
  return record ? std::optional(record->GetTypeId()) : std::nullopt;
}

// None is also the answer for a point that was not keyed in at all.
KeyinSourceType GetKeyinSourceType(const CPointRecord& point) {
  const auto* keyin = HorizontalSourceAs<CSurveyFileRecordKeyinPoint>(point);
  return keyin ? keyin->m_sourceType : KeyinSourceType::None;
}

LevelShotType GetLevelShotType(const CPointRecord& point) {
  const auto* level = VerticalSourceAs<CSurveyFileRecordLevelingReduced>(point);
  return level ? level->m_eShotType : LevelShotType::None;
}

}  // namespace

// Null when the point has no owner document, and also when the document finds no record for the
// id. A source id that is set therefore does not prove that there is a source.
CSurveyFileRecord* CPointRecord::GetHorizontalSourceRecord() const {
  return m_header.owner ? m_header.owner->FindRecord(m_horizontalSourceId) : nullptr;
}

CSurveyFileRecord* CPointRecord::GetVerticalSourceRecord() const {
  return m_header.owner ? m_header.owner->FindRecord(m_verticalSourceId) : nullptr;
}

std::optional<RecordType> CPointRecord::GetHorizontalSourceType() const {
  return TypeOf(GetHorizontalSourceRecord());
}

std::optional<RecordType> CPointRecord::GetVerticalSourceType() const {
  return TypeOf(GetVerticalSourceRecord());
}

CoordinateKind CPointRecord::GetSourceCode() const {
  const std::optional<RecordType> type = GetHorizontalSourceType();
  // No source at all counts as grid, whereas a source of a type not listed below gives Unknown.
  if (!type) return CoordinateKind::Grid;
  switch (*type) {
    case RecordType::KeyinPoint:
      // The number is carried over unchanged, so the values of the two enumerations have to stay
      // in step: a key-in type of value 2 comes out as Geodetic. Renumbering either one would
      // change the answer without a compile error.
      return static_cast<CoordinateKind>(GetKeyinSourceType(*this));
    case RecordType::GpsObservation:
    case RecordType::GpsObservationCoordinate:
      return CoordinateKind::Geodetic;
    case RecordType::ConventionalObservation:
    case RecordType::ConventionalOffsetDist:
    case RecordType::ConventionalOffsetAngle:
    case RecordType::ConventionalDualPrismOffset:
    case RecordType::PointInDirection:
    // Offsets from GNSS points count as grid, unlike the GNSS observations themselves above.
    case RecordType::GpsOffset:
    case RecordType::GpsDistDistOffset:
    case RecordType::StationSetup:
      return CoordinateKind::Grid;
    default:
      return CoordinateKind::Unknown;
  }
}

bool CPointRecord::IsKeyedIn() const {
  return GetHorizontalSourceType() == RecordType::KeyinPoint;
}

bool CPointRecord::IsKeyedInGeodetic() const {
  return GetKeyinSourceType(*this) == KeyinSourceType::Wgs84;
}

// Also false for a point that was not keyed in. CanBeAveraged in the header relies on this to let
// averaged positions take a further measurement while other key-ins are left as given.
bool CPointRecord::IsKeyinClass1() const {
  const auto* keyin = HorizontalSourceAs<CSurveyFileRecordKeyinPoint>(*this);
  return keyin && keyin->m_classification == PointClassification::Averaged;
}

// False does not prove that a distance was measured, as it is also the answer for every source
// that is not a conventional observation.
bool CPointRecord::IsFromObservationWithoutDistance() const {
  const auto* observation = HorizontalSourceAs<CSurveyFileRecordConventionalObservation>(*this);
  return observation && !IsSet(observation->m_slopeDistance);
}

bool CPointRecord::IsAutonomousGnss() const {
  const auto* observation = HorizontalSourceAs<GnssObservationRecord>(*this);
  return observation && observation->m_SurveyMethod == GnssSurveyMethod::Autonomous;
}

bool CPointRecord::HasReduction() const {
  return HorizontalSourceAs<GnssObservationRecord>(*this) != nullptr;
}

bool CPointRecord::IsFromGnssMethod8Observation() const {
  const auto* observation = HorizontalSourceAs<CSurveyFileRecordGpsObservationCoordinate>(*this);
  return observation && observation->m_SurveyMethod == GnssSurveyMethod::Nvq;
}

QString CPointRecord::GetHorizontalMethodText() const {
  const CSurveyFileRecord* source = GetHorizontalSourceRecord();
  // The casts below are used without a null test of their own. This check and the case labels
  // guarantee a record of the matching type, so a new case must cast to the kind that its label
  // names.
  if (!source) return {};
  switch (source->GetTypeId()) {
    case RecordType::KeyinPoint:
      return GetKeyinClassificationText(RecordCast<CSurveyFileRecordKeyinPoint>(source));
    case RecordType::ConventionalObservation:
      return GetObservationClassificationText(RecordCast<CSurveyFileRecordConventionalObservation>(source));
    case RecordType::ConventionalOffsetDist:
      return LoadResourceString(kDistanceOffset);
    case RecordType::ConventionalOffsetAngle:
      return GetAngleOffsetKindText(RecordCast<CSurveyFileRecordConventionalOffsetAngle>(source));
    case RecordType::PointInDirection:
      return LoadResourceString(kConstruction);
    case RecordType::GpsOffset:
    case RecordType::GpsDistDistOffset:
      return LoadResourceString(kGnssOffset);
    case RecordType::ConventionalDualPrismOffset:
      return LoadResourceString(kDualPrismOffset);
    case RecordType::StationSetup:
      // Only a resection has a text; any other station setup gives an empty one.
      return RecordCast<CSurveyFileRecordStationSetup>(source)->m_setupFlags.testFlag(SetupFlag::Resection)
                 ? LoadResourceString(kResection)
                 : QString();
    // Both observation types are read through GnssObservationRecord, which holds the survey method
    // for either.
    case RecordType::GpsObservation:
    case RecordType::GpsObservationCoordinate:
      return GetSurveyMethodText(RecordCast<GnssObservationRecord>(source)->m_SurveyMethod);
    default:
      return {};
  }
}

bool CPointRecord::IsLevelShotType1Or5() const {
  const LevelShotType type = GetLevelShotType(*this);
  return type == LevelShotType::BenchMark || type == LevelShotType::ControlBenchMark;
}

bool CPointRecord::IsLevelShotType2() const {
  return GetLevelShotType(*this) == LevelShotType::SideShot;
}

bool CPointRecord::IsLevelShotType4() const {
  return GetLevelShotType(*this) == LevelShotType::Stakeout;
}

bool CPointRecord::IsFromVerticalKeyin() const {
  return GetVerticalSourceType() == RecordType::VerticalKeyinPoint;
}

// An elevation keyed in together with grid coordinates comes from the horizontal key-in and not
// from a vertical record, so the second test looks at the horizontal source.
bool CPointRecord::IsKeyedElevationPoint() const {
  return IsFromVerticalKeyin() || GetKeyinSourceType(*this) == KeyinSourceType::Grid;
}

CDbId CPointRecord::GetLevelAdjustmentRecordId() const {
  const auto* keyin = VerticalSourceAs<CSurveyFileRecordVerticalKeyinPoint>(*this);
  // A vertical key-in with any other classification gives an empty id, which
  // IsElevationFromLevelAdjustment in the header reads as no.
  return keyin && keyin->m_classification == PointClassification::NetworkAdjusted ? keyin->GetId() : CDbId();
}

// Empty when no vertical record governs the elevation, as when it came with the horizontal
// measurement, and for vertical sources of other types.
QString CPointRecord::GetVerticalMethodText() const {
  const std::optional<RecordType> type = GetVerticalSourceType();
  if (type == RecordType::RemoteElevation) return LoadResourceString(kRemoteElevation);
  if (type == RecordType::LevelingReduced) return LoadResourceString(kLevelled);
  if (type == RecordType::VerticalKeyinPoint) return LoadResourceString(kKeyedInElevation);
  return {};
}

}  // namespace corvane
