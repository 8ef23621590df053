#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace jobfile {
enum class LevelMethod : std::int32_t;
}

namespace corvane {

/// One reading of one pointing as the shots prompt takes it. Staff readings and distances are metres, zenith angles
/// radians. The method code gives the seven values their meaning:
///
/// | slot | three-wire (0)  | single-wire (1) | electronic (2) | trigonometric (3, 4)               |
/// |------|-----------------|-----------------|----------------|------------------------------------|
/// | 1    | upper wire      | middle wire     | staff reading  |                                    |
/// | 2    | middle wire     | middle wire     | sight distance | face-1 zenith                      |
/// | 3    | lower wire      |                 |                | face-1 slope distance              |
/// | 4    | stadia constant |                 |                | face-2 zenith                      |
/// | 5    | mean of wires   |                 |                | face-2 slope distance              |
/// | 6    | stadia distance |                 |                | reading equivalent (-vertical)     |
/// | 7    |                 |                 |                | horizontal distance                |
struct LEV_Residual_Raw_Observation_Node {
  /// Fills values 1 to 6 from the three wires, the mean and the stadia distance.
  [[nodiscard]] static LEV_Residual_Raw_Observation_Node ThreeWire(double upper, double middle, double lower,
                                                                   double stadiaConstant);
  [[nodiscard]] static LEV_Residual_Raw_Observation_Node SingleWire(double middle);
  [[nodiscard]] static LEV_Residual_Raw_Observation_Node Electronic(double reading, double distance);

  /// The method code as the job's reading method; a code past the last method is no enumerator of it.
  [[nodiscard]] LevelMethod Method() const { return static_cast<LevelMethod>(method); }
  [[nodiscard]] bool HasValidMethod() const;
  [[nodiscard]] bool IsTrigonometric() const;
  /// The staff reading, or its equivalent; unset for an invalid method.
  [[nodiscard]] double Reading() const;
  /// The horizontal sight distance; unset for single-wire readings, which have none.
  [[nodiscard]] double Distance() const;
  [[nodiscard]] bool HasDistance() const;

  /// Slot n of the table above is `values[n - 1]`.
  [[nodiscard]] double& Slot(int n) { return values.at(n - 1); }
  [[nodiscard]] double Slot(int n) const { return values.at(n - 1); }

  std::uint32_t method = 0;
  std::array<double, 7> values{platform::kUnset, platform::kUnset, platform::kUnset, platform::kUnset,
                               platform::kUnset, platform::kUnset, platform::kUnset};
};

using LevelReading = std::unique_ptr<LEV_Residual_Raw_Observation_Node>;

struct LEV_Residual_B_Node {
  bool excluded = false;
  LevelReading reading;
};

struct LEV_Residual_F_Node {
  bool excluded = false;
  LevelReading reading;
};

/// One backsight-foresight-foresight-backsight group, in that order.
struct LEV_Residual_BFFB_Node {
  enum Position { FirstBacksight, FirstForesight, SecondForesight, SecondBacksight };
  std::array<bool, 4> excluded{};
  std::array<LevelReading, 4> readings;
};

/// Which direction a tolerance check looked at, for the exceedances that the surveyor accepted.
enum class LevelCheck { GroundClearance, SightLength, StadiaWires, SetupBalance, LoopBalance };

/// The readings of one instrument setup and their means. A setup fills either the backsight and foresight lists or
/// the reading-order list; users of the means look at whether the reading-order list is empty. Readings that the
/// surveyor withdraws are marked excluded and stay in their lists. Made per setup by its caller, on its thread.
class LEV_Residual_Set {
 public:
  explicit LEV_Residual_Set(QString loopName);

  /// Clears the flags and counts and unsets the means; the lists and the worst-reading pointers stay.
  void Reset();
  /// Frees every node, then resets.
  void Clear();

  /// A null node is refused. The set owns the node from then on.
  bool AddBNode(std::unique_ptr<LEV_Residual_B_Node> node);
  bool AddFNode(std::unique_ptr<LEV_Residual_F_Node> node);
  bool AddBFFBNode(std::unique_ptr<LEV_Residual_BFFB_Node> node);

  /// Mean reading and distance with their counts. False on an invalid method; false also for a backsight list
  /// without a reading (the backsight means keep their values), whereas an empty foresight list unsets its means.
  [[nodiscard]] bool ComputeBMeans();
  [[nodiscard]] bool ComputeFMeans();
  [[nodiscard]] bool ComputeBFFBMeans();
  /// The reading means that heights are computed from. Here a node left without its reading is an error.
  [[nodiscard]] bool ComputeBReadingMean();
  [[nodiscard]] bool ComputeFReadingMean();
  [[nodiscard]] bool ComputeBFFBReadingMeans();

  [[nodiscard]] bool& AcceptedExceedance(LevelCheck check, bool foresight);

  QString m_strLoopName;

  double m_meanBacksightReading = platform::kUnset;
  double m_meanBacksightDistance = platform::kUnset;
  double m_meanForesightReading = platform::kUnset;
  double m_meanForesightDistance = platform::kUnset;
  int m_backsightReadingCount = 0;
  int m_backsightDistanceCount = 0;
  int m_foresightReadingCount = 0;
  int m_foresightDistanceCount = 0;
  /// The excluded flag of the reading furthest from its mean; set by the result screens.
  bool* m_worstBacksight = nullptr;
  bool* m_worstForesight = nullptr;
  /// Accepted exceedances of the repeated-reading checks of the result screens.
  std::array<bool, 4> m_acceptedRepeatExceedances{};
  double m_backsightReadingMeanForHeights = platform::kUnset;
  double m_foresightReadingMeanForHeights = platform::kUnset;

  std::vector<std::unique_ptr<LEV_Residual_B_Node>> m_backsights;
  std::vector<std::unique_ptr<LEV_Residual_F_Node>> m_foresights;
  std::vector<std::unique_ptr<LEV_Residual_BFFB_Node>> m_readingOrder;

 private:
  std::array<bool, 10> m_acceptedExceedances{};
};

/// Readings counted on a side before its worst one is shown.
inline constexpr int kReadingsForResidual = 3;

/// The reading furthest from the mean, found in a walk over the readings of one side.
struct WorstReading {
  void Consider(const LEV_Residual_Raw_Observation_Node* reading, bool& excluded, double mean) {
    if (!reading || excluded) return;
    lastExcludedFlag = &excluded;
    lastDeviation = reading->Reading() - mean;
    // Two readings as far from the mean either side differ in their last bits; the first of them stays the worst.
    if (std::abs(lastDeviation) > std::abs(deviation) + kSameDeviation) {
      deviation = lastDeviation;
      flag = &excluded;
    }
  }
  /// When no reading departs from the mean, the last one counts as the worst.
  void Finish() {
    if (flag || !lastExcludedFlag) return;
    flag = lastExcludedFlag;
    deviation = lastDeviation;
  }
  [[nodiscard]] double Deviation() const { return flag ? deviation : platform::kUnset; }

  /// Far below a staff's least count (0.1 mm), far above the rounding of a mean of a few readings.
  static constexpr double kSameDeviation = 1e-9;

  double deviation = 0;
  bool* flag = nullptr;
  double lastDeviation = platform::kUnset;
  bool* lastExcludedFlag = nullptr;
};

/// The worst reading of the backsight (or foresight) side of the set: of its list, or else of its members of the
/// reading-order groups.
[[nodiscard]] WorstReading FindWorstReading(LEV_Residual_Set& set, bool foresight);

/// The worst residual of one side of the set as the result screens show it: on a side of three readings or more, and
/// on the foresights of reading-order groups at once; unset otherwise.
[[nodiscard]] double WorstResidualOfSide(LEV_Residual_Set& set, bool foresight);

}  // namespace corvane
