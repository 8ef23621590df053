/*
 * Averages the horizontal means of the included backsight sets and finds the set farthest from
 * that average. Sets are first sorted by the faces they were read on, and one-face sets are then
 * paired before averaging. Deviations are taken from the original sets, not from the pairs.
 */
#include "corvane/setup/backsight_set_summary.h"

#include <cmath>
#include <vector>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr std::size_t kLeastSetsToMark = 3;

/// The running mean of angles that may lie on both sides of zero.
double MeanOfAngles(const std::vector<double>& angles) {
  double mean = 0;
  int count = 0;
  for (double angle : angles) {
    // Brings the two angles together across zero: 350° and 10° average as 350° and 370°, giving 0°
    // after mod2PI instead of 180°.
    AlignAnglePair(mean, angle);
    mean = mod2PI((count * mean + angle) / (count + 1));
    ++count;
  }
  return mod2PI(mean);
}

}  // namespace

std::optional<BacksightSetSummary> SummariseBacksightSets(const CRepSetList& sets) {
  std::vector<double> bothFaces;
  std::vector<double> face1Only;
  std::vector<double> face2Only;
  std::size_t included = 0;
  for (const CRepSet& set : sets) {
    if (!set.m_included) continue;
    ++included;
    const bool face1 = set.m_backsightFace1.IsValid();
    const bool face2 = set.m_backsightFace2.IsValid();
    if (face1 && face2) bothFaces.push_back(set.m_meanHorizontal);
    if (face1 && !face2) face1Only.push_back(set.m_meanHorizontal);
    if (!face1 && face2) face2Only.push_back(set.m_meanHorizontal);
  }
  if (bothFaces.empty() && face1Only.empty() && face2Only.empty()) return std::nullopt;

  BacksightSetSummary summary;
  // Counted before the pairs are appended below, which would otherwise add to the face-1 readings.
  summary.face1Observations = static_cast<int>(bothFaces.size() + face1Only.size());
  for (std::size_t i = 0; i < std::max(face1Only.size(), face2Only.size()); ++i) {
    // A set without a partner is paired with itself: three face-1 sets and one face-2 set give one
    // true pair and two single values.
    double first = i < face1Only.size() ? face1Only[i] : mod2PI(face2Only[i]);
    double second = i < face2Only.size() ? face2Only[i] : mod2PI(face1Only[i]);
    AlignAnglePair(first, second);
    bothFaces.push_back(mod2PI((first + second) / 2));
  }
  summary.meanDirection = MeanOfAngles(bothFaces);
  if (included < kLeastSetsToMark) return summary;

  // Below every deviation, so the first included set is taken even at 0; on a tie the earlier set
  // stays.
  double largest = -1;
  for (std::size_t position = 0; position < sets.size(); ++position) {
    if (!sets[position].m_included) continue;
    double value = sets[position].m_meanHorizontal;
    double mean = summary.meanDirection;
    AlignAnglePair(value, mean);
    const double deviation = std::abs(value - mean);
    if (deviation <= largest) continue;
    largest = deviation;
    summary.farthestSet = position;
  }
  return summary;
}

}  // namespace corvane
