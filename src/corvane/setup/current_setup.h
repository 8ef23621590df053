#pragma once

#include <map>
#include <memory>

#include "corvane/jobdata/point_names.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/observation_reduction.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/repeated_shot_memory.h"
#include "corvane/setup/smart_target_store.h"
#include "corvane/setup/station_setup_parameters.h"
#include "jobfile/records/projection_record.h"

namespace corvane {

class CHvnProjection;
class CJobFileDoc;
class CPointRecord;
class CSettings;
class GnssSetup;
class GroundValues;
class ProjectionGridScaling;
class SetupJob;

/// A scale setting as the program settings hold it, to be compared with the job's.
struct ScaleSetting {
  ScaleMode mode = ScaleMode::None;
  double factor = 1;
  /// The project point of a projection's scale, in radians and metres; of the other modes only the height counts.
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;
  bool withoutGround = false;
};

/// What every measuring routine asks about the instrument station in force, and the state that outlives a screen: the
/// targets, the setup solvers, the calibration pairs and the level loops. Of the setup it keeps only the record's id,
/// so it never falls behind the job. Without a record every answer is unset, null or false.
///
/// It reads its job's records in the job in memory and stores through its `SetupJob`. The document owns it for the life
/// of the program. For the user-interface thread only.
class CurrentSetup {
 public:
  explicit CurrentSetup(SetupJob& job);
  ~CurrentSetup();

  /// At the start of the program: loads the targets.
  void Initialise();
  /// As the job file is closed.
  void ForgetJob();

  // The station setup (current_setup.cpp).

  /// Stores the setup in the job and puts it in force. After a failure the previous one still is.
  [[nodiscard]] bool ApplyStationSetup(const StationSetupParameterBlock& block);
  /// Under the projection's scale, notes the station's height above the ellipsoid, or above the ground's height, with
  /// the setup record; elsewhere nothing. False when the job's own projection record is not in force.
  bool AddStationHeightNote(const CLocation& station, const CDbId& setupRecord);
  /// Stores the same setup again, as a plain one with a new reading on the backsight.
  [[nodiscard]] bool ReorientStationSetup(double backsightCircle);
  void ClearStationSetup();
  /// Puts the last setup of a job that was opened back in force: the instrument stands where the job left it.
  void ResumeStationSetup(const CDbId& recordId);

  /// Only these four ask whether the setup is in force; the rest also answer for one that is merely remembered.
  [[nodiscard]] bool HasOccupiedPoint() const { return m_setupValid && GetOccupiedPoint(); }
  [[nodiscard]] bool IsBacksightKnown() const;
  [[nodiscard]] bool BacksightRecordExists() const;
  /// Whether the point is the backsight, or one of several.
  [[nodiscard]] bool IsSetupReferencePoint(const CPointRecord& point) const;

  [[nodiscard]] const CDbId& GetStationSetupRecordId() const { return m_setupRecordId; }
  [[nodiscard]] CSurveyFileRecordStationSetup* GetStationSetupRecord() const;
  /// Found by name, so a point that has been stored anew takes over.
  [[nodiscard]] CPointRecord* GetOccupiedPoint() const;
  [[nodiscard]] CPointRecord* GetBacksightPoint() const;
  /// Counter-clockwise from grid east.
  [[nodiscard]] double GetBacksightAzimuth() const;
  [[nodiscard]] double GetBacksightCircle() const;
  [[nodiscard]] double GetInstrumentHeight() const;
  [[nodiscard]] bool IsCurvatureCorrectionOn() const;
  [[nodiscard]] double GetRefractionCoefficient() const;
  /// Unset unless the correction is applied.
  [[nodiscard]] double GetSetupPpm() const { return GetSetupPpmCorrection().GetAppliedPpm(); }
  [[nodiscard]] PpmCorrection GetSetupPpmCorrection() const;
  /// By the surveyor's choice, or because the station has no elevation.
  [[nodiscard]] bool IsHorizontalOnlySetup() const;

  /// Fills the shot's reduced values, for the given target or else the current one. False when the grid's scale is not
  /// to be had.
  [[nodiscard]] bool ReduceShot(CShotData& shot, const CSmartTarget* target = nullptr) const;
  /// The grid direction, counter-clockwise from east, in which the circle gives this face-1 reading.
  [[nodiscard]] double GetDirectionOfCircle(double circle) const;
  /// The mark under the current target, for a reduced shot; without an elevation from a horizontal-only setup.
  [[nodiscard]] CLocation GetShotLocation(const CShotData& shot) const;
  /// Fills the shot's raw values with what the instrument would read to the current target.
  void UnreduceShot(CShotData& shot) const { MakeReduction(nullptr).UnreduceObservation(shot); }
  /// The zenith that the instrument reads on the current target; see ObservationReduction::SightedZenith.
  [[nodiscard]] double SightedZenith(double gridDistance, double heightDifference, double rise) const {
    return MakeReduction(nullptr).SightedZenith(gridDistance, heightDifference, rise);
  }

  // The coordinate system.

  /// The job's coordinate system in force; it lives as long as this object.
  [[nodiscard]] CHvnProjection& GetProjectionEngine() const { return *m_projection; }
  /// Null while the job has neither a scale nor a projection.
  [[nodiscard]] const GridScaling* GetGridScaling() const;
  /// The program's settings, as its job was handed them.
  [[nodiscard]] CSettings& Settings() const;
  /// What result lines show of ground values beside grid values, for this job while it is open.
  [[nodiscard]] const GroundValues& GetGroundValues() const { return *m_groundValues; }
  /// The ground length of a grid distance from the station. Unless `quiet`, a lost station is reported.
  [[nodiscard]] std::optional<double> GridToGroundAtStation(double distance, double heightDifference, bool quiet) const;
  /// Hands the scale to the engine, and remembers its reference, which the next question for one offers again.
  void SetScaleMode(ScaleMode mode, double factor, double latitude, double longitude, double height);
  /// Whether the settings ask for another scale than the job has, so that its coordinate system must be rebuilt.
  [[nodiscard]] bool ScaleSettingsDiffer(const ScaleSetting& setting) const;
  /// Whether the azimuths or the grid's directions differ from the job's.
  [[nodiscard]] bool GroundSettingsDiffer(bool southAzimuth, bool southWestGrid) const;

  // The GNSS control records of the site calibration, by the names of their points. The document keeps them up.

  void SetCalibrationPair(const QString& pointName, const CDbId& control) { m_calibrationPairs[pointName] = control; }
  void RemoveCalibrationPair(const QString& pointName) { m_calibrationPairs.erase(pointName); }
  void ClearCalibrationPairs() { m_calibrationPairs.clear(); }
  [[nodiscard]] CDbId FindCalibrationPair(const QString& pointName) const;
  /// Whether the point has a pair that is, or is not, marked as no part of the calibration.
  [[nodiscard]] bool IsCalibrationPairFlagged(const QString& pointName) const;
  [[nodiscard]] bool IsCalibrationPairUnflagged(const QString& pointName) const;

  // The solvers, which exist while the setup screens need them. `Ensure` also resets; a count is -1 without a solver.

  ResectionEngineV2& EnsureResectionEngine();
  void DeleteResectionEngine();
  [[nodiscard]] ResectionEngineV2* GetResectionEngine() const { return m_resection.get(); }
  [[nodiscard]] int GetResectionPointCount() const;
  [[nodiscard]] bool HasResectionObservations() const { return GetResectionPointCount() > 0; }

  CMultiBacksightEngine& EnsureMultiBacksightEngine();
  void DeleteMultiBacksightEngine();
  [[nodiscard]] CMultiBacksightEngine* GetMultiBacksightEngine() const { return m_multiBacksight.get(); }
  [[nodiscard]] int GetMultiBacksightCount() const;
  [[nodiscard]] bool HasMultiBacksightObservations() const { return GetMultiBacksightCount() > 0; }

  [[nodiscard]] LevelLoopBook& GetLevelLoops() { return m_levelLoops; }
  [[nodiscard]] const LevelLoopBook& GetLevelLoops() const { return m_levelLoops; }
  [[nodiscard]] GnssSetup& GetGnssSetup() const { return *m_gnss; }
  /// The backsight sets measured at the setup in force; emptied whenever the setup changes.
  [[nodiscard]] BacksightSets& GetBacksightSets() { return m_backsightSets; }
  [[nodiscard]] const BacksightSets& GetBacksightSets() const { return m_backsightSets; }
  /// The last shot from the station, for the check of the next against it.
  [[nodiscard]] RepeatedShotMemory& GetRepeatedShots() { return m_repeatedShots; }

  // The targets (current_setup_targets.cpp).

  [[nodiscard]] CSmartTargetStore& GetTargetStore() { return m_targets; }
  /// May be null.
  [[nodiscard]] CSmartTarget* GetCurrentTarget() const { return m_targets.GetCurrent(); }
  [[nodiscard]] TargetTypes GetCurrentTargetType() const;
  [[nodiscard]] double GetTargetHeight() const { return HeightOfTarget(GetCurrentTarget()).GetHeight(); }
  bool SelectStoredTarget(TargetTypes type) { return m_targets.SelectTargetOfType(type); }

  /// Whether the backsight has a target of its own; otherwise the current one stands for it.
  [[nodiscard]] bool HasBacksightTarget() const { return m_backsightTarget != nullptr; }
  [[nodiscard]] CSmartTarget* GetBacksightTarget() const;
  [[nodiscard]] double GetBacksightTargetHeight() const { return HeightOfTarget(GetBacksightTarget()).GetHeight(); }
  /// An unknown name changes nothing.
  void SetBacksightTarget(const QString& name);
  void ClearBacksightTarget();

  /// These two switch the instrument to the backsight's target and back; BacksightTargetScope pairs them.
  bool UseBacksightTarget();
  bool RestoreForesightTarget();
  [[nodiscard]] bool IsBacksightTargetInUse() const { return m_backsightTargetInUse; }
  /// Likewise for the target of the second measure key. Both refuse while the backsight's is in use.
  bool BeginSecondKeyTarget();
  bool EndSecondKeyTarget();

  bool m_targetsLocked = false;  ///< Set during a measurement, to keep the target manager shut.

 private:
  [[nodiscard]] bool HasOwnProjectionRecord() const;
  /// The combined factor at the station and its height, noted with the setup record; false when there is no factor.
  [[nodiscard]] bool NoteProjectionScale(const CLocation& station, const CDbId& setupRecord);
  [[nodiscard]] ObservationReduction MakeReduction(const CSmartTarget* target) const;
  [[nodiscard]] std::optional<bool> IsPairLeftOut(const QString& pointName) const;
  void SaveCurrentTarget();
  bool SelectSavedTarget(bool force);
  void ForgetTarget(const CSmartTarget& target);

  SetupJob& m_job;
  CJobFileDoc& m_document;
  std::unique_ptr<CHvnProjection> m_projection;
  std::unique_ptr<ProjectionGridScaling> m_gridScaling;
  std::unique_ptr<GroundValues> m_groundValues;
  BacksightSets m_backsightSets;
  CDbId m_setupRecordId;
  bool m_setupValid = false;
  std::unique_ptr<ResectionEngineV2> m_resection;
  std::unique_ptr<CMultiBacksightEngine> m_multiBacksight;
  std::map<QString, CDbId, PointNameLess> m_calibrationPairs;
  LevelLoopBook m_levelLoops;
  std::unique_ptr<GnssSetup> m_gnss;
  RepeatedShotMemory m_repeatedShots;

  CSmartTarget* m_backsightTarget = nullptr;
  bool m_backsightTargetInUse = false;
  CSmartTarget* m_savedTarget = nullptr;  ///< The foresight's, while another is current.
  TargetTypes m_savedTargetType = TargetTypes::Prism;
  QString m_savedReflectorlessName;
  CSmartTargetStore m_targets;  // Last, as it asks for the backsight target while it is destroyed.
};

/// While it lives, the backsight's own target, if there is one, is current.
class BacksightTargetScope {
 public:
  explicit BacksightTargetScope(CurrentSetup& setup);
  BacksightTargetScope(const BacksightTargetScope&) = delete;
  BacksightTargetScope& operator=(const BacksightTargetScope&) = delete;
  ~BacksightTargetScope();

 private:
  CurrentSetup& m_setup;
  bool m_wasInUse;
};

}  // namespace corvane
