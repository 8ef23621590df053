/*
 * Averages the staff readings and sight distances of one instrument setup and finds the reading
 * that departs most from its mean. The factories fill a reading's slots by method, and Reading()
 * and Distance() pick the right slot back out, so the summing helpers need not know the method.
 * The Compute calls add up the nodes that are not excluded and store two separate groups of
 * results: means with counts, and the reading means for heights. FindWorstReading measures against
 * the second group, while WorstResidualOfSide also tests the counts of the first, so both must be
 * computed before it is asked.
 */
#include "corvane/setup/reading_set.h"

#include <utility>

#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

constexpr std::uint32_t CodeOf(LevelMethod method) {
  return static_cast<std::uint32_t>(method);
}

/// Codes past this one are invalid, and every computation that meets one reports false.
constexpr std::uint32_t kLastMethod = CodeOf(LevelMethod::TrigonometricAlternating);

using platform::IsSet;
using platform::kUnset;

/// Sums of readings and distances with their counts.
struct Sums {
  // Readings and distances are counted apart because a single-wire reading has no distance. A
  // three-wire reading of 1.400 at 20 m and a single-wire reading of 1.410 give a mean reading of
  // 1.405 over two, but a mean distance of 20 m over one.
  void Add(const LEV_Residual_Raw_Observation_Node& reading) {
    readings += reading.Reading();
    ++readingCount;
    if (reading.HasDistance()) {
      distances += reading.Distance();
      ++distanceCount;
    }
  }
  // A count of zero yields unset instead of a division by zero, and callers pass that on as the
  // mean.
  [[nodiscard]] double MeanReading() const { return readingCount ? readings / readingCount : kUnset; }
  [[nodiscard]] double MeanDistance() const { return distanceCount ? distances / distanceCount : kUnset; }

  double readings = 0;
  double distances = 0;
  int readingCount = 0;
  int distanceCount = 0;
};

/// Sums one list of backsight or foresight nodes; false on a null node or an invalid method.
template <typename Node>
bool SumList(const std::vector<std::unique_ptr<Node>>& list, Sums& sums) {
  for (const auto& node : list) {
    if (!node) return false;
    // Unlike SumReadings below, a node whose reading is missing is passed over here and does not
    // fail the sum.
    if (node->excluded || !node->reading) continue;
    // Stopping here leaves the sums half filled, so a caller must drop them when the result is
    // false.
    if (!node->reading->HasValidMethod()) return false;
    sums.Add(*node->reading);
  }
  return true;
}

/// The reading means for heights leave out excluded nodes only; a node without its reading is an error.
template <typename Node>
bool SumReadings(const std::vector<std::unique_ptr<Node>>& list, Sums& sums) {
  for (const auto& node : list) {
    if (!node) return false;
    if (node->excluded) continue;
    if (!node->reading || !node->reading->HasValidMethod()) return false;
    sums.Add(*node->reading);
  }
  return true;
}

/// A trigonometric reading that was never reduced has no reading to give.
bool HasUsableReading(const LEV_Residual_Raw_Observation_Node& reading) {
  // Slot 6 holds the reduced equivalent for both trigonometric methods; the other methods pass
  // without a look at their slots.
  return !reading.IsTrigonometric() || IsSet(reading.Slot(6));
}

// The outer two of the four positions are backsights, the inner two foresights.
bool IsBacksightPosition(int position) {
  return position == LEV_Residual_BFFB_Node::FirstBacksight || position == LEV_Residual_BFFB_Node::SecondBacksight;
}

/// Sums the four positions of every group into backsight and foresight sums.
bool SumReadingOrder(const std::vector<std::unique_ptr<LEV_Residual_BFFB_Node>>& list, Sums& backsights,
                     Sums& foresights) {
  for (const auto& node : list) {
    if (!node) return false;
    for (int position = 0; position < 4; ++position) {
      const LEV_Residual_Raw_Observation_Node* reading = node->readings[position].get();
      if (node->excluded[position] || !reading) continue;
      if (!reading->HasValidMethod()) return false;
      // An unreduced reading is skipped like an excluded one. Added to the sums, its unset value
      // would spoil the mean of the whole side.
      if (!HasUsableReading(*reading)) continue;
      (IsBacksightPosition(position) ? backsights : foresights).Add(*reading);
    }
  }
  return true;
}

// Overwrites all four values. With no readings in the sums both means become unset, so a caller
// that wants to keep the old means must test the count first.
void StoreMeans(const Sums& sums, double& reading, double& distance, int& readingCount, int& distanceCount) {
  readingCount = sums.readingCount;
  reading = sums.MeanReading();
  distanceCount = sums.distanceCount;
  distance = sums.MeanDistance();
}

}  // namespace

LEV_Residual_Raw_Observation_Node LEV_Residual_Raw_Observation_Node::ThreeWire(double upper, double middle,
                                                                               double lower, double stadiaConstant) {
  LEV_Residual_Raw_Observation_Node reading;
  reading.method = CodeOf(LevelMethod::ThreeWire);
  // Wires 1.500, 1.400 and 1.300 with a constant of 100 give a mean of 1.400 in slot 5 and a
  // distance of (1.500 - 1.300) * 100 = 20 in slot 6. The upper wire must be the larger value, or
  // the distance turns negative.
  reading.values = {
      upper, middle, lower, stadiaConstant, (upper + middle + lower) / 3, (upper - lower) * stadiaConstant, kUnset};
  return reading;
}

LEV_Residual_Raw_Observation_Node LEV_Residual_Raw_Observation_Node::SingleWire(double middle) {
  LEV_Residual_Raw_Observation_Node reading;
  reading.method = CodeOf(LevelMethod::SingleWire);
  // The one wire goes into both slots; Reading() takes it from slot 2.
  reading.Slot(1) = middle;
  reading.Slot(2) = middle;
  return reading;
}

LEV_Residual_Raw_Observation_Node LEV_Residual_Raw_Observation_Node::Electronic(double staffReading, double distance) {
  LEV_Residual_Raw_Observation_Node reading;
  reading.method = CodeOf(LevelMethod::ElectronicLevel);
  reading.Slot(1) = staffReading;
  reading.Slot(2) = distance;
  return reading;
}

bool LEV_Residual_Raw_Observation_Node::HasValidMethod() const {
  // The code is unsigned, so this single upper bound is enough: a negative code stored here would
  // wrap to a large value and fail too.
  return method <= kLastMethod;
}

bool LEV_Residual_Raw_Observation_Node::IsTrigonometric() const {
  return Method() == LevelMethod::Trigonometric || Method() == LevelMethod::TrigonometricAlternating;
}

bool LEV_Residual_Raw_Observation_Node::HasDistance() const {
  // Validity is tested first because an invalid code also differs from SingleWire and would
  // otherwise claim a distance.
  return HasValidMethod() && Method() != LevelMethod::SingleWire;
}

double LEV_Residual_Raw_Observation_Node::Reading() const {
  switch (Method()) {
    case LevelMethod::ThreeWire:
      return Slot(5);
    case LevelMethod::SingleWire:
      return Slot(2);
    case LevelMethod::ElectronicLevel:
      return Slot(1);
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      return Slot(6);
    default:
      return kUnset;
  }
}

double LEV_Residual_Raw_Observation_Node::Distance() const {
  switch (Method()) {
    case LevelMethod::ThreeWire:
      return Slot(6);
    case LevelMethod::ElectronicLevel:
      return Slot(2);
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      return Slot(7);
    default:
      return kUnset;
  }
}

LEV_Residual_Set::LEV_Residual_Set(QString loopName) : m_strLoopName(std::move(loopName)) {
  Reset();
}

void LEV_Residual_Set::Reset() {
  m_acceptedExceedances = {};
  m_acceptedRepeatExceedances = {};
  m_backsightReadingCount = m_backsightDistanceCount = m_foresightReadingCount = m_foresightDistanceCount = 0;
  m_meanBacksightReading = m_meanBacksightDistance = m_meanForesightReading = m_meanForesightDistance = kUnset;
  m_backsightReadingMeanForHeights = m_foresightReadingMeanForHeights = kUnset;
}

void LEV_Residual_Set::Clear() {
  // The worst-reading pointers point into the nodes, so they go with them.
  m_worstBacksight = m_worstForesight = nullptr;
  m_backsights.clear();
  m_foresights.clear();
  m_readingOrder.clear();
  Reset();
}

bool LEV_Residual_Set::AddBNode(std::unique_ptr<LEV_Residual_B_Node> node) {
  // FindWorstReading dereferences the nodes without a test, so a null must not get into the list.
  if (!node) return false;
  m_backsights.push_back(std::move(node));
  return true;
}

bool LEV_Residual_Set::AddFNode(std::unique_ptr<LEV_Residual_F_Node> node) {
  if (!node) return false;
  m_foresights.push_back(std::move(node));
  return true;
}

bool LEV_Residual_Set::AddBFFBNode(std::unique_ptr<LEV_Residual_BFFB_Node> node) {
  if (!node) return false;
  m_readingOrder.push_back(std::move(node));
  return true;
}

bool LEV_Residual_Set::ComputeBMeans() {
  Sums sums;
  if (!SumList(m_backsights, sums)) return false;
  // With every backsight excluded or missing, the counts drop to zero while the means stay as they
  // were. The counts, not the means, then tell that the side is empty.
  if (sums.readingCount == 0) {
    m_backsightReadingCount = m_backsightDistanceCount = 0;
    return false;
  }
  StoreMeans(sums, m_meanBacksightReading, m_meanBacksightDistance, m_backsightReadingCount, m_backsightDistanceCount);
  return true;
}

bool LEV_Residual_Set::ComputeFMeans() {
  Sums sums;
  if (!SumList(m_foresights, sums)) return false;
  // No test for an empty side here: zero readings store unset means and zero counts, and the call
  // still succeeds.
  StoreMeans(sums, m_meanForesightReading, m_meanForesightDistance, m_foresightReadingCount, m_foresightDistanceCount);
  return true;
}

bool LEV_Residual_Set::ComputeBFFBMeans() {
  Sums backsights;
  Sums foresights;
  // Both sides are summed before anything is stored, so an invalid method on either side leaves
  // the means and counts of both untouched.
  if (!SumReadingOrder(m_readingOrder, backsights, foresights)) return false;
  // A side without readings keeps its means.
  if (backsights.readingCount > 0) {
    StoreMeans(backsights, m_meanBacksightReading, m_meanBacksightDistance, m_backsightReadingCount,
               m_backsightDistanceCount);
  } else {
    m_backsightReadingCount = m_backsightDistanceCount = 0;
  }
  if (foresights.readingCount > 0) {
    StoreMeans(foresights, m_meanForesightReading, m_meanForesightDistance, m_foresightReadingCount,
               m_foresightDistanceCount);
  } else {
    m_foresightReadingCount = m_foresightDistanceCount = 0;
  }
  return true;
}

bool LEV_Residual_Set::ComputeBReadingMean() {
  Sums sums;
  // On failure, an empty side included, the previous mean for heights remains in place.
  if (!SumReadings(m_backsights, sums) || sums.readingCount == 0) return false;
  m_backsightReadingMeanForHeights = sums.MeanReading();
  return true;
}

bool LEV_Residual_Set::ComputeFReadingMean() {
  Sums sums;
  if (!SumReadings(m_foresights, sums)) return false;
  m_foresightReadingMeanForHeights = sums.MeanReading();
  return true;
}

bool LEV_Residual_Set::ComputeBFFBReadingMeans() {
  Sums backsights;
  Sums foresights;
  if (!SumReadingOrder(m_readingOrder, backsights, foresights)) return false;
  // In contrast to ComputeBFFBMeans, a side without readings gets an unset mean here and does not
  // keep its old one.
  m_backsightReadingMeanForHeights = backsights.MeanReading();
  m_foresightReadingMeanForHeights = foresights.MeanReading();
  return true;
}

bool& LEV_Residual_Set::AcceptedExceedance(LevelCheck check, bool foresight) {
  // Each check owns two neighbouring flags, backsight first: SetupBalance is 3, so its foresight
  // flag is at 3 * 2 + 1 = 7. LoopBalance ends at 9, the last of the ten, so a new check needs a
  // larger array; at() throws past the end.
  return m_acceptedExceedances.at(static_cast<std::size_t>(check) * 2 + (foresight ? 1 : 0));
}

// The set is not const because the result points at the excluded flag inside a node, through which
// a caller can withdraw the reading. That pointer dies with the node, for instance on Clear().
WorstReading FindWorstReading(LEV_Residual_Set& set, bool foresight) {
  WorstReading worst;
  const double mean = foresight ? set.m_foresightReadingMeanForHeights : set.m_backsightReadingMeanForHeights;
  // Without a mean there is nothing to compare with; the result then has no flag and its deviation
  // is unset.
  if (!IsSet(mean)) return worst;
  // A list that holds nodes wins over the groups, even if all its nodes are excluded.
  const bool useList = foresight ? !set.m_foresights.empty() : !set.m_backsights.empty();
  if (useList && foresight) {
    for (auto& node : set.m_foresights) worst.Consider(node->reading.get(), node->excluded, mean);
  } else if (useList) {
    for (auto& node : set.m_backsights) worst.Consider(node->reading.get(), node->excluded, mean);
  } else {
    const std::array positions =
        foresight ? std::array{LEV_Residual_BFFB_Node::FirstForesight, LEV_Residual_BFFB_Node::SecondForesight}
                  : std::array{LEV_Residual_BFFB_Node::FirstBacksight, LEV_Residual_BFFB_Node::SecondBacksight};
    for (auto& group : set.m_readingOrder) {
      for (const auto position : positions) {
        worst.Consider(group->readings[position].get(), group->excluded[position], mean);
      }
    }
  }
  worst.Finish();
  return worst;
}

double WorstResidualOfSide(LEV_Residual_Set& set, bool foresight) {
  const int count = foresight ? set.m_foresightReadingCount : set.m_backsightReadingCount;
  // Backsights need three readings wherever they come from, foresights only when they come from
  // their list. Two groups with nothing excluded give two readings a side: the foresight side
  // shows its residual, the backsight side stays unset.
  const bool fromList = foresight ? !set.m_foresights.empty() : true;
  if (count < 1 || (fromList && count < kReadingsForResidual)) return kUnset;
  return FindWorstReading(set, foresight).Deviation();
}

}  // namespace corvane
