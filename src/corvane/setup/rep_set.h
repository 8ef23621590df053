#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "instruments/shot_data.h"
#include "jobfile/records/observation_records.h"

namespace corvane {

struct RepetitionSettings;

enum class RepSetStatus { New = 0, Cancelled = 1, Accepted = 2, Rejected = 3 };

/// What is to become of a set that has been reduced.
enum class RepSetVerdict { Accept = 1, Stop = 2, MeasureAgain = 4 };

/// Shows the surveyor by how much a set's faces disagree, and gives the answer.
using RepSetPrompt = std::function<RepSetVerdict(const QString& text)>;

/// The tolerances that a reduced set is held to, and the question put to the surveyor about a set that exceeds one.
struct RepSetCheck {
  const RepetitionSettings& tolerances;
  RepSetPrompt prompt;
};

enum class RepSetSlot { BacksightFace1 = 1, BacksightFace2 = 2, ForesightFace1 = 4, ForesightFace2 = 8 };
using RepSetSlots = QFlags<RepSetSlot>;
constexpr RepSetSlots operator|(RepSetSlot left, RepSetSlot right) {
  return RepSetSlots(left) | right;
}

/// One round on both faces to a backsight and a foresight, or to one of them.
struct CRepSet {
  /// The observing order in which only the horizontal angle is reduced.
  static constexpr int kHorizontalOnlyOrder = 8;

  /// Starts in the observing order of the settings.
  explicit CRepSet(const RepetitionSettings& settings);
  /// Starts in the observing order given.
  explicit CRepSet(int orderType) : m_orderType(orderType) {}

  [[nodiscard]] bool Measures(RepetitionFlag value) const { return m_measureMask.testFlag(value); }
  [[nodiscard]] bool IsAccepted() const { return m_status == RepSetStatus::Accepted; }
  /// Whether the shots in these slots hold every value that the set measures; the face-2 foresight needs a distance
  /// only where the settings measure one on both faces.
  [[nodiscard]] bool IsComplete(RepSetSlots wanted, const RepetitionSettings& settings) const;

  // These work out the means and the face differences; a value read on one face only is its own mean. With a check, a
  // set that exceeds one of its tolerances is put to the surveyor; any other is accepted.

  /// The angle from backsight to foresight, as a reading of a circle that shows `backsightCircle` on the backsight.
  RepSetVerdict ReduceRepSet(double backsightCircle, const std::optional<RepSetCheck>& check = std::nullopt);
  RepSetVerdict ReduceBacksightSet(const std::optional<RepSetCheck>& check = std::nullopt);
  RepSetVerdict ReduceForesightSet(const std::optional<RepSetCheck>& check = std::nullopt);

  RepSetStatus m_status = RepSetStatus::New;
  int m_setNumber = 0;            ///< From 1 within its list.
  RepetitionFlags m_measureMask;  ///< None for a set that was cancelled or rejected.
  int m_orderType;
  bool m_included = true;  ///< The surveyor may leave a backsight set out of the summary.

  CShotData m_foresightFace1;
  CShotData m_foresightFace2;
  CShotData m_backsightFace1;
  CShotData m_backsightFace2;

  double m_meanHorizontal = 0;
  double m_meanZenith = 0;
  double m_meanDistance = 0;
  double m_backsightCircle = kUnset;
  double m_horizontalDifference = 0;
  double m_zenithDifference = 0;
  double m_distanceDifference = 0;

  DbIdList m_observationIds;  ///< In the order observed.
  CDbId m_setRecordId;        ///< None until the set is stored.
};

/// The sets of one measurement. Appending leaves references to the others good.
class CRepSetList : public std::deque<CRepSet> {};

/// The backsight sets that were measured at a setup.
struct BacksightSets {
  CRepSetList sets;
  CDbId setupId;
};

/// Writes the mean of the accepted sets into the shot's raw values, unset where no set has one. False for no sets.
bool MeanOfRepSets(const CRepSetList& sets, CShotData& mean);

}  // namespace corvane
