#pragma once

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QString>

#include "corvane/namespace.h"
#include "jobfile/records/level_records.h"
#include "platform/unset.h"

namespace corvane {

class CPointDatabase;

/// What an entry of a level loop is. The values are those the loops have always used, and must not change.
enum class LevelEntryKind {
  RawReading = 1,
  BacksightSet = 2,
  ForesightSet = 3,
  PegTestReading = 6,
  PegTestSet = 7,
  PegTest = 8,
  LoopClose = 9,
  LoopOpen = 10,
  Backsight = 11,
  Foresight = 12,
  SideShot = 13,
  Stakeout = 14,
  LoopSummary = 15,
};

/// The data a loop was opened with: the control benchmark as it stood then.
struct LEV_LL_Loop_Open_Record {
  QString loopName;
  CDbId benchmark;
  double northing = platform::kUnset;
  double easting = platform::kUnset;
  double elevation = platform::kUnset;
  QDateTime time;
  QString description;
};

/// One reading of one pointing. Values by method: three-wire 1 upper, 2 middle, 3 lower, 4 stadia factor;
/// single-wire 1 the reading; electronic 1 reading, 2 distance; trigonometric 2 to 5 the two faces' zenith angles
/// and slope distances.
struct LEV_Records_Other_Than_LL_node;
struct LEV_LF_Reduced_Observation_Record_node;

struct LEV_LB_Raw_Observation {
  QString loopName;  ///< Empty for a peg-test reading.
  LevelSight sight = LevelSight::None;
  LevelMethod method = LevelMethod::None;
  CDbId target;  ///< Of a trigonometric reading.
  std::array<double, 5> values{platform::kUnset, platform::kUnset, platform::kUnset, platform::kUnset,
                               platform::kUnset};
  const LEV_LF_Reduced_Observation_Record_node* averagedInto = nullptr;  ///< A reading is averaged only once.
};

struct LEV_LP_Peg_Test_Record;

/// One averaged reading set: the readings of one point in one setup. Set values by method: three-wire 1 to 4 the
/// means of the wires and stadia factor, 5 the reading used, 6 the distance; single-wire 1 and 2 the reading;
/// electronic 1 the reading, 2 the distance; trigonometric 3 the reading equivalent, 4 the horizontal distance.
struct LEV_LF_Reduced_Observation_Record_node {
  /// The reading used and the distance (unset for single-wire sets).
  [[nodiscard]] double Reading() const;
  [[nodiscard]] double Distance() const;

  QString loopName;
  LevelSight sight = LevelSight::None;
  QString pointName;
  LevelShotType shotType = LevelShotType::None;
  QString description;
  bool turningPoint = false;
  LevelMethod method = LevelMethod::None;
  std::array<double, 6> values{platform::kUnset, platform::kUnset, platform::kUnset,
                               platform::kUnset, platform::kUnset, platform::kUnset};
  std::vector<LEV_LB_Raw_Observation*> readings;  ///< Borrowed, newest first.
  const LEV_LP_Peg_Test_Record* pegTest = nullptr;
};

struct LEV_LP_Peg_Test_Record {
  double a1 = platform::kUnset;
  double b1 = platform::kUnset;
  double a2 = platform::kUnset;
  double b2 = platform::kUnset;
  double hd = platform::kUnset;
  double er = platform::kUnset;
  QDateTime time;
  QString description;
  std::vector<LEV_LF_Reduced_Observation_Record_node*> sets;  ///< Borrowed.
};

struct LEV_LC_Loop_Close_Record {
  CDbId closedOn;
  double knownElevation = platform::kUnset;  ///< Of the closing point.
  QDateTime time;
  QString description;
  const LEV_LL_Loop_Open_Record* open = nullptr;
  std::vector<const LEV_LF_Reduced_Observation_Record_node*> sets;  ///< Borrowed, newest first.
};

/// The figures of a closed run, kept as its last entry.
struct LevelLoopSummary {
  double backsightReadings = 0;
  double backsightDistances = 0;
  double foresightReadings = 0;
  double foresightDistances = 0;
  double knownClosingElevation = platform::kUnset;
  double computedClosingElevation = platform::kUnset;
  double shortestBacksight = 0;
  double longestBacksight = 0;
  double shortestForesight = 0;
  double longestForesight = 0;
  double largestSightDifference = platform::kUnset;  ///< Backsight minus foresight distance, signed.
  const LEV_LC_Loop_Close_Record* close = nullptr;
};

/// The closing benchmark's elevation as the job holds it now, which the run is held against: a height given to the
/// benchmark after the loop was closed is the one the loop closes on, as the run itself is carried from its opening
/// benchmark's height as it now stands. The height the close recorded stands only where the job lacks the point or its
/// elevation.
[[nodiscard]] double KnownClosingElevation(const CPointDatabase& points, const LevelLoopSummary& summary);

/// One reduced shot, and the loop's open and summary entries.
struct LEV_Shot_Record {
  CDbId recordId;
  int index = -1;
  QString pointName;
  QString description;
  double reading = platform::kUnset;
  double distance = platform::kUnset;  ///< Unset for single-wire shots.
  /// The height of instrument for a backsight, the elevation otherwise.
  double height = platform::kUnset;
  const LEV_Records_Other_Than_LL_node* source = nullptr;  ///< The set it came from.
  const LEV_LL_Loop_Open_Record* open = nullptr;           ///< Of the loop-open entry.
  std::optional<LevelLoopSummary> summary;                 ///< Of the summary entry.
};

using LevelPayload = std::variant<std::monostate, LEV_LB_Raw_Observation, LEV_LF_Reduced_Observation_Record_node,
                                  LEV_LP_Peg_Test_Record, LEV_LC_Loop_Close_Record, LEV_Shot_Record>;

/// One entry of a loop, made from or written to one job record.
struct LEV_Records_Other_Than_LL_node {
  template <class T>
  [[nodiscard]] T* As() {
    return std::get_if<T>(&payload);
  }
  template <class T>
  [[nodiscard]] const T* As() const {
    return std::get_if<T>(&payload);
  }
  [[nodiscard]] bool IsSet() const {
    return kind == LevelEntryKind::BacksightSet || kind == LevelEntryKind::ForesightSet;
  }
  [[nodiscard]] const LEV_Shot_Record* Shot() const { return As<LEV_Shot_Record>(); }

  LevelEntryKind kind = LevelEntryKind::RawReading;
  CDbId recordId;
  LevelPayload payload;
};

/// A name in one of a loop's name lists. Changed is set when a later record of the job refers to the point.
struct CMyLevelNameString {
  bool changed = false;
  QString name;
};

/// Point names compared without regard to case.
class LevelNameList {
 public:
  /// The index of the name; one already there (in any case) keeps its place and spelling and is unmarked. -1 for an
  /// empty name.
  int AddLevelName(const QString& name);
  /// Removes the last entry of that name.
  void RemoveLevelName(const QString& name);
  [[nodiscard]] int GetLevelNameCount() const { return static_cast<int>(m_names.size()); }
  [[nodiscard]] CMyLevelNameString* GetLevelNameEntry(int index);
  [[nodiscard]] QString GetLevelNameAt(int index) const;
  void ClearLevelNameList() { m_names.clear(); }
  /// Whether the name stands unmarked in the list.
  [[nodiscard]] bool HoldsCurrent(const QString& name) const;
  [[nodiscard]] bool Holds(const QString& name) const;
  /// In that very spelling, marked or not.
  [[nodiscard]] bool HoldsExactly(const QString& name) const;
  void MarkChanged(const QString& name);

 private:
  std::vector<CMyLevelNameString> m_names;
};

/// A level loop: a named run of levelling observations that opens on a control benchmark and closes on a point, or
/// a peg-test holder, which gathers the readings of one peg test. Owned by the job's levelling state; its entries own
/// their payloads, and the pointers between payloads only borrow.
class CLevelLoopObject {
 public:
  CLevelLoopObject();

  [[nodiscard]] const QString& GetLoopName() const;
  [[nodiscard]] bool IsLevelLoop() const { return !m_pegTest && m_open; }
  LEV_Records_Other_Than_LL_node& AppendEntry(LEV_Records_Other_Than_LL_node entry);
  [[nodiscard]] const std::vector<std::unique_ptr<LEV_Records_Other_Than_LL_node>>& Entries() const {
    return m_entries;
  }

  /// Adds each name given to its list, then keeps control benchmarks out of the benchmark list.
  bool AddShotNames(const QString& benchmark, const QString& stakeout, const QString& sideshot,
                    const QString& turningPoint);
  /// "---" without benchmarks.
  [[nodiscard]] QString GetLastBenchmarkName() const;
  /// The setup the loop stands at. The backsight's reading, height of instrument and distance only once it is taken:
  /// otherwise they are unset and the answer is false.
  bool GetCurrentSetup(QString& pointName, double& elevation, double& backsightReading, double& heightOfInstrument,
                       double& backsightDistance) const;
  /// Mode 0 keeps the running state of the setup in one snapshot for the program; mode 1 puts it back, once a
  /// snapshot was taken. False otherwise. The level start page keeps it across a result screen that may be abandoned.
  bool SaveOrRestoreSetup(int mode);

  /// The close and summary of a closed loop, or null.
  [[nodiscard]] const LEV_LC_Loop_Close_Record* GetCloseRecord() const;
  [[nodiscard]] const LEV_Records_Other_Than_LL_node* GetSummaryEntry() const;
  /// The nearest entry of that kind before the index; null past a missing one.
  [[nodiscard]] const LEV_Records_Other_Than_LL_node* FindPreviousEntry(int index, LevelEntryKind kind) const;

  CDbId m_loopId;
  std::unique_ptr<LEV_LL_Loop_Open_Record> m_open;
  bool m_closed = false;
  bool m_pegTest = false;
  double m_startElevation = platform::kUnset;
  double m_currentElevation = platform::kUnset;
  double m_heightOfInstrument = platform::kUnset;
  double m_backsightDistance = platform::kUnset;
  double m_backsightReading = platform::kUnset;
  QString m_currentPointName;
  double m_replayHeightOfInstrument = platform::kUnset;
  double m_replayElevation = platform::kUnset;
  double m_replayStadiaFactor = platform::kUnset;
  bool m_backsightOnControlBenchmark = false;
  int m_lastForesightShotType = -1;
  int m_lastTurnKind = -1;
  bool m_backsightTaken = false;
  bool m_foresightTaken = false;
  LevelNameList m_controlBenchmarks;
  LevelNameList m_benchmarks;
  LevelNameList m_stakeouts;
  LevelNameList m_sideshots;
  LevelNameList m_turningPoints;
  int m_turningPointTurns = 0;
  double m_backsightDistanceSum = 0;
  double m_foresightDistanceSum = 0;
  int m_nextTurningPointNumber = 1;
  std::uint16_t m_loopNumber = 1;
  QString m_stakeoutDescription;
  QString m_nextStakeoutName;
  QString m_sideshotDescription;
  QString m_nextSideshotName;
  QString m_benchmarkDescription;
  QString m_nextBenchmarkName;

 private:
  std::vector<std::unique_ptr<LEV_Records_Other_Than_LL_node>> m_entries;
};

/// "$TP" and the number.
[[nodiscard]] QString MakeTurningPointName(long number);
/// Whether the name is one that `MakeTurningPointName` gives.
[[nodiscard]] bool IsTurningPointName(const QString& name);

}  // namespace corvane
