/*
 * Reduces the staff readings of a two-setup peg test to means, worst deviations and a collimation
 * error, and writes them to the job. `MakePegReading` turns a shot into a reading, and
 * `AddReading` files it under one of four sets. `ComputeMeans` has to run for a set before
 * `ComputeDeviation`, which subtracts the stored mean. `PegTestResult` then copies those figures
 * and works out the error. `StorePegTest` takes the single readings from the set object and the
 * figures from the result, so both must describe the same state of the test.
 */
#include "corvane/levelling/peg_test.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

// Indexed by the value of `PegSet`, as is `kSetNotes`, so the entries follow the enumerators and
// not the text numbers; sorting them would give sets each other's texts.
constexpr std::array kSetDescriptions{TextId{4466}, TextId{4468}, TextId{4467}, TextId{4469}};
constexpr std::array kSetNotes{TextId{4697}, TextId{4699}, TextId{4698}, TextId{4700}};
/// A set's deviation means something from three readings on.
constexpr int kReadingsForDeviation = 3;

// The compute methods take a plain int, which is tested here before the cast to `std::size_t`; a
// negative one would otherwise turn into a huge array index.
bool IsSetIndex(int set) {
  return set >= 0 && set < 4;
}

std::size_t At(PegSet set) {
  return static_cast<std::size_t>(set);
}

double Unset() {
  return kUnset;
}

/// The deviation as the result screen shows it, with a point for the decimal separator, for the note.
QString NoteValue(double deviation) {
  // With a comma as the locale's separator, "0,002" becomes "0.002"; a text without the separator
  // is left as it is.
  QString text = FormatElevation(deviation);
  const QChar separator = QLocale().decimalPoint().front();
  if (separator != '.') {
    if (const qsizetype at = text.indexOf(separator); at >= 0) text[at] = '.';
  }
  return text;
}

// Copies the slots that belong to the method into a job record. The trigonometric slots 2 to 5 are
// the two faces as `MakePegReading` lays them out, so the two functions have to change together.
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
  // Only a trigonometric reading is stored with the current target; the other methods pass null.
  const CSmartTarget* target = reading.IsTrigonometric() ? job.GetCurrentSetup().GetCurrentTarget() : nullptr;
  return job.StoreLevelingObservation(record, target, false);
}

// Writes one set: first its readings, then the reduced record that refers to them by id, then the
// note, which needs the id of the reduced record. `heightOfInstrument` carries data between calls:
// a staff A set fills it and the staff B set of the same setup reads it.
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
    // With a mean of 1.500 on staff A and 1.800 on staff B, the elevation of B is 1.500 - 1.800 =
    // -0.300.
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
  // The mean sight length goes to the side this set was read on, and the other side stays unset.
  reduced.m_HD_BS = IsStaffA(set) ? result.meanDistance[index] : kUnset;
  reduced.m_HD_FS = IsStaffA(set) ? kUnset : result.meanDistance[index];
  const CDbId reducedId = job.StoreLevelingReduced(std::move(reduced));
  if (!reducedId) return false;
  if (!note.isEmpty()) job.AddNote(NoteType::Program, note, reducedId);
  return true;
}

}  // namespace

// Everything starts as unset and not as 0, since 0 would pass for a measured value when
// `PegTestResult` tests whether all means are there.
LEV_PegTest_Set::LEV_PegTest_Set(QString name) : m_strName(std::move(name)) {
  m_dMeanReading.fill(kUnset);
  m_dMeanDistance.fill(kUnset);
  m_dDeviation.fill(kUnset);
}

// Null readings are turned away here because `ComputeMeans` and `ComputeDeviation` dereference
// each entry without a test.
bool LEV_PegTest_Set::AddReading(int set, LevelReading reading) {
  if (!IsSetIndex(set) || !reading) return false;
  m_listReadings[static_cast<std::size_t>(set)].push_back(std::move(reading));
  return true;
}

// Sums first and stores afterwards, so a reading with an invalid method ends the call with the
// earlier figures untouched. An empty set returns false with its counts at 0, which makes
// `PegTestResult` leave its deviation unset.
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
  // Divided by the number of distances, not of readings: with 20 m, 22 m and one reading without a
  // distance the mean is 21 m, not 14 m.
  m_dMeanDistance[index] = distanceCount > 0 ? distances / distanceCount : kUnset;
  return true;
}

// Keeps the deviation of the largest size with its sign. Readings 1.500, 1.502 and 1.507 have the
// mean 1.503 and deviate by -0.003, -0.001 and +0.004, so +0.004 is stored. Of two equal sizes the
// first one stays.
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
  // Matters for the trigonometric methods and for unlisted ones; in the other cases the assignment
  // below replaces the whole node.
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
      // The reading position decides which sight's faces are taken: foresight from 2 on, backsight
      // below that.
      const LevelShotRecord::Faces& faces = LevelReadingPosition() >= 2 ? shot.foresight : shot.backsight;
      reading->Slot(2) = faces.face1Zenith;
      reading->Slot(3) = faces.face1SlopeDistance;
      reading->Slot(4) = faces.face2Zenith;
      reading->Slot(5) = faces.face2SlopeDistance;
      // The reduced reading and distance travel in the node beside the raw faces; `StoreReading`
      // hands only the faces to the job.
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
  // The means remain usable with one or two readings; only the deviation is dropped.
  for (std::size_t index = 0; index < deviation.size(); ++index) {
    if (set.m_nReadingCount[index] < kReadingsForDeviation) deviation[index] = Unset();
  }
  const auto a1 = At(PegSet::A1);
  const auto b1 = At(PegSet::B1);
  const auto a2 = At(PegSet::A2);
  const auto b2 = At(PegSet::B2);
  const bool readings = std::ranges::all_of(meanReading, [](double value) { return IsSet(value); });
  const bool distances = std::ranges::all_of(meanDistance, [](double value) { return IsSet(value); });
  // The error needs all four sets with both a reading and a distance, so a partly measured test
  // ends here with its means and deviations only.
  if (!readings || !distances) return;
  // The difference of heights from the two setups is the collimation error over the difference of sight lengths;
  // with equal sights at setup 1 that is half the sum of all four sight lengths.
  const double error = (meanReading[b2] - meanReading[a2]) - (meanReading[b1] - meanReading[a1]);
  const double distance = ((meanDistance[a1] + meanDistance[b1]) + (meanDistance[a2] + meanDistance[b2])) * 0.5;
  // Guards the division when all sight lengths are 0.
  if (distance > 0) collimationError = error / distance;
}

bool StorePegTest(CCorvaneDoc& job, const LEV_PegTest_Set& set, const PegTestResult& result) {
  // Tested before the first write, so a test with an empty set puts nothing in the job.
  if (std::ranges::any_of(set.m_listReadings, [](const auto& list) { return list.empty(); })) return false;
  // Lives across the loop so that each staff B set finds the height left by its staff A set;
  // `kPegSetsInOrder` therefore has to name A before B within a setup.
  double heightOfInstrument = kUnset;
  for (const PegSet step : kPegSetsInOrder) {
    if (!StoreSet(job, set, result, step, heightOfInstrument)) return false;
  }
  CSurveyFileRecordLeveling_LP_LevelPegTest record;
  record.m_A1 = result.meanReading[At(PegSet::A1)];
  record.m_B1 = result.meanReading[At(PegSet::B1)];
  record.m_A2 = result.meanReading[At(PegSet::A2)];
  record.m_B2 = result.meanReading[At(PegSet::B2)];
  const auto distance = [&](PegSet step) { return result.meanDistance[At(step)]; };
  const bool distances = std::ranges::all_of(result.meanDistance, [](double value) { return IsSet(value); });
  record.m_HD =
      distances ? (((distance(PegSet::A1) + distance(PegSet::B1)) + distance(PegSet::B2)) + distance(PegSet::A2)) * 0.5
                : kUnset;
  // Taken from the result and not worked out again, so the job holds the very figure the caller
  // has.
  record.m_ER = result.collimationError;
  return static_cast<bool>(job.StoreLevelPegTest(record));
}

}  // namespace corvane
