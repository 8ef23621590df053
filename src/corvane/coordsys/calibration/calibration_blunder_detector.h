#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "corvane/coordsys/calibration/site_calibration.h"

namespace corvane {

/// What the detection says of one pair in one direction.
enum class BlunderCode : int { None = 0, Checked = 1, Suspect = 2, Blunder = 4 };

/// What the detection says of one direction.
enum class BlunderResult : int {
  TooFewPairs = 0,
  NothingFound = 1,
  SuspectsFound = 2,
  /// Blunders were found and taken out, and the rest was tested.
  BlundersRemoved = 3,
  /// Blunders were taken out until too few trials were left, or one is there that the trials cannot single out.
  BlundersUnresolved = 4,
};

struct CHvnLocalizerBlunderDetectedInfo {
  QString name;
  BlunderCode horizontal = BlunderCode::None;
  BlunderCode vertical = BlunderCode::None;

  /// A heading and a line on the pair for the surveyor; empty when nothing was found.
  [[nodiscard]] QString GetSummaryText() const;
};

/// Looks for control points keyed in or measured wrongly before a site calibration is accepted: solves exact
/// calibrations from minimal subsets of the pairs and measures every other pair against each. A pair that lands far off
/// in more than one trial is a blunder and is taken out of every trial, until no pair is flagged twice.
class CHvnLocalizerBlunderDetector {
 public:
  /// Pairs per horizontal trial (1 or 2) and per vertical trial (1 or 3); other values make the direction fail.
  CHvnLocalizerBlunderDetector(int horizontalMode, int verticalMode);
  virtual ~CHvnLocalizerBlunderDetector();

  /// Copies the calibration, solves what it lacks and builds the trials.
  [[nodiscard]] bool Prepare(const CHvnLocalizer& calibration);
  /// False only when a trial cannot be solved; its error is in GetCalibrationError().
  [[nodiscard]] bool Detect(BlunderResult& horizontal, BlunderResult& vertical);
  /// Stops the calibration using the pairs found to be blunders.
  void ApplyToCalibration(CHvnLocalizer& calibration) const;

  [[nodiscard]] const std::map<QString, CHvnLocalizerBlunderDetectedInfo>& GetResults() const { return m_results; }
  [[nodiscard]] ProjectionError GetCalibrationError() const { return m_error; }
  [[nodiscard]] int CountHorizontalTrials() const { return static_cast<int>(m_horizontalTrials.size()); }
  [[nodiscard]] int CountVerticalTrials() const { return static_cast<int>(m_verticalTrials.size()); }

  // Limits in metres.
  [[nodiscard]] static constexpr double GetHorizontalSuspectLimit() { return 0.015; }
  [[nodiscard]] static constexpr double GetHorizontalAcceptLimit() { return 0.03; }
  [[nodiscard]] static constexpr double GetHorizontalBlunderLimit() { return 0.035; }
  [[nodiscard]] static constexpr double GetVerticalSuspectLimit() { return 0.035; }
  [[nodiscard]] static constexpr double GetVerticalAcceptLimit() { return 0.04; }
  [[nodiscard]] static constexpr double GetVerticalBlunderLimit() { return 0.05; }

 private:
  using Trials = std::vector<std::unique_ptr<CHvnLocalizer>>;
  struct Direction;

  [[nodiscard]] Direction HorizontalDirection() const;
  [[nodiscard]] Direction VerticalDirection() const;
  [[nodiscard]] bool BuildTrials(const Direction& direction, int pairsPerTrial);
  [[nodiscard]] bool ThinTwoPairTrials();
  [[nodiscard]] bool DetectIn(const Direction& direction, BlunderResult& result);

  CHvnLocalizer m_calibration;
  int m_horizontalMode;
  int m_verticalMode;
  std::map<QString, CHvnLocalizerBlunderDetectedInfo> m_results;
  Trials m_horizontalTrials;
  Trials m_verticalTrials;
  ProjectionError m_error;
};

}  // namespace corvane
