/*
 * Keeps the sets of an angle-set run and works out means, face differences and set differences
 * from their pointings. ReducePointing takes one pointing at a time: it pairs the reading with the
 * other face, compares the result with the earlier sets and puts excesses to the surveyor. The
 * last entry of a target's list is the set in work, so the helpers for earlier sets leave it out.
 * A point's set ends in CompleteSetsWithBacksightFace2, which copies the closing backsight
 * pointing into it, and the next set's reduction reads that copy.
 */
#include "corvane/routines/sets/radial_sideshots.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/capabilities.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kHorizontalFace1Difference{4996};
constexpr TextId kHorizontalSetDifference{4997};
constexpr TextId kHorizontalFace2Difference{4998};
constexpr TextId kZenithFace1Difference{4999};
constexpr TextId kZenithSetDifference{5000};
constexpr TextId kZenithFace2Difference{5001};
constexpr TextId kDistanceFace1Difference{5002};
constexpr TextId kDistanceSetDifference{5003};
constexpr TextId kDistanceFace2Difference{5004};
constexpr TextId kFacesDisagree{2099};
constexpr TextId kToleranceExceeded{2786};
constexpr TextId kAcceptOrRepeat{2514};

constexpr TextId kOtherTargetHeight{5978};
constexpr TextId kOtherPrismConstant{5979};
constexpr TextId kOtherTargetOffset{5980};
constexpr TextId kOtherVerticalOffsetUse{5981};
constexpr TextId kOtherTargetId{5983};
constexpr TextId kOtherPrismType{5984};
constexpr TextId kOtherTargetType{5985};
constexpr TextId kOtherRemoteTarget{5986};
constexpr TextId kOtherTargetIdUse{5987};
constexpr TextId kOtherAlwaysUseId{5988};

constexpr double kOneArcMinute = 60 * kOneArcSecond;
// FindDuplicateShot needs a slope distance closer than this and both angles closer than
// kOneArcMinute.
constexpr double kDuplicateDistance = 0.05;
// Target heights, prism constants and offsets closer than this count as equal, so rounding in a
// double is not reported as a changed target.
constexpr double kTargetValueTolerance = 0.0001;
constexpr int kHeightDecimals = 3;

/// A mean of directions, taken across the zero direction.
class CircularMean {
 public:
  // Every value weighs the same, as the old mean counts m_count times. Aligning first lets 359°
  // and 1° average to 0° instead of 180°; a third value of 3° then gives (2 × 0 + 3) / 3 = 1°.
  void Add(double value) {
    if (m_count == 0) {
      m_mean = value;
    } else {
      AlignAnglePair(m_mean, value);
      m_mean = mod2PI((m_count * m_mean + value) / (m_count + 1));
    }
    ++m_count;
  }
  // Without values the result is unset, since 0 is a valid direction.
  [[nodiscard]] double Get() const { return m_count == 0 ? kUnset : m_mean; }

 private:
  double m_mean = 0;
  int m_count = 0;
};

// For zeniths and distances, which are averaged as they stand, with no step across a full turn.
class PlainMean {
 public:
  void Add(double value) {
    m_sum += value;
    ++m_count;
  }
  [[nodiscard]] double Get() const { return m_count == 0 ? kUnset : m_sum / m_count; }

 private:
  double m_sum = 0;
  int m_count = 0;
};

// The difference has no sign, so it does not tell which reading was the larger.
struct FacePair {
  double mean;
  double difference;
};

/// The mean and difference of two directions, across the zero direction.
FacePair PairOfDirections(double first, double second) {
  // The parameters are copies, so aligning them leaves the caller's readings alone. Readings of
  // 359.999° and 0.003° give a mean of 0.001° and a difference of 0.004°.
  AlignAnglePair(first, second);
  return {mod2PI((first + second) / 2), std::abs(first - second)};
}

double AngleDifference(double first, double second) {
  AlignAnglePair(first, second);
  return std::abs(first - second);
}

// A half turn works both ways, so the same call also gives the face-2 reading that belongs to a
// face-1 reading: 192° becomes 12°, and 12° becomes 192°.
double FaceTwoCircleAsFaceOne(double circle) {
  return mod2PI(circle + kPi);
}

// This too is its own inverse: 271.002° on face 2 gives 88.998°, and 89° on face 1 gives the 271°
// expected on face 2.
double FaceTwoZenithAsFaceOne(double zenith) {
  return mod2PI(kTwoPi - zenith);
}

// Gives the raw readings, not the reduced ones, because ReducePointing sets them against raw
// readings of the set in work.
double RawValue(const CShotData& shot, RepetitionFlag component) {
  switch (component) {
    case RepetitionFlag::HorizontalAngles:
      return shot.m_horizontalAngle;
    case RepetitionFlag::ZenithAngles:
      return shot.m_zenithAngle;
    case RepetitionFlag::Distances:
      return shot.m_slopeDistance;
  }
  return kUnset;
}

bool IsBacksight(PointingKind kind) {
  return kind == PointingKind::BacksightFace1 || kind == PointingKind::BacksightFace2;
}

bool IsFace1(PointingKind kind) {
  return kind == PointingKind::BacksightFace1 || kind == PointingKind::SideshotFace1;
}

const CShotData& Face1Of(const CRadialSideshotSet& set, PointingKind kind) {
  return IsBacksight(kind) ? set.m_backsightFace1 : set.m_foresightFace1;
}

const CShotData& Face2Of(const CRadialSideshotSet& set, PointingKind kind) {
  return IsBacksight(kind) ? set.m_backsightFace2 : set.m_foresightFace2;
}

PreviousPointing Face2Pointing(PointingKind kind) {
  return IsBacksight(kind) ? PreviousPointing::BacksightFace2 : PreviousPointing::SideshotFace2;
}

/// Collects one line for each difference beyond its tolerance. Less than a second or a millimetre never counts.
class ExcessReport {
 public:
  // A difference equal to the tolerance passes: with 5 seconds allowed, 5 adds no line and 6 does.
  // With a tolerance of 0, half a second still adds none.
  void CheckAngle(TextId label, double difference, double tolerance) {
    if (difference >= kOneArcSecond && tolerance < difference)
      m_lines += LoadResourceString(label) + u' ' + FormatAngleDefault(difference) + u'\n';
  }
  void CheckDistance(TextId label, double difference, double tolerance) {
    if (difference >= kLengthTolerance && tolerance < difference)
      m_lines += LoadResourceString(label) + u' ' + FormatOffsetDistance(difference, kWithUnit) + u'\n';
  }
  // With nothing to report or no prompt to call, the pointing is accepted without a sound.
  // Otherwise the prompt's verdict goes back unchanged.
  [[nodiscard]] RepSetVerdict Ask(const RepSetPrompt& prompt) const {
    if (m_lines.isEmpty() || !prompt) return RepSetVerdict::Accept;
    PlayFeedbackSound(FeedbackSound::Error);
    return prompt(LoadResourceString(kFacesDisagree) + m_lines + LoadResourceString(kToleranceExceeded) +
                  LoadResourceString(kAcceptOrRepeat));
  }

 private:
  QString m_lines;
};

/// Some instruments give a zenith that needs no comparison of faces or sets.
bool IsZenithCompared() {
  return iGetCaps(iGetInstrument(), InstCaps::ZenithNotCompared) == 0;
}

/// The first property in which two targets of one name differ, as the message that says so.
QString DescribeTargetDifference(const CSmartTarget& stored, const CSmartTarget& current) {
  // The first test that fails ends the search, so a target that differs in both height and prism
  // constant is reported for its height alone. Where a message shows a value, it is the stored
  // one.
  const QString& name = stored.m_strName;
  const auto differs = [](double a, double b) { return std::abs(a - b) > kTargetValueTolerance; };
  if (differs(stored.m_dHeight, current.m_dHeight))
    return FormatResourceStringValue(kOtherTargetHeight, name, QString::number(stored.m_dHeight, 'f', kHeightDecimals));
  if (differs(stored.m_dPrismConstant, current.m_dPrismConstant))
    return FormatResourceStringValue(kOtherPrismConstant, name, QString::number(stored.m_dPrismConstant));
  if (differs(stored.m_dVerticalOffset, current.m_dVerticalOffset))
    return FormatResourceStringValue(kOtherTargetOffset, name,
                                     FormatVerticalDistance(stored.m_dVerticalOffset, kWithUnit));
  if (stored.m_bUseVerticalOffset != current.m_bUseVerticalOffset)
    return FormatResourceStringValue(kOtherVerticalOffsetUse, name);
  if (stored.m_nTargetId != current.m_nTargetId)
    return FormatResourceStringValue(kOtherTargetId, name, stored.m_nTargetId);
  if (stored.m_nPrismType != current.m_nPrismType) return FormatResourceStringValue(kOtherPrismType, name);
  if (stored.m_nType != current.m_nType) return FormatResourceStringValue(kOtherTargetType, name);
  if (stored.m_bRemoteTarget != current.m_bRemoteTarget) return FormatResourceStringValue(kOtherRemoteTarget, name);
  if (stored.m_bUseTargetId != current.m_bUseTargetId) return FormatResourceStringValue(kOtherTargetIdUse, name);
  if (stored.m_bAlwaysUseId != current.m_bAlwaysUseId) return FormatResourceStringValue(kOtherAlwaysUseId, name);
  return {};
}

}  // namespace

CRadialSideshotSet::CRadialSideshotSet(int pointIndex) : CRepSet(/*orderType=*/0), m_pointIndex(pointIndex) {}

// A circle reading without its reduction counts as missing, and one face alone is not enough.
bool CRadialSideshotSet::HasBothCircles(bool backsight) const {
  const auto holds = [](const CShotData& shot) {
    return IsSet(shot.m_horizontalAngle) && IsSet(shot.m_reducedHorizontalAngle);
  };
  return backsight ? holds(m_backsightFace1) && holds(m_backsightFace2)
                   : holds(m_foresightFace1) && holds(m_foresightFace2);
}

// The record id comes from CompleteSetsWithBacksightFace2, so a set that has not been stored yet
// stays out of the point's mean.
CRepSetList CRadialSideshotSetList::GetStoredSets() const {
  CRepSetList stored;
  for (const CRadialSideshotSet& set : m_sets)
    if (!set.m_excluded && set.m_setRecordId) stored.push_back(set);
  return stored;
}

// Reads the parameter and not m_job, because m_reverseFace2Order is declared before m_job and is
// therefore initialised first.
CRadialSideshots::CRadialSideshots(const JobHandle& job)
    : m_reverseFace2Order(job.Settings().m_repetition.rssMode), m_job(job) {
  ++s_openRuns;
}

// Copying is deleted, so each count in the constructor is matched here exactly once. A count left
// over would keep IsAnyRunOpen true.
CRadialSideshots::~CRadialSideshots() {
  --s_openRuns;
}

// Writes the means and face differences into `set`, but neither stores it nor changes its status.
// A face-1 pointing has no partner in its own set yet, so it is paired with the face-2 pointing of
// the set before; a face-2 pointing is paired with the face 1 of its own set. Where no earlier
// value exists, the pointing's own value stands in, which makes the difference 0.
RepSetVerdict CRadialSideshots::ReducePointing(PointingKind kind, CRadialSideshotSet& set,
                                               const CRadialSideshotSetList& setList, const RepSetPrompt& prompt) {
  const RepetitionSettings& limits = GetSettings().m_repetition;
  const bool face1 = IsFace1(kind);
  const CShotData& first = Face1Of(set, kind);
  const CShotData& second = Face2Of(set, kind);
  // Cleared first, so that a component this pointing does not measure stays unset instead of
  // showing the figures of the pointing before.
  m_lastDifferences = {};
  ExcessReport report;

  if (set.Measures(RepetitionFlag::HorizontalAngles)) {
    double x = first.m_horizontalAngle;
    double y = 0;
    double setDifference = 0;
    if (IsBacksight(kind)) {
      if (face1) {
        // Against the face-2 pointing of the set before, or against itself in the first set.
        double previous =
            GetPreviousSetValue(PreviousPointing::BacksightFace2, RepetitionFlag::HorizontalAngles, setList);
        if (!IsSet(previous)) previous = FaceTwoCircleAsFaceOne(x);
        y = FaceTwoCircleAsFaceOne(previous);
      } else {
        // Readings of 12° on face 1 and 192.002° on face 2 give y = 12.002°, a mean of 12.001° and
        // a difference of 0.002°, about 7 seconds.
        y = FaceTwoCircleAsFaceOne(second.m_horizontalAngle);
      }
      const FacePair pair = PairOfDirections(x, y);
      set.m_meanHorizontal = pair.mean;
      set.m_horizontalDifference = pair.difference;
      double mean = GetMeanOfPreviousSets(RepetitionFlag::HorizontalAngles, setList);
      // In the first set there is no earlier mean, and the set's own mean gives a set difference
      // of 0.
      if (!IsSet(mean)) mean = pair.mean;
      setDifference = AngleDifference(pair.mean, mean);
    } else {
      // Angles from this set's backsight pointing, read on a circle that shows the setup's value on the backsight.
      const double circle = m_job.Setup().GetBacksightCircle();
      const double backsightFace1 = set.m_backsightFace1.m_horizontalAngle;
      // With 10° as the setup's backsight circle, a backsight reading of 12° and a point reading
      // of 57°, x is 10 + 57 - 12 = 55°.
      x = mod2PI(circle + first.m_horizontalAngle - backsightFace1);
      if (face1) {
        const double sideshot =
            GetPreviousSetValue(PreviousPointing::SideshotFace2, RepetitionFlag::HorizontalAngles, setList);
        const double backsight =
            GetPreviousSetValue(PreviousPointing::BacksightFace2, RepetitionFlag::HorizontalAngles, setList);
        // With only one of the two readings of the set before there is no angle to compare with.
        y = IsSet(sideshot) && IsSet(backsight) ? mod2PI(circle + sideshot - backsight) : x;
      } else {
        // The points are sighted on face 2 before the backsight is, so this set has no face-2
        // backsight yet. The one that closed the set before serves, or in the first set the face-1
        // backsight turned by half a circle: with 12° there, a point reading of 237.002° gives 10
        // + 237.002 - 192 = 55.002°.
        double backsight =
            GetPreviousSetValue(PreviousPointing::BacksightFace2, RepetitionFlag::HorizontalAngles, setList);
        if (!IsSet(backsight)) backsight = FaceTwoCircleAsFaceOne(backsightFace1);
        y = mod2PI(circle + second.m_horizontalAngle - backsight);
      }
      const FacePair pair = PairOfDirections(x, y);
      set.m_meanHorizontal = pair.mean;
      set.m_horizontalDifference = pair.difference;
      // The earlier sets give a plain angle; on this set's circle it reads the setup's value more.
      const double meanAngle = GetMeanAngleOfPreviousSets(setList);
      // With the circle at 10° and an earlier mean angle of 45°, the pair is compared with 55°. An
      // angle of -345° works as well, as mod2PI brings the sum of -335° to 25°.
      setDifference = IsSet(meanAngle) ? AngleDifference(pair.mean, mod2PI(circle + meanAngle)) : 0;
    }
    m_lastDifferences.horizontalFace = set.m_horizontalDifference;
    m_lastDifferences.horizontalSet = setDifference;
    report.CheckAngle(face1 ? kHorizontalFace1Difference : kHorizontalFace2Difference, set.m_horizontalDifference,
                      limits.horizontalTolerance);
    report.CheckAngle(kHorizontalSetDifference, setDifference, limits.horizontalTolerance);
  }

  if (set.Measures(RepetitionFlag::ZenithAngles)) {
    if (!IsZenithCompared()) {
      // The face-1 zenith is taken as already reduced, on a face-2 pointing too. The differences
      // become 0 and not unset, and no line enters the report.
      set.m_meanZenith = first.m_reducedZenithAngle;
      set.m_zenithDifference = 0;
      m_lastDifferences.zenithFace = m_lastDifferences.zenithSet = 0;
    } else {
      const double zenith1 = first.m_zenithAngle;
      double face2Zenith = second.m_zenithAngle;
      if (face1) {
        face2Zenith = GetPreviousSetValue(Face2Pointing(kind), RepetitionFlag::ZenithAngles, setList);
        // Turned over here and back again in the pairing, 89° goes to 271° and returns to 89°, so
        // the first face-1 pointing shows no difference.
        if (!IsSet(face2Zenith)) face2Zenith = FaceTwoZenithAsFaceOne(zenith1);
      }
      // Averaged after aligning, so that a sight near the zenith does not average to the nadir.
      const FacePair pair = PairOfDirections(zenith1, FaceTwoZenithAsFaceOne(face2Zenith));
      set.m_meanZenith = pair.mean;
      set.m_zenithDifference = pair.difference;
      double mean = GetMeanOfPreviousSets(RepetitionFlag::ZenithAngles, setList);
      if (!IsSet(mean)) mean = pair.mean;
      m_lastDifferences.zenithFace = pair.difference;
      m_lastDifferences.zenithSet = AngleDifference(pair.mean, mean);
      report.CheckAngle(face1 ? kZenithFace1Difference : kZenithFace2Difference, pair.difference,
                        limits.zenithTolerance);
      report.CheckAngle(kZenithSetDifference, m_lastDifferences.zenithSet, limits.zenithTolerance);
    }
  }

  if (set.Measures(RepetitionFlag::Distances)) {
    // The negated test also catches a value that is not a number. In this branch distanceSet stays
    // unset, as no comparison with earlier sets is made.
    if (!face1 && !(second.m_reducedSlopeDistance > 0)) {
      // A face-2 pointing without a distance: the set keeps the face-1 distance. The raw one, as the set's mean is
      // raw and the mean observation is reduced again when it is stored.
      set.m_meanDistance = first.m_slopeDistance;
      set.m_distanceDifference = 0;
      m_lastDifferences.distanceFace = 0;
    } else {
      const double distance1 = first.m_slopeDistance;
      double distance2 = second.m_slopeDistance;
      if (face1) {
        distance2 = GetPreviousSetValue(Face2Pointing(kind), RepetitionFlag::Distances, setList);
        if (!IsSet(distance2)) distance2 = distance1;
      }
      // Distances of 100.002 and 100.006 give a mean of 100.004 and a difference of 0.004.
      set.m_meanDistance = (distance1 + distance2) / 2;
      set.m_distanceDifference = std::abs(distance1 - distance2);
      double mean = GetMeanOfPreviousSets(RepetitionFlag::Distances, setList);
      if (!IsSet(mean)) mean = set.m_meanDistance;
      m_lastDifferences.distanceFace = set.m_distanceDifference;
      m_lastDifferences.distanceSet = std::abs(set.m_meanDistance - mean);
      report.CheckDistance(face1 ? kDistanceFace1Difference : kDistanceFace2Difference, set.m_distanceDifference,
                           limits.distanceTolerance);
      report.CheckDistance(kDistanceSetDifference, m_lastDifferences.distanceSet, limits.distanceTolerance);
    }
  }

  // Asked once, after all components are reduced, so the surveyor gets one message for the whole
  // pointing. By then `set` holds the new means whatever the verdict is.
  return report.Ask(prompt);
}

double CRadialSideshots::GetPreviousSetValue(PreviousPointing pointing, RepetitionFlag component,
                                             const CRadialSideshotSetList& setList) {
  // With two sets the index below is 0, the first set. With fewer, the unsigned size() - 2 would
  // wrap round.
  if (setList.m_sets.size() <= 1) return kUnset;
  const CRadialSideshotSet& previous = setList.m_sets[setList.m_sets.size() - 2];
  return RawValue(pointing == PreviousPointing::BacksightFace2 ? previous.m_backsightFace2 : previous.m_foresightFace2,
                  component);
}

double CRadialSideshots::GetMeanOfPreviousSets(RepetitionFlag component, const CRadialSideshotSetList& setList) {
  if (setList.m_sets.empty()) return kUnset;
  CircularMean directions;
  PlainMean values;
  // Stops short of the last set, the one being reduced; including it would compare the set partly
  // with itself.
  for (std::size_t i = 0; i + 1 < setList.m_sets.size(); ++i) {
    const CRadialSideshotSet& set = setList.m_sets[i];
    if (!set.IsAccepted() || !set.Measures(component)) continue;
    switch (component) {
      case RepetitionFlag::HorizontalAngles:
        directions.Add(set.m_meanHorizontal);
        break;
      case RepetitionFlag::ZenithAngles:
        values.Add(set.m_meanZenith);
        break;
      case RepetitionFlag::Distances:
        values.Add(set.m_meanDistance);
        break;
    }
  }
  return component == RepetitionFlag::HorizontalAngles ? directions.Get() : values.Get();
}

double CRadialSideshots::GetMeanAngleOfPreviousSets(const CRadialSideshotSetList& setList) {
  CircularMean directions;
  CircularMean backsights;
  // Written with i + 1 because size() - 1 would wrap on an empty list, which is not caught earlier
  // here.
  for (std::size_t i = 0; i + 1 < setList.m_sets.size(); ++i) {
    const CRadialSideshotSet& set = setList.m_sets[i];
    if (!set.IsAccepted() || !set.Measures(RepetitionFlag::HorizontalAngles)) continue;
    // In a completed set this is a mean of raw circle readings, like the backsight mean below, so
    // the orientation of the circle drops out of their difference.
    directions.Add(set.m_meanHorizontal);
    double face1 = set.m_backsightFace1.m_horizontalAngle;
    double face2 = FaceTwoCircleAsFaceOne(set.m_backsightFace2.m_horizontalAngle);
    // Needed near zero: 359.999° and a turned face 2 of 0.001° must average to 0° and not to 180°.
    AlignAnglePair(face1, face2);
    backsights.Add((face1 + face2) / 2);
  }
  // Both means receive their values together, so testing one is enough. Directions of 5° and
  // backsights of 350° give -345°; the caller reduces it after adding the circle.
  if (!IsSet(directions.Get())) return kUnset;
  return directions.Get() - backsights.Get();
}

double CRadialSideshots::GetMeanBacksightCircle() const {
  CircularMean mean;
  for (const CRadialSideshotSet& set : m_backsightSets.m_sets)
    if (set.Measures(RepetitionFlag::HorizontalAngles)) mean.Add(set.m_meanHorizontal);
  return mean.Get();
}

int CRadialSideshots::CountCompleteBacksightSets() const {
  return static_cast<int>(std::ranges::count_if(m_backsightSets.m_sets, [](const CRadialSideshotSet& set) {
    return set.IsAccepted() && set.HasBothCircles(true);
  }));
}

int CRadialSideshots::CountCompleteSetsOfPoint(const QString& name) const {
  const CRadialSideshotSetList* list = FindPointList(name);
  if (!list) return 0;
  return static_cast<int>(std::ranges::count_if(list->m_sets, [](const CRadialSideshotSet& set) {
    return !set.m_excluded && set.IsAccepted() && set.HasBothCircles(false);
  }));
}

// Matches the index kept in the list's first set, not the position in m_pointSets. Once the point
// with index 1 of 0, 1 and 2 is removed, index 2 still finds its list, now at position 1. A list
// without sets has no index and is passed over.
CRadialSideshotSetList* CRadialSideshots::FindPointListByIndex(int index) const {
  for (const auto& list : m_pointSets)
    if (!list->m_sets.empty() && list->m_sets.front().m_pointIndex == index) return list.get();
  return nullptr;
}

// The name must match exactly, including case. The run owns the list: the pointer survives further
// AddPoint calls, as each list has its own allocation, but not the list's RemovePoint.
CRadialSideshotSetList* CRadialSideshots::FindPointList(const QString& name) const {
  for (const auto& list : m_pointSets)
    if (list->m_pointName == name) return list.get();
  return nullptr;
}

// The name is not checked here. With two lists of one name, FindPointList would reach only the
// first, so callers need IsPointNameUsed beforehand.
CRadialSideshotSetList& CRadialSideshots::AddPoint(const QString& name) {
  auto& list = m_pointSets.emplace_back(std::make_unique<CRadialSideshotSetList>());
  list->m_pointName = name;
  return *list;
}

// The list must not be null, as it is dereferenced at once; the run takes ownership of it.
CRadialSideshotSetList& CRadialSideshots::AddPoint(std::unique_ptr<CRadialSideshotSetList> list) {
  return *m_pointSets.emplace_back(std::move(list));
}

// Destroys the list with its sets, so pointers and references to them end here. An unknown name
// changes nothing.
void CRadialSideshots::RemovePoint(const QString& name) {
  std::erase_if(m_pointSets, [&](const auto& list) { return list->m_pointName == name; });
}

// Passes over discarded and unaccepted sets until one qualifies. When none does, `shot` keeps what
// the caller had in it.
bool CRadialSideshots::GetFirstFace1Shot(const QString& name, CShotData& shot) const {
  const CRadialSideshotSetList* list = FindPointList(name);
  if (!list) return false;
  for (const CRadialSideshotSet& set : list->m_sets) {
    if (set.m_excluded || !set.IsAccepted()) continue;
    shot = set.m_foresightFace1;
    return true;
  }
  return false;
}

// Looks at the first set alone and does not go on to later ones; `shot` is untouched on false.
bool CRadialSideshots::GetFirstBacksightFace1Shot(CShotData& shot) const {
  if (m_backsightSets.m_sets.empty()) return false;
  const CRadialSideshotSet& first = m_backsightSets.m_sets.front();
  if (first.m_excluded || !first.IsAccepted()) return false;
  shot = first.m_backsightFace1;
  return true;
}

// `name` works both ways: on entry it is the point being measured, whose own sets are passed over,
// and on true it is the point that was hit.
bool CRadialSideshots::FindDuplicateShot(int face, const CShotData& shot, QString& name, int& index) const {
  if (shot.m_slopeDistance < 0) return false;
  for (const auto& list : m_pointSets) {
    if (list->m_pointName == name) continue;
    for (const CRadialSideshotSet& set : list->m_sets) {
      const CShotData& pointing = face == 1 ? set.m_foresightFace1 : set.m_foresightFace2;
      // An unset reading has nothing to compare, so the set is passed over before any subtraction.
      if (!IsSet(pointing.m_slopeDistance) || !IsSet(pointing.m_horizontalAngle) || !IsSet(pointing.m_zenithAngle))
        continue;
      // All three must agree. Slope distances of 100.00 and 100.04 with both angles half a minute
      // apart are a repeat; 100.06 is not.
      if (std::abs(shot.m_slopeDistance - pointing.m_slopeDistance) < kDuplicateDistance &&
          AngleDifference(shot.m_horizontalAngle, pointing.m_horizontalAngle) < kOneArcMinute &&
          AngleDifference(shot.m_zenithAngle, pointing.m_zenithAngle) < kOneArcMinute) {
        // The loop tests against `name`, so it may be overwritten only right before returning.
        name = list->m_pointName;
        index = set.m_pointIndex;
        return true;
      }
    }
  }
  return false;
}

// Each set holds its own copy of the target it was measured with, so a later change to a target
// under the same name shows up here. Without a current target there is nothing to compare, and the
// answer is true.
bool CRadialSideshots::CheckTargetsOfPoints() const {
  const CSmartTarget* current = m_job.Setup().GetCurrentTarget();
  if (!current) return true;
  for (const auto& list : m_pointSets) {
    for (const CRadialSideshotSet& set : list->m_sets) {
      // Target names are compared without regard to case, unlike point names in FindPointList.
      if (set.m_excluded || set.m_target.m_strName.compare(current->m_strName, Qt::CaseInsensitive) != 0) continue;
      const QString difference = DescribeTargetDifference(set.m_target, *current);
      if (difference.isEmpty()) continue;
      MessageBoxTextType(difference, MessageStyle::Error);
      return false;
    }
  }
  return true;
}

// Meant to be called once for each set of the run: a second call would append the observation id
// again and store another time. Without a backsight set it returns before any point is touched.
bool CRadialSideshots::CompleteSetsWithBacksightFace2(const CRadialSideshotSet* backsightSet) {
  if (!backsightSet) return false;
  for (const auto& list : m_pointSets) {
    if (list->m_sets.empty()) continue;
    CRadialSideshotSet& set = list->m_sets.back();
    set.m_backsightFace2 = backsightSet->m_backsightFace2;
    // Takes the last id as that of the face-2 pointing, so the caller must have added it to the
    // backsight set before.
    if (!backsightSet->m_observationIds.empty()) set.m_observationIds.push_back(backsightSet->m_observationIds.back());
    if (set.Measures(RepetitionFlag::HorizontalAngles)) {
      // Replaces the mean on the setup's circle, left by ReducePointing, with one on the raw
      // circle: 57° and 237.002° give 57.001°. GetMeanAngleOfPreviousSets depends on this, as it
      // subtracts raw backsight readings. Zenith and distance means stay as they were.
      const FacePair pair = PairOfDirections(set.m_foresightFace1.m_horizontalAngle,
                                             FaceTwoCircleAsFaceOne(set.m_foresightFace2.m_horizontalAngle));
      set.m_meanHorizontal = pair.mean;
      set.m_horizontalDifference = pair.difference;
    }
    // Status and means must be final before the set is handed over for storing; the id that comes
    // back makes GetStoredSets count it.
    set.m_status = RepSetStatus::Accepted;
    set.m_setRecordId = JobRepetitionRecords(m_job.Document()).StoreRepetitionSet(set);
  }
  return true;
}

// Only marks the sets, so the lists keep their length and order. With 2, sets numbered 3 and above
// are discarded, for the points and the backsight alike; a mark set earlier is never cleared.
void CRadialSideshots::ExcludeSetsAfter(int setNumber) {
  const auto exclude = [setNumber](CRadialSideshotSetList& list) {
    for (CRadialSideshotSet& set : list.m_sets)
      if (!set.m_excluded && set.m_setNumber > setNumber) set.m_excluded = true;
  };
  for (const auto& list : m_pointSets) exclude(*list);
  exclude(m_backsightSets);
}

std::vector<MeasuredPointMark> CRadialSideshots::GetMeasuredPointMarks(const QString& exceptName) const {
  std::vector<MeasuredPointMark> marks;
  const CurrentSetup& setup = m_job.Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  // Without an occupied point there is no place to measure from, so the list comes back empty.
  if (!station) return marks;
  const RepetitionFlags everything =
      RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  for (const auto& list : m_pointSets) {
    if (list->m_pointName == exceptName) continue;
    for (const CRadialSideshotSet& set : list->m_sets) {
      const CShotData& face1 = set.m_foresightFace1;
      // The mask must hold all three components, so a set measured for angles only gives no mark.
      if ((set.m_measureMask & everything) != everything || !IsSet(face1.m_horizontalDistance)) continue;
      const double direction =
          mod2PI(setup.GetBacksightCircle() + setup.GetBacksightAzimuth() - face1.m_reducedHorizontalAngle);
      // One mark for each qualifying set, so a point measured in three sets can appear three times
      // under its name.
      marks.push_back({list->m_pointName,
                       station->GetGridLocation().PointAtDirectionDistance(direction, face1.m_horizontalDistance)});
    }
  }
  return marks;
}

}  // namespace corvane
