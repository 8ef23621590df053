#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"

namespace corvane {

/// The pointings of an angle set, and the shot type of their repetition-observation records.
enum class PointingKind { BacksightFace1 = 0, BacksightFace2 = 1, SideshotFace1 = 2, SideshotFace2 = 3 };

/// One set to one target of an angle-set run. A sideshot set holds its own pointings in the foresight slots and copies
/// of the same set's backsight pointings in the backsight slots; a backsight set uses the backsight slots alone.
struct CRadialSideshotSet : CRepSet {
  static constexpr int kBacksightIndex = -1;

  explicit CRadialSideshotSet(int pointIndex = kBacksightIndex);

  /// Whether both pointings of the target hold a circle reading and its reduction.
  [[nodiscard]] bool HasBothCircles(bool backsight) const;

  bool m_excluded = false;  ///< The surveyor discarded this set number.
  int m_pointIndex;         ///< In measuring order; kBacksightIndex for the backsight.
  int m_distanceMode = -1;  ///< 0 angles and distance, 1 angles only.
  int m_nameDecision = 0;   ///< The point-name row's entry mode, with which the point is stored.
  CSmartTarget m_target;
};

/// The sets to one target, in set order, with what the point is stored with.
struct CRadialSideshotSetList {
  /// The sets that count for the point's mean: those not discarded that have their set record.
  [[nodiscard]] CRepSetList GetStoredSets() const;

  std::deque<CRadialSideshotSet> m_sets;
  bool m_codeMode = false;  ///< The description was keyed as a feature code with attributes.
  QString m_description;
  QString m_codeText;
  KdlFeatureCodeInfoList m_attributes;
  QString m_pointName;  ///< Empty for the backsight.
};

/// Where a run of the angle-set routine stands after a step, and what a pointing page tells the run.
enum class AngleSetState {
  None = 0,
  GoOn = 1,      ///< on to the next pointing
  Cancel = 2,    ///< the run ends
  StepDone = 4,  ///< the step's points are done, or no more new points are measured
  DropPoint = 5  ///< leave the point out of every set
};

/// Which pointing of the set before the last one `GetPreviousSetValue` reads.
enum class PreviousPointing { BacksightFace2, SideshotFace2 };

/// The face and set differences of the last pointing reduced; unset where none was worked out.
struct PointingDifferences {
  double horizontalFace = kUnset;
  double horizontalSet = kUnset;
  double zenithFace = kUnset;
  double zenithSet = kUnset;
  double distanceFace = kUnset;
  double distanceSet = kUnset;
};

/// A point measured so far, where its face-1 pointing puts it.
struct MeasuredPointMark {
  QString name;
  CLocation location;
};

/// One run of the angle-set routine: a backsight and any number of sideshot points, each pointed on both faces in every
/// set. Keeps the sets of every target and reduces each pointing against the other face and the earlier sets. Reads the
/// current station setup of the job it is handed, and stores its sets there. For the user-interface thread only.
class CRadialSideshots {
 public:
  static constexpr int kDefaultSetCount = 3;

  explicit CRadialSideshots(const JobHandle& job);
  ~CRadialSideshots();
  CRadialSideshots(const CRadialSideshots&) = delete;
  CRadialSideshots& operator=(const CRadialSideshots&) = delete;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Whether an angle-set run is open. Its sets know their targets by name, so meanwhile no target may be renamed.
  [[nodiscard]] static bool IsAnyRunOpen() { return s_openRuns > 0; }

  /// Reduces the pointing that `set`, a working copy of the target's last set, now holds, and puts any difference
  /// beyond the tolerances to the surveyor. `setList` is the target's list. Without a prompt every pointing is kept.
  RepSetVerdict ReducePointing(PointingKind kind, CRadialSideshotSet& set, const CRadialSideshotSetList& setList,
                               const RepSetPrompt& prompt);

  /// The raw value of the set before the last one; unset when the list holds one set or fewer.
  [[nodiscard]] static double GetPreviousSetValue(PreviousPointing pointing, RepetitionFlag component,
                                                  const CRadialSideshotSetList& setList);
  /// Over the accepted sets before the last one that measured the component: the circular mean of their directions,
  /// or the mean of their zeniths or distances. Unset when none qualifies.
  [[nodiscard]] static double GetMeanOfPreviousSets(RepetitionFlag component, const CRadialSideshotSetList& setList);
  /// The plain angle from the backsight to the point over the earlier sets, not reduced to a turn; unset without one.
  [[nodiscard]] static double GetMeanAngleOfPreviousSets(const CRadialSideshotSetList& setList);
  /// The circular mean of the backsight sets' directions; unset without one.
  [[nodiscard]] double GetMeanBacksightCircle() const;

  [[nodiscard]] int CountCompleteBacksightSets() const;
  [[nodiscard]] int CountCompleteSetsOfPoint(const QString& name) const;
  [[nodiscard]] int GetPointCount() const { return static_cast<int>(m_pointSets.size()); }
  [[nodiscard]] CRadialSideshotSetList* FindPointListByIndex(int index) const;
  [[nodiscard]] CRadialSideshotSetList* FindPointList(const QString& name) const;
  [[nodiscard]] bool IsPointNameUsed(const QString& name) const { return FindPointList(name) != nullptr; }
  /// Starts the sets of a new point; its sets are appended by the caller.
  CRadialSideshotSetList& AddPoint(const QString& name);
  /// Takes in a point measured on its first pointing, under the list's point name.
  CRadialSideshotSetList& AddPoint(std::unique_ptr<CRadialSideshotSetList> list);
  void RemovePoint(const QString& name);
  /// The point lists in measuring order.
  [[nodiscard]] const std::vector<std::unique_ptr<CRadialSideshotSetList>>& GetPointLists() const {
    return m_pointSets;
  }

  [[nodiscard]] bool GetFirstFace1Shot(const QString& name, CShotData& shot) const;
  [[nodiscard]] bool GetFirstBacksightFace1Shot(CShotData& shot) const;
  /// Whether the shot repeats another point's pointing on that face (1 or 2); if so, gives that point's name and index.
  [[nodiscard]] bool FindDuplicateShot(int face, const CShotData& shot, QString& name, int& index) const;
  /// Whether the current target agrees with every earlier use of a target of its name. Says why not.
  [[nodiscard]] bool CheckTargetsOfPoints() const;
  /// Ends the set at the backsight's face-2 pointing: every point's last set takes it, is reduced on its own faces and
  /// is stored as a set record. False only without a set.
  [[nodiscard]] bool CompleteSetsWithBacksightFace2(const CRadialSideshotSet* backsightSet);
  /// Marks the sets numbered above `setNumber` as discarded.
  void ExcludeSetsAfter(int setNumber);
  /// Where every measured point but `exceptName` lies, from its face-1 pointings.
  [[nodiscard]] std::vector<MeasuredPointMark> GetMeasuredPointMarks(const QString& exceptName) const;

  [[nodiscard]] const PointingDifferences& GetLastDifferences() const { return m_lastDifferences; }

  // The run itself, with its screens, lies in the routine's screen code.

  /// Measures every set to the backsight and the points and stores the points; nothing after a cancel, unless the
  /// surveyor chose to keep the complete sets.
  void Run();
  /// The steps of set `set` (from 0), each giving the state of the run.
  [[nodiscard]] AngleSetState MeasureBacksightFace1(int set);
  [[nodiscard]] AngleSetState MeasureSideshotsFace1(int set);
  [[nodiscard]] AngleSetState MeasureSideshotsFace2(int set);
  [[nodiscard]] AngleSetState MeasureBacksightFace2(int set);
  /// Stores every point from its sets, in measuring order, and the run's radial record. False when a store failed.
  bool StorePoints();

  int m_setCount = kDefaultSetCount;  ///< Sets of the run; the first backsight pointing may change it.
  int m_pointCount = 0;               ///< Sideshot points measured in set 1.
  int m_reverseFace2Order;            ///< 0 repeats the points on face 2 in the order of face 1.
  CRadialSideshotSetList m_backsightSets;
  std::unique_ptr<CSmartTarget> m_backsightTarget;  ///< The one used in set 1.
  bool m_keepCompleteSets = false;                  ///< Cancelled, keeping the sets completed so far.
  int m_currentSet = 0;                             ///< From 0.
  QString m_runningPointName;                       ///< The name last proposed for a new point.
  /// A face-2 pointing of the current set is taken: the telescope is on face 2 and needs no turning over.
  bool m_telescopeOnFace2 = false;

 private:
  JobHandle m_job;
  /// Runs open now; a run counts from its construction to its destruction.
  static inline int s_openRuns = 0;
  std::vector<std::unique_ptr<CRadialSideshotSetList>> m_pointSets;
  PointingDifferences m_lastDifferences;
};

}  // namespace corvane
