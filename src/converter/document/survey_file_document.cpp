#include "converter/document/survey_file_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "converter/library/converter_paths.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"

namespace converter {
namespace {

constexpr int kReadingStage = 1;
/// Reading is the first third of a conversion.
constexpr double kReadingShare = 1.0 / 3;
constexpr int kFullPercent = 100;
/// As far above zero as the set values reach below it: twice the earth's circumference.
constexpr double kFarthestCoordinate = 9.99e7;

/// A name that damage has not wiped: the field program never stores one empty or with control characters in it.
bool IsReadableName(const QString& name) {
  return !name.isEmpty() &&
         std::ranges::none_of(name, [](QChar character) { return character.category() == QChar::Other_Control; });
}

/// The point that a measurement places: its name record.
const CDbId* PlacedPointOf(const CSurveyFileRecord& record) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) return &shot->m_pointMetadata;
  if (const auto* offset = RecordCast<ConventionalOffsetRecord>(&record)) return &offset->m_PointMetadata;
  if (const auto* dual = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&record)) {
    return &dual->m_PointMetaData;
  }
  if (const auto* gnss = RecordCast<GnssObservationRecord>(&record)) return &gnss->m_PointMetaData;
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&record)) return &offset->m_PointMetaData;
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&record)) return &offset->m_PointMetaData;
  if (const auto* level = RecordCast<CSurveyFileRecordLevelingReduced>(&record)) return &level->m_PointObserved;
  return nullptr;
}

/// Beyond any value that a job holds, in any unit or angle that it stores: a million kilometres.
constexpr double kBeyondAnyValue = 1e9;

/// NaN, an infinity, or a number far beyond any that the field program stores, as damage to a double's upper bytes
/// makes of it. Below the set values every number is unset, as the program and the writers take it.
bool IsValueThatNoJobHolds(double value) {
  return !std::isfinite(value) || value >= kBeyondAnyValue;
}

/// A road's vertical curve between equal grades has an infinite K factor, its length over its change of grade: a
/// value of a healthy job, which the writers write empty.
constexpr std::string_view kKFactorField = "m_KFactor";

bool HoldsValueThatNoJobHolds(const FieldValue& field) {
  if (const auto* value = std::get_if<double>(&field.value))
    return field.name != kKFactorField && IsValueThatNoJobHolds(*value);
  const auto* group = std::get_if<FieldValue::List>(&field.value);
  return group && std::ranges::any_of(*group, [](const FieldValue& item) { return HoldsValueThatNoJobHolds(item); });
}

/// The surveyor's words for a record that keeps its place when a value of it is left out.
QString HolderWords(RecordType type) {
  using enum RecordType;
  switch (type) {
    case Units:
      return "units";
    case Projection:
      return "coordinate system";
    case StationSetup:
      return "station setups";
    case ConventionalInstrument:
    case GpsInstrument:
      return "instruments";
    case ConventionalTarget:
      return "targets";
    default:
      return "other records";
  }
}

/// Whether the distance and angle units of the record, which every number of an export is stated in, are ones that
/// the field program knows, as damage may leave another number.
bool HasKnownUnits(const CSurveyFileRecordUnits& units) {
  const auto within = [](auto unit, auto last) { return unit >= decltype(unit){} && unit <= last; };
  return within(units.m_distanceUnit, DistanceUnit::UsSurveyFeet) && within(units.m_angleUnit, AngleUnit::Gons);
}

constexpr TextId kUnitsOfNoKind{3023};
constexpr TextId kMeasurementLeftOut{3019};
constexpr TextId kRecordLeftOut{3020};
constexpr TextId kFeatureLeftOut{3024};
constexpr TextId kRoundsLeftOut{3016};

/// References that the writers do without when the record is gone: a stake's design line, and a resection's
/// residuals, which no writer follows.
constexpr std::array<std::string_view, 2> kReferencesThatMayGo{"m_DesignLineId", "m_resectionResidual"};

/// The record numbers that a measurement's fields hold and the writers follow, in lists and groups too: a set's
/// rounds, a setup's resection points.
void CollectReferences(const FieldValue& field, std::vector<CDbId>& ids) {
  const auto* id = std::get_if<CDbId>(&field.value);
  if (id && std::ranges::find(kReferencesThatMayGo, std::string_view(field.name)) == kReferencesThatMayGo.end())
    ids.push_back(*id);
  if (const auto* list = std::get_if<DbIdList>(&field.value)) ids.insert(ids.end(), list->begin(), list->end());
  if (const auto* group = std::get_if<FieldValue::List>(&field.value)) {
    for (const FieldValue& item : *group) CollectReferences(item, ids);
  }
}

/// The kinds of record that never place a point, which a point's position can have as its source only by damage.
bool PlacesNoPoint(RecordType type) {
  using enum RecordType;
  switch (type) {
    case Note:
    case Units:
    case Projection:
    case PointMetaData:
    case ExternalFile:
    case Feature:
    case Basemap:
    case PointReduction:
    case Layer:
    case ConventionalTarget:
    case ConventionalInstrument:
    case GpsAntenna:
    case GpsInstrument:
    case Dtm:
      return true;
    default:
      return false;
  }
}

/// The records of measurements and of what they were measured with, which the writers follow to each record they
/// name, in the surveyor's words for one that is left out; none for every other kind.
std::optional<TextId> MeasurementWords(RecordType type) {
  using enum RecordType;
  switch (type) {
    case StationSetup:
    case ResectionPoint:
      return TextId{3015};
    case RepetitionStore:
    case RepetitionSet:
    case RepetitionObservation:
    case RepetitionRadial:
      return kRoundsLeftOut;
    case StakeoutPoint:
    case StakeoutLine:
    case StakeoutSlopeStake:
    case StakeoutPointSlopeStake:
    case StakeoutLevelPoint:
      return TextId{3017};
    case GpsControl:
      return TextId{3018};
    case GpsBase:
      return TextId{3026};
    case ConventionalObservation:
    case ConventionalOffsetDist:
    case ConventionalOffsetAngle:
    case ConventionalDualPrismOffset:
    case GpsObservation:
    case GpsObservationCoordinate:
    case GpsOffset:
    case GpsDistDistOffset:
    case LevelingReduced:
      return kMeasurementLeftOut;
    default:
      return std::nullopt;
  }
}

}  // namespace

CSurveyFileDocument::CSurveyFileDocument(ConvertProgressCallback progress) : m_progress(progress) {}

CSurveyFileDocument::~CSurveyFileDocument() = default;

bool CSurveyFileDocument::CheckVersion(const QString& path) {
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return false;
  m_formatVersion = file.GetVersion();
  // Opened for reading only.
  (void)file.Close();
  return m_formatVersion >= kOldestVersion && m_formatVersion <= kNewestVersion;
}

void CSurveyFileDocument::Clear() {
  m_fileName.clear();
  m_formatVersion = 0;
  m_headerTime = 0;
  m_wasDamaged = false;
  m_incompletePoints.clear();
  m_pointsWithoutNumbers.clear();
  m_pointsWithoutNames = 0;
  m_recordsLeftOut.clear();
  m_roundsLeftOut.clear();
  m_pointsWithStrayValues.clear();
  m_recordsWithStrayValues.clear();
  m_notesCutFromLoops.clear();
  m_records.DeleteAllRecords();
}

bool CSurveyFileDocument::Load(const QString& path) {
  Clear();
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return false;

  m_formatVersion = file.GetVersion();
  m_headerTime = file.GetHeaderTime();
  m_fileName = converter::GetFileName(path);
  m_fileLength = file.GetSize();
  m_progress.Restart();

  SurveyFileReader reader(file, m_records,
                          [this](const ReadProgress& progress) { return ReportReading(progress.position); });
  const LoadResult result = reader.Load();
  // Opened for reading only.
  (void)file.Close();
  // A job whose damage the reader got past is still all that can be converted of it.
  if (result != LoadResult::Complete && result != LoadResult::GotPastDamage) return false;
  m_wasDamaged = result == LoadResult::GotPastDamage;
  DropIncompletePoints();
  LeaveOutValuesThatNoJobHolds();
  CutNoteLoops();
  return true;
}

/// A note is written with the record it is linked to, and a note on a note with that one. Damage that links notes to
/// one another in a loop, or a note to itself, leaves notes that no record leads to, which the writers would pass over
/// without a word. Each loop is cut at the note where the first walk up the links to reach it came round, in the job's
/// order the note of the loop held first unless another note hangs on the loop before it; that note is written on its
/// own, and the rest of the loop with it.
void CSurveyFileDocument::CutNoteLoops() {
  // The notes known to lead to a record, or to stand on their own, once their loops are cut.
  std::set<std::uint32_t> settled;
  for (CSurveyFileRecordNote* note : m_records.FindAll<CSurveyFileRecordNote>()) {
    std::set<std::uint32_t> walked;
    CSurveyFileRecordNote* at = note;
    while (at && !settled.contains(at->GetId().GetNumber()) && walked.insert(at->GetId().GetNumber()).second)
      at = m_records.Find<CSurveyFileRecordNote>(at->m_linkedRecord);
    // The walk ends at a record, at no record, at a note settled before, or back on a note it walked: a loop.
    const bool isLoop = at && walked.contains(at->GetId().GetNumber());
    settled.merge(walked);
    if (!isLoop) continue;
    at->m_linkedRecord = CDbId();
    if (at->m_type != NoteType::Hidden) m_notesCutFromLoops.append(at->m_text);
  }
}

/// A point is its name record, its reduction record and the record that placed it, which the program writes in one
/// go. A cut or damage can leave some of them, and the program keeps what it read when it repairs the job; the rest
/// refer to what is missing, and no writer could follow them. A damaged reference does the same in a file that reads
/// whole. The point's key-ins and features go with it, and so do those whose name record is not there. A point placed
/// at NaN or infinity, which no file can hold, is left out too, so that no writer gives it an empty coordinate.
void CSurveyFileDocument::DropIncompletePoints() {
  // Taking out one point's records can take the record that placed another: until no more goes.
  std::set<std::uint32_t> dropped;
  while (DropIncompletePointsOnce(dropped)) {
  }
}

bool CSurveyFileDocument::DropIncompletePointsOnce(std::set<std::uint32_t>& dropped) {
  for (const CSurveyFileRecord& record : m_records) {
    const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(&record);
    if (!point || dropped.contains(point->GetId().GetNumber())) continue;
    const auto* reduction = m_records.Find<CSurveyFileRecordPointReduction>(point->m_reduction);
    const bool hasLostSource = reduction && !m_records.Find(reduction->m_horizontalSource) &&
                               !m_records.Find(reduction->m_verticalSource) &&
                               (IsLost(reduction->m_horizontalSource) || IsLost(reduction->m_verticalSource));
    // A source is what placed the point: a key-in whose point is not there places none, nor does a record of a kind
    // that places no point, which damage to the reference leaves.
    const auto namesNoPoint = [this](const CDbId& source) {
      const CSurveyFileRecord* found = LookupRecord(source);
      return found && (NamesNoPoint(*found) || PlacesNoPoint(found->GetTypeId()));
    };
    const bool hasStraySource =
        reduction && (namesNoPoint(reduction->m_horizontalSource) || namesNoPoint(reduction->m_verticalSource));
    // A key-in whose kind of coordinates damage changed gives none that a writer could take.
    const auto* keyin = reduction ? LookupRecord<CSurveyFileRecordKeyinPoint>(reduction->m_horizontalSource) : nullptr;
    const bool hasUnknownKeyin = keyin && keyin->m_sourceType != KeyinSourceType::Grid &&
                                 keyin->m_sourceType != KeyinSourceType::Wgs84 &&
                                 keyin->m_sourceType != KeyinSourceType::LocalGeodetic;
    // Every point has its reduction: a name record that refers to none is one whose reference damage set to 0.
    const bool isIncomplete = !reduction || hasLostSource || hasStraySource || hasUnknownKeyin;
    const bool isWithoutNumbers = !isIncomplete && reduction && HasNonFinitePosition(*reduction);
    if (!isIncomplete && !isWithoutNumbers) continue;
    dropped.insert(point->GetId().GetNumber());
    if (point->IsDeleted()) continue;
    if (!IsReadableName(point->m_pointName)) {
      ++m_pointsWithoutNames;
    } else {
      (isIncomplete ? m_incompletePoints : m_pointsWithoutNumbers).append(point->m_pointName);
    }
  }

  std::vector<CDbId> removed;
  for (const CSurveyFileRecord& record : m_records) {
    const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record);
    const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record);
    const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record);
    const CDbId* point = keyin      ? &keyin->m_metaData
                         : vertical ? &vertical->m_metaData
                         : feature  ? &feature->m_pointMetadata
                                    : nullptr;
    if (dropped.contains(record.GetId().GetNumber()) || (point && dropped.contains(point->GetNumber())) ||
        NamesNoPoint(record)) {
      removed.push_back(record.GetId());
      // A feature of a point that is gone goes with it; one whose point reference names a record of another kind was
      // a code of some point that damage took from it, and the surveyor is told that a code is missing.
      if (feature && LookupRecord(feature->m_pointMetadata)) m_recordsLeftOut.push_back(kFeatureLeftOut);
      continue;
    }
    // A measurement goes with its point; one whose name record was lost places a point that nobody can name.
    const CDbId* placed = PlacedPointOf(record);
    if (placed) {
      if (dropped.contains(placed->GetNumber())) {
        removed.push_back(record.GetId());
        continue;
      }
      // Damage that set a shot's reference to 0 leaves a shot of no point, which no writer can place either. A stake
      // may be of no point, and a level reading of no point is a turning point.
      const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record);
      const bool isShotOfNoPoint =
          placed->IsNone() && shot && shot->m_classification != ObservationClassification::Stakeout;
      if (IsLost(*placed)) {
        removed.push_back(record.GetId());
        ++m_pointsWithoutNames;
        continue;
      }
      // The point it placed, if any, loses its source with it, and is named then.
      if (isShotOfNoPoint) {
        removed.push_back(record.GetId());
        m_recordsLeftOut.push_back(kMeasurementLeftOut);
        continue;
      }
    }
    // A setup whose station, a shot whose setup or target, a set whose rounds went: no writer can follow it, so it
    // is left out, and the point it placed with it.
    const std::optional<TextId> words = MeasurementWords(record.GetTypeId());
    if (!words || (!RefersToWhatWasLost(record) && !RefersToRecordOfAnotherKind(record))) continue;
    removed.push_back(record.GetId());
    if (!placed) {
      NameLeftOut(record, *words);
      continue;
    }
    const auto* placedPoint = m_records.Find<CSurveyFileRecordPointMetaData>(*placed);
    // One of no point, or whose point reference names another kind of record, is named by its kind.
    if (!placedPoint) {
      NameLeftOut(record, *words);
      continue;
    }
    if (!dropped.insert(placedPoint->GetId().GetNumber()).second || placedPoint->IsDeleted()) continue;
    if (IsReadableName(placedPoint->m_pointName)) {
      m_incompletePoints.append(placedPoint->m_pointName);
    } else {
      ++m_pointsWithoutNames;
    }
  }
  // Each id was taken from the list just now, so its node is there to remove.
  for (const CDbId& id : removed) std::ignore = m_records.RemoveNode(m_records.FindNode(id));
  return !removed.empty();
}

bool CSurveyFileDocument::LeaveOut(const CDbId& id) {
  return LeaveOut(id, m_incompletePoints);
}

bool CSurveyFileDocument::LeaveOut(const CDbId& id, QStringList& pointsLeftOut) {
  std::set<std::uint32_t> dropped;
  if (!TakeOut(id, pointsLeftOut, dropped)) return false;
  while (DropIncompletePointsOnce(dropped)) {
  }
  return true;
}

bool CSurveyFileDocument::TakeOut(const CDbId& id, QStringList& pointsLeftOut, std::set<std::uint32_t>& dropped) {
  const CSurveyFileRecord* record = LookupRecord(id);
  if (!record) return false;
  // The point that the record is, or that it placed, goes whole and is named; a record that placed none is named by
  // its kind.
  const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(record);
  if (const CDbId* placed = PlacedPointOf(*record)) point = m_records.Find<CSurveyFileRecordPointMetaData>(*placed);
  if (!point) {
    NameLeftOut(*record, MeasurementWords(record->GetTypeId()).value_or(kRecordLeftOut));
  } else if (dropped.insert(point->GetId().GetNumber()).second && !point->IsDeleted()) {
    if (IsReadableName(point->m_pointName)) {
      pointsLeftOut.append(point->m_pointName);
    } else {
      ++m_pointsWithoutNames;
    }
  }
  // Found just now, so its node is there to remove: the removal cannot fail.
  std::ignore = m_records.RemoveNode(m_records.FindNode(id));
  return true;
}

void CSurveyFileDocument::NameLeftOut(const CSurveyFileRecord& record, TextId words) {
  if (words != kRoundsLeftOut) {
    m_recordsLeftOut.push_back(words);
    return;
  }
  // A run of rounds goes with the store it begins with, and a store with its sets: the rounds are named once.
  std::vector<CDbId> references;
  CollectReferences(DescribeRecord(record), references);
  const bool withRoundsNamed =
      std::ranges::any_of(references, [this](const CDbId& id) { return m_roundsLeftOut.contains(id.GetNumber()); });
  m_roundsLeftOut.insert(record.GetId().GetNumber());
  if (!withRoundsNamed) m_recordsLeftOut.push_back(words);
}

void CSurveyFileDocument::LeaveOutValuesThatNoJobHolds() {
  std::vector<CDbId> measurements;
  std::vector<CDbId> unitsOfNoKind;
  std::set<QString> holders;
  for (const CSurveyFileRecord& record : m_records) {
    // No writer could state a unit of no known kind.
    if (const auto* units = RecordCast<CSurveyFileRecordUnits>(&record); units && !HasKnownUnits(*units)) {
      unitsOfNoKind.push_back(record.GetId());
      continue;
    }
    // A point's position has a check of its own.
    if (record.GetTypeId() == RecordType::PointReduction || !HoldsValueThatNoJobHolds(DescribeRecord(record))) continue;
    const CDbId* placed = PlacedPointOf(record);
    if (placed && !placed->IsNone()) {
      measurements.push_back(record.GetId());
    } else {
      holders.insert(HolderWords(record.GetTypeId()));
    }
  }
  for (const CDbId& id : unitsOfNoKind) {
    // Found just now, so its node is there to remove: the removal cannot fail.
    std::ignore = m_records.RemoveNode(m_records.FindNode(id));
    m_recordsLeftOut.push_back(kUnitsOfNoKind);
  }
  // Taken out together, and what went with them after: a pass over the job for each would take minutes in a large
  // job with many damaged values.
  std::set<std::uint32_t> dropped;
  for (const CDbId& id : measurements) {
    // False only for a measurement that an earlier one took with its point, which is named already.
    std::ignore = TakeOut(id, m_pointsWithStrayValues, dropped);
  }
  while (DropIncompletePointsOnce(dropped)) {
  }
  m_recordsWithStrayValues = QStringList(holders.begin(), holders.end());
}

bool CSurveyFileDocument::RefersToRecordOfAnotherKind(const CSurveyFileRecord& record) const {
  // Damage that turned a reference into the number of a record of another kind leaves a measurement that no writer
  // can follow; found here in one pass, where each would otherwise fail a whole writing of the export.
  const auto isOtherThan = [this](const CDbId& id, RecordType type) {
    const CSurveyFileRecord* found = LookupRecord(id);
    return found && found->GetTypeId() != type;
  };
  const auto placesOtherThanAPoint = [&](const CDbId& point) { return isOtherThan(point, RecordType::PointMetaData); };
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) {
    return isOtherThan(shot->m_setupRecord, RecordType::StationSetup) ||
           isOtherThan(shot->m_targetRecord, RecordType::ConventionalTarget) ||
           placesOtherThanAPoint(shot->m_pointMetadata);
  }
  if (const auto* offset = RecordCast<ConventionalOffsetRecord>(&record)) {
    return isOtherThan(offset->m_Setup, RecordType::StationSetup) ||
           isOtherThan(offset->m_TargetRecord, RecordType::ConventionalTarget) ||
           placesOtherThanAPoint(offset->m_PointMetadata);
  }
  // A setup's or a base's own references fail each measurement from it in turn, one writing of the export each.
  if (const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record)) {
    // A resection is written with its readings to each of its known points.
    const bool resection = setup->m_setupFlags.testFlag(SetupFlag::Resection);
    const auto isNoKnownPoint = [&](const CDbId& id) { return isOtherThan(id, RecordType::ResectionPoint); };
    return isOtherThan(setup->m_instrument, RecordType::ConventionalInstrument) ||
           placesOtherThanAPoint(setup->m_occupyPoint) || placesOtherThanAPoint(setup->m_backsightPoint) ||
           (resection && std::ranges::any_of(setup->m_resectionPoints, isNoKnownPoint));
  }
  if (const auto* base = RecordCast<CSurveyFileRecordGpsBase>(&record)) {
    return placesOtherThanAPoint(base->m_BasePoint) || isOtherThan(base->m_BaseAntenna, RecordType::GpsAntenna);
  }
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&record)) {
    return isOtherThan(vector->m_GpsBase, RecordType::GpsBase) ||
           isOtherThan(vector->m_RoverAntenna, RecordType::GpsAntenna) ||
           placesOtherThanAPoint(vector->m_PointMetaData);
  }
  // A GNSS position without its point fails the RAW export, and the exchange XML writes it from that point or not
  // at all.
  if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(&record))
    return placesOtherThanAPoint(position->m_PointMetaData);
  // An offset's point is the first thing that both writers look up, and neither can write the offset without it.
  if (const auto* offset = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&record))
    return placesOtherThanAPoint(offset->m_PointMetaData);
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&record))
    return placesOtherThanAPoint(offset->m_PointMetaData);
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&record))
    return placesOtherThanAPoint(offset->m_PointMetaData);
  // Both writers begin a set of rounds with its first store and that store's mean shot.
  if (const auto* radial = RecordCast<CSurveyFileRecordRepetitionRadial>(&record)) {
    if (radial->m_storeList.empty() || !LookupRecord(radial->m_storeList.front())) return false;
    const auto* first = LookupRecord<CSurveyFileRecordRepetitionStore>(radial->m_storeList.front());
    return !first ||
           (!first->m_setList.empty() && isOtherThan(first->m_finalShot, RecordType::ConventionalObservation));
  }
  // A stake is written from the shot, the vector or the level reading that staked it; a record of any other kind
  // leaves the exchange XML nothing to write it from, and the RAW export writes nothing of it.
  if (const auto* stake = RecordCast<StakeoutRecord>(&record)) {
    const CSurveyFileRecord* staked = LookupRecord(stake->m_AsStakedObservation);
    return staked && !RecordCast<CSurveyFileRecordConventionalObservation>(staked) &&
           !RecordCast<GnssObservationRecord>(staked) && !RecordCast<CSurveyFileRecordLevelingReduced>(staked);
  }
  return false;
}

bool CSurveyFileDocument::RefersToWhatWasLost(const CSurveyFileRecord& record) const {
  std::vector<CDbId> references;
  CollectReferences(DescribeRecord(record), references);
  return std::ranges::any_of(references, [this](const CDbId& id) { return IsLost(id); });
}

bool CSurveyFileDocument::NamesNoPoint(const CSurveyFileRecord& record) const {
  const auto isPoint = [this](const CDbId& id) { return LookupRecord<CSurveyFileRecordPointMetaData>(id) != nullptr; };
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) return !isPoint(keyin->m_metaData);
  if (const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record))
    return !isPoint(vertical->m_metaData);
  if (const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record)) return !isPoint(feature->m_pointMetadata);
  return false;
}

bool CSurveyFileDocument::HasNonFinitePosition(const CSurveyFileRecordPointReduction& reduction) const {
  // A value is a number, or the unset value itself; one below the set values that is not the unset one, such as
  // -1e308, is neither, and would be written as an empty coordinate. One as far above them, such as the 8e181 that a
  // flipped byte makes of an east, lies off the earth, and no reader would take it.
  const auto finite = [](std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double value) {
      return std::isfinite(value) && ((IsSet(value) && value < kFarthestCoordinate) || value == kUnset);
    });
  };
  if (!finite({reduction.m_currentNorth, reduction.m_currentEast, reduction.m_currentElevation,
               reduction.m_currentLatitude, reduction.m_currentLongitude, reduction.m_currentHeight}))
    return true;
  // A grid position has its north and its east, or neither.
  if (IsSet(reduction.m_currentNorth) != IsSet(reduction.m_currentEast)) return true;
  const auto* keyin = LookupRecord<CSurveyFileRecordKeyinPoint>(reduction.m_horizontalSource);
  return keyin && !finite({keyin->m_sourceA, keyin->m_sourceB, keyin->m_sourceC});
}

bool CSurveyFileDocument::ReportReading(FilePosition position) {
  const double share = m_fileLength > 0 ? static_cast<double>(position) / static_cast<double>(m_fileLength) : 0;
  const int percent = static_cast<int>(share * kReadingShare * kFullPercent);
  return m_progress.Report(kReadingStage, percent, QStringLiteral("Reading Document"));
}

const CSurveyFileRecord* CSurveyFileDocument::LookupRecord(const CDbId& id) const {
  return id.IsNone() ? nullptr : m_records.Find(id);
}

}  // namespace converter
