/*
 * Reduces the face-1 and face-2 pointings of a repetition set to one mean angle, zenith and
 * distance, and averages the accepted sets. Each Reduce call clears the old results, brings face 2
 * to face-1 terms, stores the means with the differences between the faces, and hands the set to
 * Judge. Judge accepts it silently when the differences are within tolerance and otherwise returns
 * the surveyor's answer. MeanOfRepSets then works from the stored means, so the sets must be
 * reduced first.
 */
#include "corvane/setup/rep_set.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/setup/face2_text_cleanup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kHorizontalDifference{1584};
constexpr TextId kZenithDifference{2996};
constexpr TextId kDistanceDifference{1583};
constexpr TextId kFacesDisagree{2099};
constexpr TextId kToleranceExceeded{2786};
constexpr TextId kAcceptOrRepeat{2514};
constexpr TextId kSeeDataCollector{6447};

constexpr int kFace2MessageRow = 2;
constexpr int kFace2MessageLength = 53;

struct FaceMean {
  double mean;
  double difference;
};

/// Both values as face 1 reads them.
FaceMean MeanOfFaces(double face1, double face2) {
  // With one face missing the other stands alone, and with both missing the mean is unset. The
  // difference is 0 in either case, so a set measured on one face cannot exceed a tolerance.
  if (!IsSet(face1) || !IsSet(face2)) return {IsSet(face1) ? face1 : face2, 0};
  return {(face1 + face2) / 2, std::abs(face1 - face2)};
}

void ReduceCircles(CRepSet& set, double face1, double face2) {
  if (!set.Measures(RepetitionFlag::HorizontalAngles)) return;
  // Directions either side of zero have to be aligned before averaging: 359° and 1° taken as they
  // stand would give a mean of 180° and a difference of 358°.
  if (IsSet(face1) && IsSet(face2)) AlignAnglePair(face1, face2);
  const auto [mean, difference] = MeanOfFaces(face1, face2);
  set.m_meanHorizontal = IsSet(mean) ? mod2PI(mean) : kUnset;
  set.m_horizontalDifference = difference;
}

void ReduceZenithAndDistance(CRepSet& set, const CShotData& face1, const CShotData& face2) {
  if (set.Measures(RepetitionFlag::ZenithAngles)) {
    // A face-2 zenith counts from the other side of the circle. With 88°00' on face 1 and 272°02'
    // on face 2, the reflected value is 87°58', the mean 87°59' and the difference 2'.
    const double reflected = IsSet(face2.m_zenithAngle) ? mod2PI(kTwoPi - face2.m_zenithAngle) : kUnset;
    const auto [mean, difference] = MeanOfFaces(face1.m_zenithAngle, reflected);
    set.m_meanZenith = mean;
    set.m_zenithDifference = difference;
  }
  if (set.Measures(RepetitionFlag::Distances)) {
    const auto distanceOf = [](const CShotData& shot) {
      // A distance of zero or less counts as not measured, so it cannot pull the mean down.
      return shot.m_slopeDistance > 0 ? shot.m_slopeDistance : kUnset;
    };
    const auto [mean, difference] = MeanOfFaces(distanceOf(face1), distanceOf(face2));
    set.m_meanDistance = mean;
    set.m_distanceDifference = difference;
  }
}

void ReduceOneTarget(CRepSet& set, const CShotData& face1, const CShotData& face2) {
  // The face-2 circle reads half a turn away: 30°00'00" and 210°00'10" give a mean of 30°00'05"
  // and a difference of 10". Unset is tested first, as subtracting from it could produce a value
  // that passes for a real angle.
  ReduceCircles(set, face1.m_horizontalAngle, IsSet(face2.m_horizontalAngle) ? face2.m_horizontalAngle - kPi : kUnset);
  ReduceZenithAndDistance(set, face1, face2);
}

// Zero, not unset, is the starting state, so a value that the set does not measure has a
// difference of 0 and raises no complaint.
void ClearResults(CRepSet& set) {
  set.m_meanHorizontal = set.m_meanZenith = set.m_meanDistance = 0;
  set.m_horizontalDifference = set.m_zenithDifference = set.m_distanceDifference = 0;
}

/// One line for each tolerance that is exceeded. Less than a second or a millimetre never counts.
QString DescribeExcesses(const CRepSet& set, const RepetitionSettings& limits) {
  QString lines;
  const auto checkAngle = [&](TextId label, double difference, double tolerance) {
    // A difference equal to the tolerance still passes. With a tolerance of 0, half a second gives
    // no line either.
    if (difference >= kOneArcSecond && difference > tolerance)
      lines += LoadResourceString(label) + FormatAngleDefault(difference) + u'\n';
  };
  checkAngle(kHorizontalDifference, set.m_horizontalDifference, limits.horizontalTolerance);
  checkAngle(kZenithDifference, set.m_zenithDifference, limits.zenithTolerance);
  if (set.m_distanceDifference >= kLengthTolerance && set.m_distanceDifference > limits.distanceTolerance)
    lines +=
        LoadResourceString(kDistanceDifference) + FormatOffsetDistance(set.m_distanceDifference, kWithUnit) + u'\n';
  return lines;
}

RepSetVerdict Judge(const CRepSet& set, const std::optional<RepSetCheck>& check) {
  const QString excesses = check && check->prompt ? DescribeExcesses(set, check->tolerances) : QString();
  // Without a check or a prompt the text stays empty and the set is accepted untested. Past this
  // line the check is known to be present, which the call of its prompt relies on.
  if (excesses.isEmpty()) return RepSetVerdict::Accept;

  // The surveyor is at the eyepiece, on face 2, and must be called back to the screen.
  PlayFeedbackSound(FeedbackSound::Error);
  // Lives until the prompt has returned, so it spans the whole time the message is up.
  const Face2TextCleanup cleanup;
  iDisplayFace2TextMultiLinesEraseAll(iGetInstrument());
  iDisplayFace2TextMultiLines(iGetInstrument(), 0, kFace2MessageRow, LoadResourceString(kSeeDataCollector),
                              kFace2MessageLength);
  return check->prompt(LoadResourceString(kFacesDisagree) + excesses + LoadResourceString(kToleranceExceeded) +
                       LoadResourceString(kAcceptOrRepeat));
}

/// The mean of one value over the accepted sets that measured it.
double MeanOver(const CRepSetList& sets, RepetitionFlag measured, double CRepSet::*member) {
  const bool circular = measured == RepetitionFlag::HorizontalAngles;
  double mean = 0;
  int count = 0;
  for (const CRepSet& set : sets) {
    double value = set.*member;
    if (!set.IsAccepted() || !set.Measures(measured) || !IsSet(value)) continue;
    // Each angle is aligned with the running mean, which is why the mean is updated step by step
    // and not taken from a total at the end.
    if (circular) AlignAnglePair(mean, value);
    // The starting 0 has no weight because the count is still 0. Values 10, 12 and 14 take the
    // mean through 10, 11 and 12.
    mean = (count * mean + value) / (count + 1);
    ++count;
  }
  if (count == 0) return kUnset;
  return circular ? mod2PI(mean) : mean;
}

}  // namespace

CRepSet::CRepSet(const RepetitionSettings& settings) : m_orderType(settings.mode) {}

bool CRepSet::IsComplete(RepSetSlots wanted, const RepetitionSettings& settings) const {
  const auto holds = [&](RepSetSlot slot, const CShotData& shot, bool needsDistance) {
    if (!wanted.testFlag(slot)) return true;
    return (!Measures(RepetitionFlag::HorizontalAngles) || IsSet(shot.m_horizontalAngle)) &&
           (!Measures(RepetitionFlag::ZenithAngles) || IsSet(shot.m_zenithAngle)) &&
           (!Measures(RepetitionFlag::Distances) || !needsDistance || IsSet(shot.m_slopeDistance));
  };
  // A backsight needs its distance only when no foresight is wanted. Face 1 of the foresight needs
  // one whenever distances are measured, face 2 only if the settings ask for reverse distances.
  const bool backsightOnly = !wanted.testAnyFlags(RepSetSlot::ForesightFace1 | RepSetSlot::ForesightFace2);
  // A set that measures nothing is never complete, although each slot test would pass.
  return m_measureMask && holds(RepSetSlot::BacksightFace1, m_backsightFace1, backsightOnly) &&
         holds(RepSetSlot::BacksightFace2, m_backsightFace2, backsightOnly) &&
         holds(RepSetSlot::ForesightFace1, m_foresightFace1, true) &&
         holds(RepSetSlot::ForesightFace2, m_foresightFace2, settings.reverseDistance);
}

RepSetVerdict CRepSet::ReduceRepSet(double backsightCircle, const std::optional<RepSetCheck>& check) {
  const auto turned = [&](const CShotData& backsight, const CShotData& foresight) {
    if (!IsSet(backsight.m_horizontalAngle) || !IsSet(foresight.m_horizontalAngle)) return kUnset;
    // Foresight and backsight are on the same face, so the half turn of face 2 cancels out: 100° -
    // 10° and 280° - 190° both give 90°. An unset backsight circle adds nothing, which leaves the
    // plain turned angle.
    return foresight.m_horizontalAngle - backsight.m_horizontalAngle + ZeroIfUnset(backsightCircle);
  };
  ClearResults(*this);
  m_backsightCircle = backsightCircle;
  ReduceCircles(*this, turned(m_backsightFace1, m_foresightFace1), turned(m_backsightFace2, m_foresightFace2));
  // Zenith and distance come from the foresight pointings alone. In the horizontal-only order they
  // keep the zeros from ClearResults.
  if (m_orderType != kHorizontalOnlyOrder) ReduceZenithAndDistance(*this, m_foresightFace1, m_foresightFace2);
  return Judge(*this, check);
}

RepSetVerdict CRepSet::ReduceBacksightSet(const std::optional<RepSetCheck>& check) {
  ClearResults(*this);
  // A backsight set without distances ends with an unset distance, not the 0 that the other
  // reductions leave. It must come after ClearResults, which would overwrite it.
  m_meanDistance = m_distanceDifference = kUnset;
  ReduceOneTarget(*this, m_backsightFace1, m_backsightFace2);
  return Judge(*this, check);
}

RepSetVerdict CRepSet::ReduceForesightSet(const std::optional<RepSetCheck>& check) {
  ClearResults(*this);
  ReduceOneTarget(*this, m_foresightFace1, m_foresightFace2);
  return Judge(*this, check);
}

bool MeanOfRepSets(const CRepSetList& sets, CShotData& mean) {
  // An empty list leaves the shot untouched. A list without an accepted set still returns true,
  // with all three values unset, so callers must test the values as well.
  if (sets.empty()) return false;
  mean.m_horizontalAngle = MeanOver(sets, RepetitionFlag::HorizontalAngles, &CRepSet::m_meanHorizontal);
  mean.m_zenithAngle = MeanOver(sets, RepetitionFlag::ZenithAngles, &CRepSet::m_meanZenith);
  mean.m_slopeDistance = MeanOver(sets, RepetitionFlag::Distances, &CRepSet::m_meanDistance);
  return true;
}

}  // namespace corvane
