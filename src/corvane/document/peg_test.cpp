/*
 * Reduces, stores and rebuilds two-peg level tests. While a test runs, MakePegReading turns shots
 * into readings, LEV_PegTest_Set collects them per set, and PegTestResult copies the means and
 * deviations and adds the collimation error for StorePegTest to write. MakePegTestRecord goes the
 * other way: it gathers the reading sets of a loaded job and compares them with the stored figures
 * through the same ComputePegCollimation. Member arrays go by PegSet value, whereas that function
 * wants the order taken, so InStepOrder converts between them.
 */
#include "corvane/document/peg_test.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

// Both arrays go by PegSet value, so the second entry is for A2 and the third for B1. The ids run
// in the order taken, which is why the middle two look swapped.
constexpr std::array kSetDescriptions{TextId{4466}, TextId{4468}, TextId{4467}, TextId{4469}};
constexpr std::array kSetNotes{TextId{4697}, TextId{4699}, TextId{4698}, TextId{4700}};
/// A set's deviation means something from three readings on.
constexpr int kReadingsForDeviation = 3;

bool IsSetIndex(int set) {
  return set >= 0 && set < 4;
}

std::size_t At(PegSet set) {
  return static_cast<std::size_t>(set);
}

/// Below this change in the difference of sights (metres) the collimation error is not determined.
constexpr double kLeastSightDifference = 1e-6;

/// The per-set values of the four sets in the order taken, A1, B1, A2, B2.
std::array<double, 4> InStepOrder(const std::array<double, 4>& bySet) {
  // PegSet numbers A2 before B1, so the middle two change places: values 10, 20, 30, 40 by set
  // come out as 10, 30, 20, 40.
  return {bySet[At(PegSet::A1)], bySet[At(PegSet::B1)], bySet[At(PegSet::A2)], bySet[At(PegSet::B2)]};
}

double Unset() {
  return kUnset;
}

/// The deviation as the result screen shows it, with a point for the decimal separator, for the note.
QString NoteValue(double deviation) {
  QString text = FormatElevation(deviation);
  const QChar separator = QLocale().decimalPoint().front();
  if (separator != '.') {
    if (const qsizetype at = text.indexOf(separator); at >= 0) text[at] = '.';
  }
  return text;
}

CDbId StoreReading(CCorvaneDoc& job, const LEV_Residual_Raw_Observation_Node& reading) {
  CSurveyFileRecordLevelingObservation record;
  record.m_eMethod = static_cast<LevelMethod>(reading.method);
  switch (reading.method) {
    case 0:
      record.SetThreeWireReading(reading.Slot(1), reading.Slot(2), reading.Slot(3), reading.Slot(4));
      break;
    case 1:
      record.SetSingleWireReading(reading.Slot(1));
      break;
    case 2:
      record.SetElectronicReading(reading.Slot(1), reading.Slot(2));
      break;
    default:
      record.SetTrigonometricReading(reading.Slot(2), reading.Slot(3), reading.Slot(4), reading.Slot(5));
      break;
  }
  const CSmartTarget* target = reading.IsTrigonometric() ? job.GetCurrentSetup().GetCurrentTarget() : nullptr;
  return JobLevelRecords(job).StoreLevelingObservation(record, target, false);
}

// `heightOfInstrument` carries state from one call to the next: a staff A set writes it and the
// staff B set of the same setup reads it. Each A must therefore be stored before its B; going by
// index, A1, A2, B1, would reduce B1 with the height of setup 2.
bool StoreSet(CCorvaneDoc& job, const LEV_PegTest_Set& test, const PegTestResult& result, PegSet set,
              double& heightOfInstrument) {
  const std::size_t index = At(set);
  DbIdList ids;
  for (const LevelReading& reading : test.m_listReadings[index]) {
    if (!reading || !reading->HasValidMethod()) return false;
    const CDbId id = StoreReading(job, *reading);
    if (!id) return false;
    ids.push_back(id);
  }
  const QString note = framework::FormatResourceStringValue(kSetNotes[index], NoteValue(result.deviation[index]));

  // Staff A stands at elevation 0, so the collimation is its reading and staff B lies that far below.
  double elevationOfB = kUnset;
  if (IsStaffA(set)) {
    heightOfInstrument = result.meanReading[index];
  } else {
    // With mean readings of 1.500 on A and 1.400 on B the collimation is at 1.500 and B comes out
    // at 0.100, higher than A because its reading is smaller.
    elevationOfB = heightOfInstrument - result.meanReading[index];
  }
  CSurveyFileRecordLevelingReduced reduced;
  reduced.m_eBacksightOrForesight = IsStaffA(set) ? LevelSight::Backsight : LevelSight::Foresight;
  reduced.m_eShotType = LevelShotType::PegTest;
  reduced.m_Description = framework::LoadResourceString(kSetDescriptions[index]);
  reduced.m_ObservationList = ids;
  reduced.m_ComputedWorstResidual = result.deviation[index];
  reduced.m_VD = result.meanReading[index];
  reduced.m_ComputedHeightOfInstrument = heightOfInstrument;
  reduced.m_BSEL = 0;
  reduced.m_FSEL = elevationOfB;
  reduced.m_HD_BS = IsStaffA(set) ? result.meanDistance[index] : kUnset;
  reduced.m_HD_FS = IsStaffA(set) ? kUnset : result.meanDistance[index];
  // The reduced observation is stored after its readings, because it refers to them by id, and
  // before the note, which needs the id returned here.
  const CDbId reducedId = JobLevelRecords(job).StoreLevelingReduced(std::move(reduced));
  if (!reducedId) return false;
  // The reduced readings are stored; the note only sums them up.
  if (!note.isEmpty()) std::ignore = job.AddNote(NoteType::Program, note, reducedId);
  return true;
}

}  // namespace

LEV_PegTest_Set::LEV_PegTest_Set(QString name) : m_strName(std::move(name)) {
  m_dMeanReading.fill(kUnset);
  m_dMeanDistance.fill(kUnset);
  m_dDeviation.fill(kUnset);
}

bool LEV_PegTest_Set::AddReading(int set, LevelReading reading) {
  // Refusing null here matters later, since ComputeMeans and ComputeDeviation dereference each
  // reading without a test.
  if (!IsSetIndex(set) || !reading) return false;
  m_listReadings[static_cast<std::size_t>(set)].push_back(std::move(reading));
  return true;
}

// The sums are kept in locals and the members written after the loop, so an invalid method in the
// list leaves the earlier figures untouched.
bool LEV_PegTest_Set::ComputeMeans(int set) {
  if (!IsSetIndex(set)) return false;
  const auto index = static_cast<std::size_t>(set);
  double readings = 0;
  double distances = 0;
  int readingCount = 0;
  int distanceCount = 0;
  for (const LevelReading& reading : m_listReadings[index]) {
    if (!reading->HasValidMethod()) return false;
    readings += reading->Reading();
    ++readingCount;
    // Distances are averaged over the readings that have one: 20, none and 22 give 42 / 2 = 21,
    // where dividing by the three readings would give 14.
    if (reading->HasDistance()) {
      distances += reading->Distance();
      ++distanceCount;
    }
  }
  if (readingCount == 0) {
    m_nReadingCount[index] = m_nDistanceCount[index] = 0;
    return false;
  }
  m_nReadingCount[index] = readingCount;
  m_dMeanReading[index] = readings / readingCount;
  m_nDistanceCount[index] = distanceCount;
  m_dMeanDistance[index] = distanceCount > 0 ? distances / distanceCount : kUnset;
  return true;
}

// Works from the mean that ComputeMeans left, so after a reading is added both must run again, the
// mean first. Readings of 1.500, 1.502 and 1.507 with mean 1.503 deviate by -0.003, -0.001 and
// 0.004, so 0.004 is kept, with its sign.
bool LEV_PegTest_Set::ComputeDeviation(int set) {
  if (!IsSetIndex(set)) return false;
  const auto index = static_cast<std::size_t>(set);
  double worst = kUnset;
  for (const LevelReading& reading : m_listReadings[index]) {
    if (!reading->HasValidMethod()) return false;
    const double deviation = reading->Reading() - m_dMeanReading[index];
    if (!IsSet(worst) || std::abs(deviation) > std::abs(worst)) worst = deviation;
  }
  m_dDeviation[index] = worst;
  return true;
}

LevelReading MakePegReading(const LevelShotRecord& shot, int stadiaConstant) {
  auto reading = std::make_unique<LEV_Residual_Raw_Observation_Node>();
  reading->method = static_cast<std::uint32_t>(shot.method);
  switch (shot.method) {
    case LevelMethod::ThreeWire:
      *reading = LEV_Residual_Raw_Observation_Node::ThreeWire(shot.upper, shot.middle, shot.lower, stadiaConstant);
      break;
    case LevelMethod::SingleWire:
      *reading = LEV_Residual_Raw_Observation_Node::SingleWire(shot.middle);
      break;
    case LevelMethod::ElectronicLevel:
      *reading = LEV_Residual_Raw_Observation_Node::Electronic(shot.reading, shot.distance);
      break;
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating: {
      // The shot has faces for both sights, and which to take comes from LevelReadingPosition() at
      // the time of the call rather than from an argument, so the conversion has to happen while
      // that position still belongs to this shot.
      const LevelShotRecord::Faces& faces = LevelReadingPosition() >= 2 ? shot.foresight : shot.backsight;
      reading->Slot(2) = faces.face1Zenith;
      reading->Slot(3) = faces.face1SlopeDistance;
      reading->Slot(4) = faces.face2Zenith;
      reading->Slot(5) = faces.face2SlopeDistance;
      reading->Slot(6) = shot.reading;
      reading->Slot(7) = shot.distance;
      break;
    }
    default:
      break;
  }
  return reading;
}

PegTestResult::PegTestResult(const LEV_PegTest_Set& set)
    : meanReading(set.m_dMeanReading), meanDistance(set.m_dMeanDistance), deviation(set.m_dDeviation) {
  // Two readings lie equally far on either side of their mean, so their deviation does not show
  // which one is off. The value is unset in this copy alone; the set keeps its own.
  for (std::size_t index = 0; index < deviation.size(); ++index) {
    if (set.m_nReadingCount[index] < kReadingsForDeviation) deviation[index] = Unset();
  }
  collimationError = ComputePegCollimation(InStepOrder(meanReading), InStepOrder(meanDistance)).error;
}

PegCollimation ComputePegCollimation(const std::array<double, 4>& readings, const std::array<double, 4>& distances) {
  PegCollimation result;
  const auto set = [](double value) { return IsSet(value); };
  // All four distances are required, but a missing reading still leaves `sightDifference` filled,
  // which lets MakePegTestRecord check the stored distance when the error cannot be computed.
  if (!std::ranges::all_of(distances, set)) return result;
  const auto [dA1, dB1, dA2, dB2] = distances;
  // With sights of 20 and 20 m, then 5 and 35 m, this is 30 - 0 = 30. Sights that are equal at
  // both setups give 0, and the test below then returns before the division.
  result.sightDifference = (dB2 - dA2) - (dB1 - dA1);
  if (!std::ranges::all_of(readings, set) || std::abs(result.sightDifference) < kLeastSightDifference) return result;
  const auto [a1, b1, a2, b2] = readings;
  // Over that 30 m, readings of 1.500 and 1.400, then 1.450 and 1.353, give (-0.097 + 0.100) / 30
  // = 0.0001, or 0.1 mm per metre.
  result.error = ((b2 - a2) - (b1 - a1)) / result.sightDifference;
  return result;
}

namespace {

constexpr TextId kNoEntries{4515};
constexpr TextId kNoEntryToFill{4051};
constexpr TextId kNotAPegSet{4516};
constexpr std::array kDiffers{TextId{4517}, TextId{4518}, TextId{4519}, TextId{4520}};  // A1, B1, A2, B2
constexpr TextId kDistanceDiffers{4521};
constexpr TextId kErrorDiffers{4522};
constexpr double kReadingAgreement = 1e-5;
constexpr double kErrorAgreement = 1e-8;

// A single-wire set counts as filled by its reading alone; for other methods a distance without a
// reading is enough. Null is not filled, so this also serves as the test for an empty slot.
bool IsFilled(const LEV_LF_Reduced_Observation_Record_node* set) {
  return set && (IsSet(set->Reading()) || (set->method != LevelMethod::SingleWire && IsSet(set->Distance())));
}

double ReadingOf(const LEV_LF_Reduced_Observation_Record_node* set) {
  return set ? set->Reading() : kUnset;
}

double DistanceOf(const LEV_LF_Reduced_Observation_Record_node* set) {
  return set ? set->Distance() : kUnset;
}

}  // namespace

// Every failure returns before the entry or a set is changed, as both are written in the last
// statements.
bool MakePegTestRecord(LevelMessageLog& log, bool quiet, CLevelLoopObject& holder,
                       LEV_Records_Other_Than_LL_node* entry, const PegTestFigures& stored, QDateTime time,
                       QString description) {
  const LevelComplaints complaints(log, quiet, kPegTestSource);
  if (holder.Entries().empty()) {
    complaints.Error(framework::LoadResourceString(kNoEntries));
    return false;
  }
  if (!entry) {
    complaints.Error(framework::FormatResourceStringValue(kNoEntryToFill, holder.GetLoopName()));
    return false;
  }
  LEV_LP_Peg_Test_Record record;
  record.a1 = stored.a1;
  record.b1 = stored.b1;
  record.a2 = stored.a2;
  record.b2 = stored.b2;
  record.hd = stored.distance;
  record.er = stored.error;
  record.time = std::move(time);
  record.description = std::move(description);

  std::array<const LEV_LF_Reduced_Observation_Record_node*, 2> pegA{};
  std::array<const LEV_LF_Reduced_Observation_Record_node*, 2> pegB{};
  std::vector<LEV_LF_Reduced_Observation_Record_node*> taken;
  for (const auto& candidate : holder.Entries()) {
    if (!candidate) {
      complaints.Error(framework::LoadResourceString(kNoEntries));
      return false;
    }
    if (candidate->kind != LevelEntryKind::PegTestSet) continue;
    auto* set = const_cast<LEV_Records_Other_Than_LL_node&>(*candidate).As<LEV_LF_Reduced_Observation_Record_node>();
    if (!set) return false;
    if (!set->loopName.isEmpty()) {
      complaints.Error(framework::LoadResourceString(kNotAPegSet));
      return false;
    }
    // Sets already claimed by another test stay with it, so in a holder with several tests this
    // entry takes just the sets still free.
    if (set->pegTest) continue;
    const bool onA = set->pointName.compare("A", Qt::CaseInsensitive) == 0;
    if (!onA && set->pointName.compare("B", Qt::CaseInsensitive) != 0) {
      complaints.Error(framework::LoadResourceString(kNotAPegSet));
      return false;
    }
    taken.push_back(set);
    if (set->method < LevelMethod::ThreeWire || set->method > LevelMethod::TrigonometricAlternating) continue;
    // A slot counts as free until a filled set sits in it, so an A set without figures is replaced
    // by the next A set, which then stands for setup 1.
    auto& onPeg = onA ? pegA : pegB;
    // The first set on a peg is that of setup 1, the second that of setup 2; later ones are kept but not used.
    if (!IsFilled(onPeg[0])) {
      onPeg[0] = set;
    } else if (!IsFilled(onPeg[1])) {
      onPeg[1] = set;
    }
  }
  for (auto set = taken.rbegin(); set != taken.rend(); ++set) record.sets.push_back(*set);

  const std::array<double, 4> readings{ReadingOf(pegA[0]), ReadingOf(pegB[0]), ReadingOf(pegA[1]), ReadingOf(pegB[1])};
  const std::array<double, 4> storedReadings{stored.a1, stored.b1, stored.a2, stored.b2};
  const std::array<double, 4> distances{DistanceOf(pegA[0]), DistanceOf(pegB[0]), DistanceOf(pegA[1]),
                                        DistanceOf(pegB[1])};
  // These warnings go straight to the log, not through `complaints`, and do not stop the rebuild:
  // the stored figures are kept even where the sets disagree.
  const auto warn = [&](TextId text, const QString& recomputed, const QString& kept) {
    log.PushLevelMessage(kPegTestSource, framework::FormatResourceStringValue(text, recomputed, kept),
                         framework::MessageStyle::Warning, LevelSeverity::Warning);
  };
  for (std::size_t index = 0; index < readings.size(); ++index) {
    // The negated "less than" also warns when the difference is NaN, which "greater or equal"
    // would let pass. A reading of 1.50000 against a stored 1.50002 differs by 0.00002 and warns.
    if (IsSet(readings[index]) && !(std::abs(readings[index] - storedReadings[index]) < kReadingAgreement)) {
      warn(kDiffers[index], FormatElevation(readings[index]), FormatElevation(storedReadings[index]));
    }
  }
  const PegCollimation collimation = ComputePegCollimation(readings, distances);
  if (IsSet(collimation.sightDifference) &&
      !(std::abs(collimation.sightDifference - stored.distance) < kReadingAgreement)) {
    warn(kDistanceDiffers, FormatDistanceValue(collimation.sightDifference), FormatDistanceValue(stored.distance));
  }
  if (IsSet(collimation.error) && !(std::abs(collimation.error - stored.error) < kErrorAgreement)) {
    warn(kErrorDiffers, FormatNumber(collimation.error, 6), FormatNumber(stored.error, 6));
  }
  // The record must be in the entry before the sets point to it, since their pointers have to
  // reach the entry's copy; the local one ends with this function.
  entry->payload = std::move(record);
  auto* kept = entry->As<LEV_LP_Peg_Test_Record>();
  for (LEV_LF_Reduced_Observation_Record_node* set : kept->sets) set->pegTest = kept;
  return true;
}

bool StorePegTest(CCorvaneDoc& job, const LEV_PegTest_Set& set, const PegTestResult& result) {
  if (std::ranges::any_of(set.m_listReadings, [](const auto& list) { return list.empty(); })) return false;
  double heightOfInstrument = kUnset;
  for (const PegSet step : kPegSetsInOrder) {
    if (!StoreSet(job, set, result, step, heightOfInstrument)) return false;
  }
  CSurveyFileRecordLeveling_LP_LevelPegTest record;
  record.m_A1 = result.meanReading[At(PegSet::A1)];
  record.m_B1 = result.meanReading[At(PegSet::B1)];
  record.m_A2 = result.meanReading[At(PegSet::A2)];
  record.m_B2 = result.meanReading[At(PegSet::B2)];
  // The stored distance is the change in the difference of sights that the error is taken over, so that ER = e / HD.
  record.m_HD =
      ComputePegCollimation(InStepOrder(result.meanReading), InStepOrder(result.meanDistance)).sightDifference;
  // The error is unset when the difference of sights did not change between the setups, and the
  // record is written all the same.
  record.m_ER = result.collimationError;
  return static_cast<bool>(JobLevelRecords(job).StoreLevelPegTest(record));
}

}  // namespace corvane
