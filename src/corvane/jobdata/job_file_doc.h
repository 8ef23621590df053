#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "corvane/core/job_context.h"
#include "corvane/core/location.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/record.h"
#include "corvane/settings/prompt_group.h"
#include "jobfile/record_index.h"
#include "jobfile/survey_file_reader.h"

namespace framework {
class CJobFile;
}

namespace jobfile {
struct CSurveyFileRecordExternalFile;
enum class NoteType : std::int32_t;
}  // namespace jobfile

namespace corvane {

class CDescriptionDatabase;
class CLayerDatabase;
class CMappingDatabase;
class CNewKeyinPoint;
class CPictureDatabase;
class CPointDatabase;
class CPointRecord;
class CPolyRecord;
class CSmartTarget;
class CRecordDatabase;
class CSelection;
class QuickAccessMap;

/// What the job's maps draw.
struct MapSwitches {
  bool showPoints = true;
  bool showPointNames = true;
  bool showPointDescriptions = true;
  bool showPointFeatureCodes = false;
  bool showPointCoordinates = true;
  bool showPointElevations = false;
  bool showPointLines = true;
  bool showBasemaps = true;
  bool smartPointLabels = true;
};

/// The notes that the job holds about a picture.
struct PictureNotes {
  QString note;         ///< written by the program as it stored the picture
  QString description;  ///< the surveyor's
};

class CSettings;

/// The job as it is held in memory: its settings, its records and the databases over them. It knows neither the job
/// file nor any screen; what it needs of those it asks through the virtual operations that the program's document
/// overrides. For the user-interface thread only.
class CJobFileDoc : public JobContext {
 public:
  /// Its operations follow the program's settings, which it is handed.
  explicit CJobFileDoc(CSettings& settings);
  CJobFileDoc(const CJobFileDoc&) = delete;
  CJobFileDoc& operator=(const CJobFileDoc&) = delete;
  ~CJobFileDoc() override;

  /// The program's settings, as the job was handed them.
  [[nodiscard]] CSettings& Settings() const { return m_settings; }

  // Life cycle.
  [[nodiscard]] virtual bool OnNewDocument();
  /// Empties the databases. The job records stay until the job file is closed.
  virtual void DeleteContents();
  /// Whether the job may be left; it always may, as every change is written at once.
  [[nodiscard]] virtual bool SaveModified() { return true; }

  // The units and directions in which every screen shows the job.
  [[nodiscard]] JobUnits GetUnits() const override { return m_units; }
  void SetUnits(const JobUnits& units) override { m_units = units; }
  /// The program's document answers from the job's projection.
  [[nodiscard]] GridOrientation GetGridOrientation() const override { return {}; }
  /// As the units settings ask.
  [[nodiscard]] FeetInchesDisplay GetFeetInchesDisplay() const override;

  // The databases, which live as long as the document.
  [[nodiscard]] CRecordDatabase& GetRecordDatabase() const { return *m_records; }
  [[nodiscard]] CPointDatabase& GetPointDatabase() const { return *m_points; }
  [[nodiscard]] CLayerDatabase& GetLayerDatabase() const { return *m_layers; }
  [[nodiscard]] CDescriptionDatabase& GetDescriptionDatabase() const { return *m_descriptions; }
  [[nodiscard]] CMappingDatabase& GetMappingDatabase() const { return *m_mapping; }
  [[nodiscard]] CPictureDatabase& GetPictureDatabase() const { return *m_pictures; }

  // The job records.
  [[nodiscard]] const SurveyFileDatabase& GetRecordIndex() const { return m_RecordIndex; }
  [[nodiscard]] CSurveyFileRecord* FindRecord(const CDbId& id) const { return m_RecordIndex.Find(id); }
  /// Null also when the record is of another type.
  template <class Record>
  [[nodiscard]] Record* FindRecord(const CDbId& id) const {
    return m_RecordIndex.Find<Record>(id);
  }
  /// The notes, external files or features that are not deleted, by the record that each is attached to.
  [[nodiscard]] QuickAccessMap CollectLinkedRecords(RecordType type) const;

  // Point names.
  /// The name `step` further on. With `untilFree`, steps on while a point has the name or it is reserved.
  [[nodiscard]] QString IncrementPointName(const QString& name, bool untilFree, int step = 1) const;
  /// The proposal if it is free, else the next free name. An invalid proposal stands for the last point name.
  [[nodiscard]] QString GetNextPointName(const QString& proposal) const;
  /// The same for the names that begin with "$"; an invalid proposal stands for "$1".
  [[nodiscard]] QString GetNextControlPointName(const QString& proposal) const;
  /// A free name for a point made from the point or code `base`: "$base_1", or the next free one after it.
  [[nodiscard]] QString MakeReservedPointName(const QString& base) const;
  /// Holds a name back for a point that an open screen has not stored yet.
  void ReservePointName(const QString& name);
  void ReleasePointName(const QString& name);
  void ClearReservedPointNames() { m_reservedPointNames.clear(); }
  [[nodiscard]] bool IsReservedPointName(const QString& name) const;

  // Points.
  /// The neighbours of a name in name order; an empty name gives the first and the last point. A name that no point
  /// has gives the first point after it, in both directions.
  [[nodiscard]] CPointRecord* GetPointAfter(const QString& name) const;
  [[nodiscard]] CPointRecord* GetPointBefore(const QString& name) const;
  /// Whether description and position agree; geodetic positions are compared when both points have one.
  [[nodiscard]] static bool IsSamePoint(const CPointRecord& first, const CPointRecord& second);
  /// The first stored point that lies at the location in plan, or else a new keyed-in one; null when that cannot be
  /// stored. `name` proposes the new point's name and receives the one that was used.
  CPointRecord* FindOrCreatePointAt(QString& name, const CLocation& location, const QString& description,
                                    const KdlFeatureCodeInfoList& attributes = {});
  void SelectMarkedDesignPoints(CSelection& selection) const;

  // Descriptions.
  /// Starts the description list afresh, from the job's points if the settings ask for that.
  void RebuildDescriptionDatabase();
  /// Adds a new point's description to the list, if the settings ask for that.
  void OfferDescriptionOf(const CPointRecord& point);
  /// Reads lines of a code, a blank or tab, and its description. A file that cannot be opened is reported.
  bool LoadCodedDescriptions(const QString& path);
  /// Reads one description a line. A file that cannot be opened is reported.
  bool LoadDescriptionList(const QString& path);

  // Legacy job files. Their records are neither read nor written: a file or a selection that holds any is refused.
  [[nodiscard]] static bool ConvertLegacyJob(CJobFile& file);
  [[nodiscard]] static bool LinkLegacyJob(CJobFile& file);
  /// Writes the job's units into a newly created file.
  [[nodiscard]] bool ExportToLegacyJob(CJobFile& file, const CSelection& selection) const;

  [[nodiscard]] bool HasFeatureLibrary() const { return !m_featureLibraryFileName.isEmpty(); }
  /// Whether a new point of the group is to be asked for its attributes: the job has a feature library and the
  /// group's prompt is switched on.
  [[nodiscard]] bool ShouldPromptForAttributes(PromptGroup group = PromptGroup::Surveying) const;

  /// The selection that the surveyor is working with; borrowed, and may be null.
  void SetCurrentSelection(CSelection* selection) { m_currentSelection = selection; }
  [[nodiscard]] CSelection* GetCurrentSelection() const { return m_currentSelection; }

  // What only the program's document can do. Here each finds nothing, or fails.
  [[nodiscard]] virtual QString GetJobFilePath() const { return {}; }
  /// Called after a record was filed, and as one is taken out.
  virtual void OnRecordAdded(CRecord& /*record*/) {}
  virtual void OnRecordRemoved(CRecord& /*record*/) {}
  /// A polyline that is not temporary has changed, perhaps as one step of a longer edit. One that has a record id must
  /// be written again; one that has none only makes the job modified.
  virtual void OnPolylineChanged(const CPolyRecord& /*polyline*/) {}
  /// The symbol that maps draw for the point, by its role in the survey; none for a plain dot.
  [[nodiscard]] virtual IconId GetPointSymbol(const CPointRecord& /*point*/) const { return {}; }
  /// Tells automatic linework that a line already runs through the point.
  virtual void RegisterLineworkPoint(const CDbId& /*pointId*/) {}
  /// Stores a keyed-in point, first deleting the point that has its name.
  [[nodiscard]] virtual bool ReplacePoint(CNewKeyinPoint& /*point*/) { return false; }
  /// The target that a new shot of the job starts with; the program's document gives its setup's. Null without one.
  [[nodiscard]] virtual const CSmartTarget* GetTargetInForce() const { return nullptr; }
  virtual CDbId FindOrCreateLayer(const QString& /*name*/, bool /*shown*/, bool /*isDefault*/) { return {}; }
  /// Whether something that the job keeps outside its records, such as a surface triangulated from the layer's
  /// points, still needs the layer.
  [[nodiscard]] virtual bool IsLayerNeededBeyondRecords(const CDbId& /*layer*/) const { return false; }
  [[nodiscard]] virtual bool AddNote(NoteType /*type*/, const QString& /*text*/, const CDbId& /*linkedRecord*/) {
    return false;
  }
  /// The id of the GNSS control record that pairs the point in the site calibration.
  [[nodiscard]] virtual CDbId FindCalibrationControl(const QString& /*pointName*/) const { return {}; }
  [[nodiscard]] virtual CSurveyFileRecordExternalFile* FindPictureFileRecord(const QString& /*pointName*/,
                                                                             const QString& /*fileName*/) const {
    return nullptr;
  }
  /// Deletes the picture's notes with it.
  virtual bool DeletePictureFileRecord(CSurveyFileRecordExternalFile& /*record*/) { return false; }
  /// Marks the picture's record and its notes deleted with its point, so that restoring the point restores them.
  virtual bool DeletePictureFileRecordWithPoint(CSurveyFileRecordExternalFile& /*record*/) { return false; }
  [[nodiscard]] virtual PictureNotes GetPictureNotes(const QString& /*pointName*/, const QString& /*fileName*/) const {
    return {};
  }

  // Settings and state.
  bool m_alphanumericPointNames = true;
  MapSwitches m_mapSwitches;
  CDbId m_currentRecordId;
  QString m_featureLibraryFileName;
  QString m_lastPointName;
  bool m_isCompactionDue = false;

 protected:
  SurveyFileDatabase m_RecordIndex;

 private:
  [[nodiscard]] bool IsPointNameFree(const QString& name) const;

  CSettings& m_settings;
  JobUnits m_units{.distance = DistanceUnit::InternationalFeet};
  QStringList m_reservedPointNames;
  CSelection* m_currentSelection = nullptr;
  std::unique_ptr<CRecordDatabase> m_records;
  std::unique_ptr<CPointDatabase> m_points;
  std::unique_ptr<CLayerDatabase> m_layers;
  std::unique_ptr<CDescriptionDatabase> m_descriptions;
  std::unique_ptr<CMappingDatabase> m_mapping;
  std::unique_ptr<CPictureDatabase> m_pictures;
};

/// The program's one document, as the model sees it; null while there is none.
[[nodiscard]] CJobFileDoc* GetJobDocumentSettings();

}  // namespace corvane
