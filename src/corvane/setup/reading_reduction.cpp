/*
 * Reduces level readings in stages: raw readings are averaged into a set, and the set becomes a
 * record with a height. MakeReadingSet appends its set to the loop, and MakeShotRecord works on
 * the loop's newest entry, so the shot record has to be made before anything else is appended. The
 * stadia factor, height of instrument and elevation belong to the caller and are carried from call
 * to call through reference arguments. Failures return null or an empty optional, in some cases
 * without a complaint.
 */
#include "corvane/setup/reading_reduction.h"

#include <cmath>

#include "corvane/setup/trig_reading.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kBadSight{4509};
constexpr TextId kBadMethod{4510};
constexpr TextId kBadShotType{4512};
constexpr TextId kLoopIsEmpty{4537};
constexpr TextId kStadiaFactorDiffers{4540};
constexpr TextId kUnknownMethod{4541};
constexpr TextId kMixedMethods{4542};
constexpr TextId kNoReadings{4543};

constexpr double kStadiaFactorTolerance = 1e-7;

/// Sums of one set's readings by their method.
struct SetSums {
  std::array<double, 4> wires{};  // upper, middle, lower, stadia factor
  double reading = 0;
  // Stays zero for single-wire readings, which bring no distance.
  double distance = 0;
  int count = 0;
};

bool IsTrigonometric(LevelMethod method) {
  return method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
}

/// Adds one reading to the sums of its method; false when it cannot be reduced.
bool AddReading(const LEV_LB_Raw_Observation& raw, SetSums& sums, double& stadiaFactor,
                const LevelComplaints& complaints, const LevelTargetLookup& targets) {
  const auto& v = raw.values;
  switch (raw.method) {
    case LevelMethod::ThreeWire:
      for (int i = 0; i < 4; ++i) sums.wires[i] += v[i];
      // The wire interval times the reading's own factor: wires at 1.600 and 1.400 with a factor
      // of 100 give 20. Summing per reading keeps this right when factors differ.
      sums.distance += (v[0] - v[2]) * v[3];
      // The first factor met becomes the one to compare with. A different one only warns; the
      // reading still counts.
      if (!IsSet(stadiaFactor)) {
        stadiaFactor = v[3];
      } else if (std::abs(v[3] - stadiaFactor) > kStadiaFactorTolerance) {
        complaints.Warning(framework::FormatResourceStringValue(kStadiaFactorDiffers, v[3], stadiaFactor));
      }
      break;
    case LevelMethod::SingleWire:
      sums.reading += v[0];
      break;
    case LevelMethod::ElectronicLevel:
      sums.reading += v[0];
      sums.distance += v[1];
      break;
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating: {
      // Slots 1 to 4 are the ones MakeRawReading fills for this method. Without a lookup, a null
      // target is passed on.
      const auto mean = LevelFaceMean(v[1], v[2], v[3], v[4]);
      const auto reduced =
          mean ? ReduceLevelTrigObservation(targets ? targets(raw.target) : nullptr, mean->zenith, mean->slopeDistance)
               : std::nullopt;
      if (!reduced) return false;
      sums.reading += reduced->reading;
      sums.distance += reduced->horizontalDistance;
      break;
    }
    default:
      return false;
  }
  ++sums.count;
  return true;
}

void StoreMeans(const SetSums& sums, LEV_LF_Reduced_Observation_Record_node& set) {
  // At least one here, because MakeReadingSet returns earlier when it has taken no reading.
  const double n = sums.count;
  switch (set.method) {
    case LevelMethod::ThreeWire:
      for (int i = 0; i < 4; ++i) set.values[i] = sums.wires[i] / n;
      // The set's reading is the mean of the three averaged wires: 1.600, 1.500 and 1.390 give
      // 1.49667.
      set.values[4] = (set.values[0] + set.values[1] + set.values[2]) / 3;
      set.values[5] = sums.distance / n;
      break;
    case LevelMethod::SingleWire:
      set.values[0] = set.values[1] = sums.reading / n;
      break;
    case LevelMethod::ElectronicLevel:
      set.values[0] = sums.reading / n;
      set.values[1] = sums.distance / n;
      break;
    default:
      // Only the trigonometric methods get here, since AddReading refuses unknown ones. Slots 0
      // and 1 are left as they were.
      set.values[2] = sums.reading / n;
      set.values[3] = sums.distance / n;
      break;
  }
}

}  // namespace

// Takes a plain integer so that a value can be checked before it is cast to the enumeration.
bool CheckBacksightOrForesight(const LevelComplaints& complaints, int value) {
  if (value == 0 || value == 1) return true;
  complaints.Error(framework::FormatResourceStringValue(kBadSight, value));
  return false;
}

bool CheckReadingMethod(const LevelComplaints& complaints, int value) {
  if (value >= 0 && value <= 4) return true;
  complaints.Error(framework::FormatResourceStringValue(kBadMethod, value));
  return false;
}

bool CheckShotType(const LevelComplaints& complaints, int value) {
  if (value >= 0 && value <= 5) return true;
  complaints.Error(framework::FormatResourceStringValue(kBadShotType, value));
  return false;
}

std::optional<LEV_LB_Raw_Observation> MakeRawReading(const LevelComplaints& complaints, const QString& loopName,
                                                     int sight, int method, const LevelReadingValues& values,
                                                     const CDbId& target) {
  if (!CheckBacksightOrForesight(complaints, sight) || !CheckReadingMethod(complaints, method)) return std::nullopt;
  LEV_LB_Raw_Observation reading;
  reading.loopName = loopName;
  reading.sight = static_cast<LevelSight>(sight);
  reading.method = static_cast<LevelMethod>(method);
  // The input has places for all methods side by side: 0 to 3 for the wires and the factor, 1 also
  // for the single reading, 4 and 5 for the electronic level, 6 to 9 for the trigonometric values.
  // Only those of the chosen method are copied, packed into the slots that AddReading expects.
  auto& v = reading.values;
  switch (reading.method) {
    case LevelMethod::ThreeWire:
      std::copy_n(values.begin(), 4, v.begin());
      break;
    case LevelMethod::SingleWire:
      v[0] = values[1];
      break;
    case LevelMethod::ElectronicLevel:
      v[0] = values[4];
      v[1] = values[5];
      break;
    default:
      reading.target = target;
      // Stored from slot 1 on; slot 0 is not written.
      std::copy_n(values.begin() + 6, 4, v.begin() + 1);
      break;
  }
  return reading;
}

// Averages the loop's readings of one sight that belong to no set yet, and appends the result.
// Until the append, only local variables change, so a failed call leaves the loop and the caller's
// stadia factor as they were.
LEV_Records_Other_Than_LL_node* MakeReadingSet(const LevelComplaints& complaints, CLevelLoopObject& loop,
                                               const CDbId& recordId, LevelSight sight, const QString& pointName,
                                               LevelShotType shotType, const QString& description, double& stadiaFactor,
                                               const LevelTargetLookup& targets) {
  if (loop.Entries().empty()) {
    complaints.Error(framework::LoadResourceString(kLoopIsEmpty));
    return nullptr;
  }
  if (!CheckBacksightOrForesight(complaints, static_cast<int>(sight)) ||
      !CheckShotType(complaints, static_cast<int>(shotType))) {
    return nullptr;
  }
  LEV_LF_Reduced_Observation_Record_node set;
  set.loopName = loop.GetLoopName();
  set.sight = sight;
  set.pointName = pointName;
  set.shotType = shotType;
  set.turningPoint = shotType == LevelShotType::TurningPoint;
  set.description = description;

  const bool pegTest = shotType == LevelShotType::PegTest;
  // Peg-test readings have their own kind, so they never enter the mean of an ordinary set.
  const LevelEntryKind wanted = pegTest ? LevelEntryKind::PegTestReading : LevelEntryKind::RawReading;
  std::vector<LEV_LB_Raw_Observation*> taken;
  SetSums sums;
  double runFactor = stadiaFactor;
  for (const auto& entry : loop.Entries()) {
    if (entry->kind != wanted) continue;
    auto* raw = entry->As<LEV_LB_Raw_Observation>();
    if (!raw) return nullptr;
    // Readings that are already averaged are passed over: with three backsights of which two are
    // in a set, only the third is taken.
    if (raw->sight != sight || raw->averagedInto) continue;
    if (taken.empty()) {
      // The first reading taken fixes the method; one set cannot mix methods, as the value slots
      // differ between them.
      set.method = raw->method;
    } else if (raw->method != set.method) {
      complaints.Error(framework::FormatResourceStringValue(kMixedMethods, pointName));
      return nullptr;
    }
    if (!AddReading(*raw, sums, runFactor, complaints, targets)) {
      // A trigonometric reading fails because it could not be reduced, not because its method is
      // unknown, so that message is held back.
      if (!IsTrigonometric(raw->method)) complaints.Error(framework::LoadResourceString(kUnknownMethod));
      return nullptr;
    }
    taken.push_back(raw);
  }
  if (taken.empty()) {
    complaints.Error(framework::FormatResourceStringValue(kNoReadings, pointName));
    return nullptr;
  }
  StoreMeans(sums, set);
  // Newest reading first, the reverse of the loop's order.
  set.readings.assign(taken.rbegin(), taken.rend());

  const LevelEntryKind kind = pegTest                          ? LevelEntryKind::PegTestSet
                              : sight == LevelSight::Backsight ? LevelEntryKind::BacksightSet
                                                               : LevelEntryKind::ForesightSet;
  LEV_Records_Other_Than_LL_node& entry = loop.AppendEntry({kind, recordId, std::move(set)});
  const auto* stored = entry.As<LEV_LF_Reduced_Observation_Record_node>();
  // The link must point to the set held by the loop, not to the local one, which has been moved
  // from and ends with this call. It also keeps the next call from averaging these readings again.
  for (LEV_LB_Raw_Observation* raw : taken) raw->averagedInto = stored;
  stadiaFactor = runFactor;
  return &entry;
}

// Carries the height through the run. From an elevation of 100.000, a backsight of 1.500 puts the
// instrument at 101.500; a foresight of 0.800 then gives 100.700, from which the next backsight
// starts.
LEV_Records_Other_Than_LL_node* MakeShotRecord(const LevelComplaints& complaints, CLevelLoopObject& loop,
                                               const CDbId& recordId, double& heightOfInstrument, double& elevation) {
  if (loop.Entries().empty()) {
    complaints.Error(framework::LoadResourceString(kLoopIsEmpty));
    return nullptr;
  }
  const LEV_Records_Other_Than_LL_node& newest = *loop.Entries().back();
  const auto* set = newest.As<LEV_LF_Reduced_Observation_Record_node>();
  if (!newest.IsSet() || !set) return nullptr;
  if (!CheckBacksightOrForesight(complaints, static_cast<int>(set->sight)) ||
      !CheckShotType(complaints, static_cast<int>(set->shotType)) ||
      !CheckReadingMethod(complaints, static_cast<int>(set->method))) {
    return nullptr;
  }

  LEV_Shot_Record shot;
  shot.recordId = recordId;
  shot.pointName = set->pointName;
  shot.description = set->description;
  shot.reading = set->Reading();
  shot.distance = set->Distance();
  shot.source = &newest;

  LevelEntryKind kind{};
  switch (set->shotType) {
    case LevelShotType::TurningPoint:
    case LevelShotType::BenchMark:
    case LevelShotType::ControlBenchMark:
      if (newest.kind == LevelEntryKind::BacksightSet) {
        // With no elevation carried in, the run starts from that of the open loop; without an open
        // loop there is nothing to start from.
        if (!IsSet(elevation)) {
          if (!loop.m_open) return nullptr;
          elevation = loop.m_open->elevation;
        }
        heightOfInstrument = elevation + shot.reading;
        // A backsight record stores the height of instrument, while the other kinds store the
        // height of the point.
        shot.height = heightOfInstrument;
        kind = LevelEntryKind::Backsight;
      } else {
        // A foresight needs the height of instrument from an earlier backsight.
        if (!IsSet(heightOfInstrument)) return nullptr;
        elevation = heightOfInstrument - shot.reading;
        shot.height = elevation;
        kind = LevelEntryKind::Foresight;
      }
      break;
    case LevelShotType::SideShot:
    case LevelShotType::Stakeout:
      if (!IsSet(heightOfInstrument)) return nullptr;
      // The carried elevation is left alone, so the run goes on from the last turning point or
      // benchmark. At an instrument height of 101.500, a reading of 2.000 gives 99.500 for this
      // point only.
      shot.height = heightOfInstrument - shot.reading;
      kind = set->shotType == LevelShotType::SideShot ? LevelEntryKind::SideShot : LevelEntryKind::Stakeout;
      break;
    // Other shot types, peg tests among them, get no height record.
    default:
      return nullptr;
  }
  return &loop.AppendEntry({kind, recordId, std::move(shot)});
}

}  // namespace corvane
