#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "corvane/document/record_batch.h"
#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordGpsCalibrationResiduals;
struct CSurveyFileRecordProjection;
enum class ScaleMode;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;
class CMorwickProjectionRecord;
struct GroundDefinition;

/// The job's coordinate system as the job file keeps it: the newest projection record is the one in force, each change
/// writes a new one with its notes, re-expresses what the job gives on the grid or by latitude and longitude under the
/// new system, and recalculates. The projection itself is the current setup's engine. The job document owns one and
/// hands it out; a second document has its own. For the user-interface thread only.
class JobCoordinateSystem {
  friend class JobReprojection;

 public:
  explicit JobCoordinateSystem(CCorvaneDoc& job) : m_job(job) {}
  JobCoordinateSystem(const JobCoordinateSystem&) = delete;
  JobCoordinateSystem& operator=(const JobCoordinateSystem&) = delete;

  // Storing and putting in force (job_coordinate_system.cpp).

  /// Makes the record the job's coordinate system: writes it as the newest projection record, with the notes, and
  /// recalculates. A record that the projection refuses changes nothing.
  [[nodiscard]] bool StoreProjection(const CMorwickProjectionRecord& record, QStringList notes);
  /// The same for a site calibration's record, with the residuals of its pairs under the new projection record when
  /// the calibration has an adjustment switched on. What cannot be written all together changes nothing.
  [[nodiscard]] bool StoreCalibration(const CMorwickProjectionRecord& record, QStringList notes,
                                      const CHvnLocalizer& calibration);
  /// Gives a new job the coordinate system that the new-job wizard remembered; reports its own failure.
  [[nodiscard]] bool ApplyNewJobCoordinateSystem();
  /// Whether the projection takes its own projection record again; when it does not, a record of what it holds now is
  /// written in its place.
  [[nodiscard]] bool EnsureProjectionRecord();
  /// Fills the record from the projection and stores it as the job's newest.
  [[nodiscard]] bool WriteProjectionRecord(std::unique_ptr<CSurveyFileRecordProjection> record);
  [[nodiscard]] bool WriteFreshProjectionRecord();
  /// Writes the scale-factor settings into the job's projection record, and makes that record when the job has none.
  /// Mode None stores the factor 1 and mode Projection no factor, whatever `factor` is.
  [[nodiscard]] bool StoreScaleFactor(ScaleMode mode, double factor, double latitude, double longitude, double height,
                                      bool scaleFlag);
  /// `StoreScaleFactor`, and then a recalculation of the whole job.
  [[nodiscard]] bool SetScaleFactor(ScaleMode mode, double factor, double latitude, double longitude, double height,
                                    bool scaleFlag);
  /// Gives the projection the grid orientation and writes a fresh projection record with it. Refused, with nothing
  /// written, when the coordinate system in force has an orientation of its own that differs.
  [[nodiscard]] bool StoreProjectionOptions(bool southAzimuth, bool southGrid, bool westGrid);
  /// `StoreProjectionOptions`, and then a recalculation of the whole job.
  [[nodiscard]] bool SetProjectionOptions(bool southAzimuth, bool southGrid, bool westGrid);
  /// Whether azimuths count from south (any mode but 0), with the grid's orientation kept; the projection's answer.
  [[nodiscard]] bool SetAzimuthMode(int mode);
  /// Puts the job's newest projection record in force. One that cannot be had leaves the job without a coordinate
  /// system until it is opened again, and the record as it is. A job without one is given the projection's defaults
  /// as its projection record.
  void ApplyProjectionRecord();
  /// Puts the coordinate system of a legacy job's block in force, and remembers its modes. Reports its own failure.
  [[nodiscard]] bool ApplyProjection(QByteArrayView block);
  /// A job without a projection whose calibration holds points converts through a best fit of them. Whether the
  /// projection took one.
  bool RebuildSiteCalibration();
  /// Another database file, which the projection and the next start of the program use; the projection keeps its
  /// coordinate system, now apart from the database.
  void SwitchCoordinateSystemDatabase(const QString& path);
  // The ground of the job's zone (job_ground_settings.cpp). Each shows its own failure, and then leaves the job's
  // system and scale as they were.

  /// Makes the definition the ground of the job's zone, which becomes a site named after the job unless it is one,
  /// with a calibration carried to the new scale, and puts the job's scale on its projection with the origin as
  /// reference.
  [[nodiscard]] bool ApplyGroundSettings(const GroundDefinition& ground);
  /// Removes the ground from a site; true at once for a record that is no site.
  [[nodiscard]] bool RemoveGroundSettings();

  /// While a store keeps the horizontal calibration as it was, in effect.
  [[nodiscard]] bool IsStoringEquivalentCalibration() const { return m_storingEquivalentCalibration; }
  /// The job is closing: a record refused in it is no longer told of.
  void JobClosing() { m_refusedProjection = nullptr; }
  /// Whether the job's newest projection record could not be put in force here, as when its geoid or a grid file is
  /// missing: the job is worked out without it, and its points stand elsewhere for that alone.
  [[nodiscard]] bool IsProjectionRefused() const;

 private:
  /// Re-expresses the job under the record, puts it in force, writes it as the newest projection record and links the
  /// notes, and a calibration's residuals, to it. The id written; nothing, with the job and its projection as they
  /// were, when the projection refused the record or the job could not take all that the change writes.
  [[nodiscard]] std::optional<CDbId> StoreNewProjectionRecord(const CMorwickProjectionRecord& record, QStringList notes,
                                                              const CHvnLocalizer* calibration = nullptr);
  /// Writes the projection's defaults as the job's projection record.
  void StoreDefaultProjectionRecord();
  /// The residuals of the calibration's pairs, linked to the projection record; none without an adjustment in use.
  [[nodiscard]] std::unique_ptr<CSurveyFileRecordGpsCalibrationResiduals> MakeCalibrationResiduals(
      const CDbId& projection, const CHvnLocalizer& calibration) const;

  // Re-expressing the job (job_reprojection.cpp).

  /// Re-expresses the keyed-in points, the points in a direction and the linked reference points, which the job gives
  /// under `current`, under `next`, and adds the summary to the notes. The records that it rewrites, and those that
  /// `addChange` adds once the notes are complete, reach the job in one write or not at all; only then do the
  /// reference points move and are the points that could not be re-expressed offered in a list. False, with the job
  /// as it was, when nothing can be re-expressed, `addChange` fails or the write fails.
  [[nodiscard]] bool ReprojectJob(const CMorwickProjectionRecord& current, bool hadUsableProjection,
                                  const CMorwickProjectionRecord& next, QStringList& notes,
                                  const std::function<bool(RecordBatch&)>& addChange);
  /// Without a projection before the change, the grid key-ins stay as they were, written again.
  void RewriteUnchangedGridKeyins(RecordBatch& batch) const;
  /// A base set up on its own autonomous position counts as fixed once a calibration of the same zone is in force.
  void MarkAutonomousBasesOfChangedSite(const CMorwickProjectionRecord& current, const CMorwickProjectionRecord& next,
                                        RecordBatch& batch) const;

  CCorvaneDoc& m_job;
  bool m_storingEquivalentCalibration = false;
  /// The projection record that could not be put in force; compared, never read.
  const CSurveyFileRecordProjection* m_refusedProjection = nullptr;
};

}  // namespace corvane
