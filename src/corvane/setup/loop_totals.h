#pragma once

#include "corvane/setup/level_loop.h"
#include "corvane/setup/level_messages.h"

namespace corvane {

class CPointDatabase;

/// The figures a level run is judged by: reading and distance sums (their difference is the rise carried through the
/// loop), sight-length extremes and balance, and the misclosure at the closing point. Metres.
struct LevelLoopTotals {
  static constexpr double kNoShortest = 1.7e307;

  double backsightReadings = 0;
  double foresightReadings = 0;
  double backsightDistances = 0;  ///< Unset when a single-wire pending backsight has none.
  double foresightDistances = 0;
  CDbId startBenchmark;
  QString description;
  double startElevation = platform::kUnset;
  CDbId closingPoint;
  double knownClosingElevation = platform::kUnset;
  double computedClosingElevation = platform::kUnset;
  double misclosure = platform::kUnset;  ///< Computed minus known.
  double allowedMisclosure = platform::kUnset;
  double shortestBacksight = kNoShortest;
  double longestBacksight = 0;
  double shortestForesight = kNoShortest;
  double longestForesight = 0;
  double largestSightDifference = platform::kUnset;  ///< Signed backsight minus foresight.
};

/// A setup that a result screen has measured but not stored; any value may be unset.
struct LevelPendingSetup {
  double backsightDistance = platform::kUnset;
  double foresightDistance = platform::kUnset;
  double backsightReading = platform::kUnset;
  double foresightReading = platform::kUnset;
};

/// Why the totals are incomplete; Complete is 1.
enum class LevelTotalsResult {
  Complete = 1,
  NoEntries = -2,
  NoForesight = -4,
  NoClosingPoint = -5,
  ClosingPointWithoutElevation = -6,
  NoLoopOpen = -7,
  NoBacksight = -8,
  ClosingPointNotInJob = -9,
};

/// Totals the loop, with a pending setup (its foresight point, that point's elevation, and whether the setup has
/// its own backsight) when one is given. Single-wire pending sights without distance, under that method, unset the
/// distance figures. A closing point without elevation is a warning shown at once.
[[nodiscard]] LevelTotalsResult ComputeLoopTotals(const CLevelLoopObject& loop, const CPointDatabase& points,
                                                  LevelLoopTotals& totals, const LevelPendingSetup* pending = nullptr,
                                                  const QString& pendingPoint = {},
                                                  double pendingElevation = platform::kUnset,
                                                  bool withBacksight = false, bool singleWireMethod = false);

/// Checks that the loop's entries form a valid level run whose stored heights agree with those recomputed, and appends
/// the summary entry. Complaints follow the quiet-flag rule with the loop's name as the source.
[[nodiscard]] bool MakeLoopSummaryRecord(const LevelComplaints& complaints, CLevelLoopObject& loop,
                                         const CPointDatabase& points, const CDbId& recordId);

}  // namespace corvane
