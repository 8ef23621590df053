#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/document/record_batch.h"
#include "corvane/jobdata/job_file_doc.h"
#include "jobfile/survey_file.h"

namespace jobfile {
struct CSurveyFileRecordDtm;
struct CSurveyFileRecordConventionalDualPrismOffset;
struct CSurveyFileRecordConventionalObservation;
struct CSurveyFileRecordConventionalOffsetAngle;
struct CSurveyFileRecordConventionalOffsetDist;
struct CSurveyFileRecordGpsDistDistOffset;
struct CSurveyFileRecordGpsObservation;
struct CSurveyFileRecordGpsObservationCoordinate;
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileRecordGpsOffset;
struct CSurveyFileRecordStakeoutLevelPoint;
struct StakeoutRecord;
struct CSurveyFileRecordNote;
struct CSurveyFileRecordPointInDirection;
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordRepetitionStore;
struct CSurveyFileRecordResidual;
struct CSurveyFileRecordShootFromTwoEnds;
struct CSurveyFileRecordStationSetup;
enum class ExternalFileType : std::int32_t;
}  // namespace jobfile

namespace instruments {
struct CShotData;
}

namespace framework {
struct LegacyJobInfo;
}

namespace corvane {
class CGlobals;
class CSettings;
class CNewKeyinPoint;
class CNewRecordData;
class CRepSetList;
class CRoadRecord;
class CSelection;
class CTraverse;
class DerivationIndex;
class CSmartTarget;
class CurrentSetup;
class JobCompanion;
class JobCoordinateSystem;
class JobFeatureRecords;
class JobFeatures;
class JobPolylines;
class JobProgress;
class JobScreens;
class JobSetupRecords;
class JobUnitsRecord;
struct OrientedStation;
struct PositionChange;

/// Whether a record of the job may name a point as a known point: a setup's station or backsight, a resection's known
/// point, a base, the source of a direction or of an offset. A caller that knows that none does says `None`, which
/// spares the point's deletion or replacement a walk through the job's records.
enum class KnownPointUse { Possible, None };

/// What the screens offer the next point, as the last stores left it. It is kept for the program's run, from one job to
/// the next; opening a job proposes its next point.
struct NextPointNames {
  QString currentPoint;         ///< Offered for the next stored point, or the first free name after it.
  QString lastDescription;      ///< Of the last point measured with an instrument or keyed in.
  QString lastFeatureCode;      ///< What a feature-code row last gave a stored point, kept apart from the descriptions.
  QString lastGnssPoint;        ///< From which GNSS screens number on.
  QString lastGnssDescription;  ///< Of the last GNSS point, which the GNSS screens offer apart from the other.
  QString lastGnssFeatureCode;  ///< What a GNSS screen's feature-code row last gave a stored point.

  /// Remembers what a stored point was given where the rows of its kind look for it: the codes that a feature-code row
  /// gave it apart from a description, so that neither row is offered the other's text.
  void RememberGiven(const CNewRecordData& point, bool rowsTakeCodes);
};

/// The program's one open job, and the only way in which screens and routines change a job. Every change is appended
/// to the job file as it happens, and coordinates follow from the raw records through `Recalculate`. The object lives
/// as long as the program and is emptied between jobs. For the user-interface thread only.
///
/// It is handed the program's globals, which it resets as each job is set up and saves as each job closes, and the
/// program's settings, which its operations follow.
///
/// Each group of operations below is defined in the source file that its heading names.
/// What comes in from another file, and what goes out to one, are classes handed the job: `JobFileMerge` and its kin.
class CCorvaneDoc : public CJobFileDoc {
 public:
  CCorvaneDoc(CGlobals& globals, CSettings& settings);
  ~CCorvaneDoc() override;

  /// What the next point is offered; the stores write it.
  [[nodiscard]] NextPointNames& NextNames() { return m_nextNames; }
  [[nodiscard]] const NextPointNames& NextNames() const { return m_nextNames; }

  // The document itself (job_document.cpp).

  /// Closes the job, after writing what was still waiting to be written.
  void DeleteContents() override;
  /// Offers a backup if the settings ask for that; the job may always be left.
  [[nodiscard]] bool SaveModified() override;
  /// At the end of the program: remembers the units and the map switches, and closes the job.
  void OnCloseDocument();

  [[nodiscard]] bool HasJob() const { return !m_bNoJob; }
  /// Empty while no job file is open.
  [[nodiscard]] QString GetJobFilePath() const override;
  /// The job's file name, or the product's name without a job.
  [[nodiscard]] QString GetTitle() const;
  /// The projection's, or else what the surveyor chose for the job.
  [[nodiscard]] GridOrientation GetGridOrientation() const override;
  [[nodiscard]] CSurveyFile& GetJobFile() { return m_JobFile; }
  /// While this holds, timers and idle work must leave the job alone.
  [[nodiscard]] bool IsBusy() const;

  /// The screens are borrowed; null goes back to having none.
  void SetScreens(JobScreens* screens) { m_screens = screens; }
  [[nodiscard]] JobScreens& GetScreens() const;

  /// These let the surveyor pick; null when nothing was chosen. `filter` is handed to the picker.
  [[nodiscard]] CPointRecord* SelectPointByDescription(int filter) const;
  [[nodiscard]] CPolyRecord* SelectLineByDescription(int filter) const;
  [[nodiscard]] CRoadRecord* SelectRoadByDescription(CSelection& roads) const;
  [[nodiscard]] IconId GetPointSymbol(const CPointRecord& point) const override;
  void OnRecordAdded(CRecord& record) override;
  void OnRecordRemoved(CRecord& record) override;
  void RegisterLineworkPoint(const CDbId& pointId) override;
  /// The job's feature codes: its library, the lines its coded points draw and the codes in use.
  [[nodiscard]] JobFeatures& Features() const { return *m_features; }
  /// The job's feature records and the linework drawn from them; see document/job_feature_records.h.
  [[nodiscard]] JobFeatureRecords& FeatureRecords() const { return *m_featureRecords; }
  /// The job's coordinate system as its projection records keep it; see document/job_coordinate_system.h.
  [[nodiscard]] JobCoordinateSystem& CoordinateSystem() const { return *m_coordinateSystem; }
  /// The job's units record; see document/job_units_record.h.
  [[nodiscard]] JobUnitsRecord& UnitsRecord() const { return *m_unitsRecord; }
  /// The job's polylines and alignments, and the changed ones waiting to be written; see document/job_polylines.h.
  [[nodiscard]] JobPolylines& Polylines() const { return *m_polylines; }
  /// The stations occupied one after another in the job, and what was measured from each.
  [[nodiscard]] CTraverse& CurrentTraverse() const { return *m_traverse; }
  /// Which points were computed from which; see document/point_derivation.h.
  [[nodiscard]] DerivationIndex& GetDerivationIndex() const { return *m_derivations; }
  [[nodiscard]] const QString& GetLastAddedPointName() const { return m_lastAddedPointName; }
  /// The progress of the long operation under way; see document/job_progress.h.
  [[nodiscard]] JobProgress& Progress() const { return *m_progress; }

  // The record store and the change log (document_records.cpp).

  /// Puts a new record, or a newer copy of one, into the index without writing it.
  RecordPosition AddRecord(std::unique_ptr<CSurveyFileRecord> record);
  /// A new record in the index, numbered but not yet written.
  template <class Record>
  Record& AddNewRecord(Record record = {}) {
    return static_cast<Record&>(*m_RecordIndex.GetAt(AddRecord(std::make_unique<Record>(std::move(record)))));
  }
  /// Writes records of the index in this order and waits for the disk once; null entries are passed over. After a
  /// failure the new records that did not reach the file are destroyed, so that no later one can come to rest on them.
  [[nodiscard]] bool WriteRecords(std::initializer_list<CSurveyFileRecord*> records);
  [[nodiscard]] bool WriteRecords(std::span<CSurveyFileRecord* const> records);
  /// Writes a new record, or a newer copy of one, and puts it into the index. A failure changes nothing.
  [[nodiscard]] bool StoreRecord(std::unique_ptr<CSurveyFileRecord> record);
  /// Stores a copy, under the record's id if it has one. Gives the id, or none.
  [[nodiscard]] CDbId StoreCopyOf(const CSurveyFileRecord& record);
  /// Writes new records and newer copies (no point reduction) in one write and then puts them into the index: all of
  /// them, or, when the write fails, none, and the job stays as it was.
  [[nodiscard]] bool StoreRecords(RecordBatch records);
  /// Takes a polyline or an alignment out of the index once the record database holds it.
  void DropMapRecordFromIndex(const CSurveyFileRecord& record);

  /// Removes the record and its earlier versions for good, and destroys them.
  [[nodiscard]] bool PurgeRecord(CSurveyFileRecord* record);
  bool PurgeRecordAndNotes(CSurveyFileRecord* record);
  bool PurgeLinkedNotes(const CDbId& id);
  /// True when there is no such record, false when it is of another type.
  [[nodiscard]] bool PurgeRepetitionObservation(const CDbId& id);
  /// Purges a feature record of a point; true when the job has no such point.
  [[nodiscard]] bool PurgePointRecord(const CDbId& id, const QString& pointName, const QString& code);

  /// Records that the job uses a file in its folder. No id when the record could not be written.
  CDbId AddExternalFileRecord(const QString& fileName, ExternalFileType type, const CDbId& linkedRecord = {});
  /// Not in use; `flag` gives it ExternalFileFlag::ViewerOption.
  CDbId AddExternalFileRecordWithFlag(const QString& fileName, ExternalFileType type, const CDbId& linkedRecord,
                                      bool flag);
  /// Purges every record of that file, whatever the case of its name.
  bool PurgeExternalFileRecords(const QString& fileName);

  [[nodiscard]] bool AddNote(NoteType type, const QString& text, const CDbId& linkedRecord = {}) override;
  /// Null, or no id, when the note could not be written.
  CSurveyFileRecordNote* AddNoteRecord(NoteType type, const QString& text, const CDbId& linkedRecord = {});
  CDbId AddNoteGetId(NoteType type, const QString& text, const CDbId& linkedRecord = {});
  CSurveyFileRecordNote* AddTimeStampNote();
  [[nodiscard]] std::vector<CSurveyFileRecordNote*> FindNotesOfRecord(const CSurveyFileRecord& record) const;

  // Deleting and restoring points (document_deleted_points.cpp).

  /// The point object lives on among the deleted points. False for one that is not stored in the job.
  bool DeletePoint(CPointRecord* point, bool refreshLinework = true, KnownPointUse use = KnownPointUse::Possible);
  /// False also while another point has the name. What a later point of its name that took its place, and has been
  /// deleted since, worked out or levelled from is worked out from the point again.
  bool UndeletePoint(CPointRecord* point);
  /// Runs `store` with the point of the builder's name deleted, and brings that back if the store fails. Gives the new
  /// point, and notes the outcome in the builder. A benchmark of a level loop is not replaced: the surveyor is told,
  /// and the new point is discarded.
  CPointRecord* StoreOverNamesake(CNewRecordData& data, const std::function<bool()>& store);
  /// Whether the deleted point may come back. When what its position rests on is gone too, the surveyor decides.
  [[nodiscard]] bool CanUndeletePoint(const CPointRecord* point) const;
  [[nodiscard]] CPointRecord* FindDeletedPoint(const CDbId& metaDataId) const;
  [[nodiscard]] std::vector<CPointRecord*> GetDeletedPoints() const;
  /// The name records whose deleted mark is not the one that the last note of their deletion or restoring gives: a
  /// record marked deleted that no such note says was deleted, or one not marked that a note says was, as damage to
  /// the mark leaves it.
  [[nodiscard]] std::vector<const CSurveyFileRecordPointMetaData*> FindDeletionMarksAgainstTheirNotes() const;
  /// Whether all that the point's position rests on still exists; tells the surveyor what does not.
  [[nodiscard]] bool CanCopyPoint(const CPointRecord* point) const;
  /// The name of a deleted point that a setup or a base uses, or "Unknown" for a missing record; nothing if all is
  /// well.
  [[nodiscard]] std::optional<QString> FindDeletedSetupPoint(const CDbId& setupId, const CDbId& excludedPoint) const;
  [[nodiscard]] std::optional<QString> FindDeletedBasePoint(const CDbId& baseId) const;
  /// The metadata ids of the points that records of the job, deleted ones aside, name as known points, the control
  /// benchmarks of the level loops among them.
  [[nodiscard]] std::unordered_set<CDbId> CollectKnownPoints() const;

  /// The job in memory's own store of a keyed-in point; the stores of every builder are `JobPointStore`'s.
  [[nodiscard]] bool ReplacePoint(CNewKeyinPoint& data) override;

  // The current setup (document_setups.cpp). The records of setups, targets and GNSS equipment are
  // `SetupRecords()`'s.

  [[nodiscard]] CurrentSetup& GetCurrentSetup() const { return *m_pCurrentSetup; }
  /// The job's records of station setups, targets and GNSS equipment; see document/job_setup_records.h.
  [[nodiscard]] JobSetupRecords& SetupRecords() const { return *m_setupRecords; }
  [[nodiscard]] const CSmartTarget* GetTargetInForce() const override;
  [[nodiscard]] CDbId FindCalibrationControl(const QString& pointName) const override;
  /// Purges the earlier versions of a record that has been stored anew, which keeps only the newest.
  void PurgeEarlierVersions(CSurveyFileRecord& record);

  // Stakes' deltas against their designs (document_stakes.cpp), which recalculation works out again.

  /// Fills in a new stake's deltas; later, notes each time that they cease to hold or hold again. False for any other
  /// record, and when the stake's position is not to be had.
  bool ReduceStakeoutRecord(const CSurveyFileRecord& record);
  /// A level stake's difference to its design, against the foresight elevation of its staked point.
  [[nodiscard]] bool ReduceLevelStake(const CSurveyFileRecordStakeoutLevelPoint& stake);
  /// Notes that a stake's deltas cease to hold, or hold again.
  [[nodiscard]] bool NoteStakeDeltas(const StakeoutRecord& stake, bool agree);

  // What a measurement gives its point (document_reductions.cpp), through `JobReductions`; false when a record that
  // it rests on is missing.

  /// For a record of any type. Solving a setup may store a newer copy of it.
  [[nodiscard]] bool ReduceObservationRecord(const CSurveyFileRecord& record, CSurveyFileRecordPointReduction& result);
  /// Of those records that give a position.
  void AveragePositions(const DbIdList& records, CSurveyFileRecordPointReduction& mean,
                        CSurveyFileRecordResidual& residuals);
  /// Of those records that give a latitude and a longitude; false when none does.
  [[nodiscard]] bool ComputeGeodeticAverage(const DbIdList& records, CSurveyFileRecordPointReduction& mean,
                                            CSurveyFileRecordResidual& residuals);

  // Imported data asks the job in memory for a layer, which `JobLayers` finds or creates (job_layers.cpp).

  /// "CONTROL" stands for the job's control layer.
  CDbId FindOrCreateLayer(const QString& name, bool shown, bool isDefault) override;
  [[nodiscard]] bool IsLayerNeededBeyondRecords(const CDbId& layer) const override;

  // The job in memory's picture questions, handed on to `JobPictures` (job_pictures.cpp).

  [[nodiscard]] CSurveyFileRecordExternalFile* FindPictureFileRecord(const QString& pointName,
                                                                     const QString& fileName) const override;
  bool DeletePictureFileRecord(CSurveyFileRecordExternalFile& record) override;
  bool DeletePictureFileRecordWithPoint(CSurveyFileRecordExternalFile& record) override;
  [[nodiscard]] PictureNotes GetPictureNotes(const QString& pointName, const QString& fileName) const override;

  // Recalculation (document_recalculation.cpp).

  /// Derives coordinates from the raw records, from a position of the index on or else for the whole job.
  void Recalculate(RecordPosition start = {});
  void RecalculateFrom(const CDbId& id) { Recalculate(m_RecordIndex.FindNode(id)); }
  void ReduceAllRecords() { Recalculate(); }
  [[nodiscard]] bool IsCalculating() const { return m_bCalculating; }
  /// Whether the station setup or GNSS base stands on its own measurements, as the last recalculation of the whole job
  /// found it (`FindStationsOnTheirOwnMeasurements`).
  [[nodiscard]] bool StandsOnItsOwnMeasurements(const CDbId& station) const {
    return m_stationsOnTheirOwnMeasurements.contains(station);
  }
  /// Brings what the program keeps in memory about the record up to date, once all positions are settled.
  void RebuildDerivedObjects(const CSurveyFileRecord& record);
  /// True when the record is a key-in or a remote elevation, and `result` holds what it gives its point.
  [[nodiscard]] bool ReduceKeyedInRecord(CSurveyFileRecord& record, CSurveyFileRecordPointReduction& result);

  // Point positions (document_point_positions.cpp).

  /// The one place where a point's coordinates change: offers the point what a source record gives it. False when that
  /// changed nothing. The candidate is completed with what the point keeps from its other source.
  bool ApplyPointReduction(const CSurveyFileRecord& source, CSurveyFileRecordPointReduction& candidate);
  /// Gives the reduction of a point not yet written the position that ApplyPointReduction() would, so that the point is
  /// written once, with its position; ApplyPointReduction() with the same candidate then only files the point.
  void PositionUnwrittenPoint(const CSurveyFileRecord& source, CSurveyFileRecordPointReduction candidate);
  [[nodiscard]] CSurveyFileRecordPointMetaData* GetSourcePointMetaData(const CSurveyFileRecord& source) const;
  /// Fills in a reduction's geodetic position from its grid position, unless it has one.
  void ComputeGeodeticPosition(CSurveyFileRecordPointReduction& reduction) const;

  // What the work areas keep beside the job (job_companion.cpp).

  /// Every registered companion, in the order of registration; those registered since the last call are made first.
  [[nodiscard]] std::vector<JobCompanion*> Companions() const;
  /// Tells each companion of something, in the order of registration.
  template <class Event>
  void TellCompanions(const Event& event) const {
    for (JobCompanion* companion : Companions()) event(*companion);
  }
  /// The companion of that type, or null when its area registered none.
  template <class Companion>
  [[nodiscard]] Companion* FindCompanion() const {
    for (JobCompanion* each : Companions()) {
      if (auto* found = dynamic_cast<Companion*>(each)) return found;
    }
    return nullptr;
  }

  /// Queues a copy of the changed line, which `JobPolylines` writes with the others (job_pending_polylines.cpp).
  void OnPolylineChanged(const CPolyRecord& polyline) override;

 private:
  friend class CSurveyFileDelayCalculationHelper;
  /// It opens and closes the job's file, which decides whether the document has a job, and sets the job up.
  friend class JobLifeCycle;

  void RunRecalculationPasses(RecordPosition start);
  /// Hands the records that name deleted later points of the restored point's name back to it.
  void HandBackFromDeletedSuccessors(const CPointRecord& point);
  /// The pass of the key-ins and level runs from `start` on, until every loop opens from its benchmark as it stands.
  /// Gives the earliest position walked, none for the whole job.
  [[nodiscard]] RecordPosition ReduceElevationRecords(RecordPosition start);
  /// One walk of that pass.
  void WalkElevationRecords(RecordPosition start);
  /// Once a recalculation has moved a point of the site calibration in force.
  void WarnOfMovedCalibrationPoints();
  /// Places the points of linked reference files through the job's coordinate system: those given by latitude and
  /// longitude on the grid, those given on the grid by latitude and longitude. The job's own points are not touched.
  void RecomputeReferencePoints();
  void OnPointPositionChanged(const CPointRecord& point, const PositionChange& change);

  bool m_bNoJob = true;
  /// While the job opens: a point that the job works out without its coordinate system, which cannot be put in force
  /// here, keeps the position stored with it, for the opening that has the system's files again.
  bool m_keepsStoredPositions = false;
  JobScreens* m_screens = nullptr;
  QString m_lastAddedPointName;

  CGlobals& m_globals;
  std::unique_ptr<JobSetupRecords> m_setupRecords;  // Before the setup, which stores through it.
  std::unique_ptr<CurrentSetup> m_pCurrentSetup;
  NextPointNames m_nextNames;
  std::unique_ptr<DerivationIndex> m_derivations;
  std::unique_ptr<JobFeatures> m_features;
  std::unique_ptr<JobFeatureRecords> m_featureRecords;
  std::unique_ptr<JobCoordinateSystem> m_coordinateSystem;
  std::unique_ptr<JobUnitsRecord> m_unitsRecord;
  std::unique_ptr<JobPolylines> m_polylines;
  std::unique_ptr<CTraverse> m_traverse;
  CSurveyFile m_JobFile;
  std::map<CDbId, std::unique_ptr<CPointRecord>> m_DeletedPoints;  ///< By the id of the metadata record.

  bool m_bCalculationDeferred = false;
  bool m_bCalculating = false;
  bool m_bCalculationWarning = false;  ///< A point of the site calibration has moved.
  bool m_lineworkPointMoved = false;   ///< A point that coded lines pass through has moved since they were drawn.
  std::unordered_set<CDbId> m_stationsOnTheirOwnMeasurements;

  mutable std::vector<std::unique_ptr<JobCompanion>> m_companions;
  std::unique_ptr<JobProgress> m_progress;
};

/// The program's document; null before it has been made. Use it for one operation and do not keep it.
[[nodiscard]] CCorvaneDoc* GetJobDocument();

}  // namespace corvane
