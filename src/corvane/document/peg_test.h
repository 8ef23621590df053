#pragma once

#include <array>
#include <vector>

#include <QDateTime>
#include <QString>

#include "corvane/setup/last_level_reading.h"
#include "corvane/setup/level_loop.h"
#include "corvane/setup/level_messages.h"
#include "corvane/setup/reading_set.h"
#include "platform/unset.h"

namespace corvane {

class CCorvaneDoc;

/// The four sets of a two-peg test: staff A then staff B from setup 1, and again from setup 2. The steps run A1, B1,
/// A2, B2; storage and lists go by the index.
enum class PegSet { A1 = 0, A2 = 1, B1 = 2, B2 = 3 };
inline constexpr std::array kPegSetsInOrder{PegSet::A1, PegSet::B1, PegSet::A2, PegSet::B2};

[[nodiscard]] constexpr bool IsStaffA(PegSet set) {
  return set == PegSet::A1 || set == PegSet::A2;
}
[[nodiscard]] constexpr int SetupOf(PegSet set) {
  return set == PegSet::A1 || set == PegSet::B1 ? 1 : 2;
}

/// The readings of one run of the peg test, with the means and worst deviations of its sets and the exceedances that
/// the surveyor accepted. Metres.
class LEV_PegTest_Set {
 public:
  explicit LEV_PegTest_Set(QString name);

  /// False, and nothing kept, for a set outside the four or a null reading.
  bool AddReading(int set, LevelReading reading);
  /// The mean reading and distance of the set, with their counts; false for a set without readings.
  bool ComputeMeans(int set);
  /// The signed deviation from the mean that is largest in size, once the set is complete.
  bool ComputeDeviation(int set);

  QString m_strName;
  std::array<bool, 4> m_bMinReadingAccepted{};
  std::array<bool, 4> m_bSightLengthAccepted{};
  std::array<bool, 4> m_bThreeWireAccepted{};
  std::array<double, 4> m_dMeanReading;
  std::array<double, 4> m_dMeanDistance;
  std::array<int, 4> m_nReadingCount{};
  std::array<int, 4> m_nDistanceCount{};
  std::array<bool, 4> m_bReadingDeviationAccepted{};
  std::array<bool, 4> m_bDistanceDeviationAccepted{};
  std::array<double, 4> m_dDeviation;
  std::array<std::vector<LevelReading>, 4> m_listReadings;
};

/// A reading record of the peg test from the level shot record.
[[nodiscard]] LevelReading MakePegReading(const LevelShotRecord& shot, int stadiaConstant);

/// The collimation error of a peg test from the mean readings and sight lengths of its sets, A1, B1, A2, B2 in
/// the order taken. A reading carries c times its sight length, so the change in the rise from A to B between the
/// setups is c times the change in the difference of sight lengths (B less A); that difference is `sightDifference`.
/// The error is unset when the difference of sights did not change, which leaves c undetermined.
struct PegCollimation {
  double sightDifference = platform::kUnset;
  double error = platform::kUnset;
};
[[nodiscard]] PegCollimation ComputePegCollimation(const std::array<double, 4>& readings,
                                                   const std::array<double, 4>& distances);

/// What the four sets give: their means and deviations, and the collimation error, the height difference per metre
/// of sight that the line of sight departs from the horizontal.
struct PegTestResult {
  explicit PegTestResult(const LEV_PegTest_Set& set);

  std::array<double, 4> meanReading;
  std::array<double, 4> meanDistance;
  /// Unset for a set of two readings or fewer, which have no deviation worth the name.
  std::array<double, 4> deviation;
  double collimationError = platform::kUnset;
};

/// The stored figures of a peg test: the four mean readings, the distance and the collimation error.
struct PegTestFigures {
  double a1 = platform::kUnset;
  double b1 = platform::kUnset;
  double a2 = platform::kUnset;
  double b2 = platform::kUnset;
  double distance = platform::kUnset;
  double error = platform::kUnset;
};

/// Rebuilds the peg test entry of a holder from its reading sets, when a job is opened: the stored figures with the
/// sets attached, and a warning logged for each figure that the sets do not give again. Complaints follow the
/// quiet-flag rule with the peg tests' source.
[[nodiscard]] bool MakePegTestRecord(LevelMessageLog& log, bool quiet, CLevelLoopObject& holder,
                                     LEV_Records_Other_Than_LL_node* entry, const PegTestFigures& stored,
                                     QDateTime time, QString description);

/// Writes the test to the job: each set's readings, its reduced observation and note, then the LevelPegTest record.
/// False, with nothing written, unless every set holds readings; records written before a failure stay.
[[nodiscard]] bool StorePegTest(CCorvaneDoc& job, const LEV_PegTest_Set& set, const PegTestResult& result);

}  // namespace corvane
