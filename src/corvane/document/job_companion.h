#pragma once

// What a work area keeps beside the open job, such as its surfaces, base maps or roads, hears of the job through one
// small interface, so that the document knows none of them. An area registers its companion as it registers its
// commands; each document makes one of every registered kind and tells them in the order registered.

#include <functional>
#include <memory>

#include "corvane/namespace.h"

namespace instruments {
struct CShotData;
}  // namespace instruments
namespace jobfile {
class CDbId;
class CSurveyFileRecord;
class RecordPosition;
struct CSurveyFileRecordGpsBase;
}  // namespace jobfile
namespace rtk {
struct CRtkPositionOutputData;
}  // namespace rtk

namespace corvane {

class CCorvaneDoc;
class CPointRecord;
class JobFileCopy;

/// The kinds of a stored observation, as the data output names them.
enum class DataOutputShot { Sideshot, Observation, Stake };

/// One work area's part of the open job. Every call comes on the user interface's thread; each does nothing unless
/// the companion overrides it.
class JobCompanion {
 public:
  JobCompanion() = default;
  JobCompanion(const JobCompanion&) = delete;
  JobCompanion& operator=(const JobCompanion&) = delete;
  virtual ~JobCompanion() = default;

  /// A job was opened or created and recalculated.
  virtual void JobOpened() {}
  /// The job is closing: what the companion holds of it goes, before the job's records do.
  virtual void JobClosing() {}

  /// The job was saved into another folder and is now the job there: the companion takes the files it reads beside
  /// the job along. Both folders end with a separator.
  virtual void JobSavedAs(const QString& /*oldFolder*/, const QString& /*newFolder*/) {}

  /// The job's coordinate system is about to change.
  virtual void CoordinateSystemChanging() {}

  /// Recalculation reached the records from `start` on, with the points and lines in place: the companion takes
  /// those that it keeps. A whole job starts from its first record.
  virtual void RecordsRecalculated(const RecordPosition& /*start*/, bool /*isWholeJob*/) {}
  /// Whether the companion keeps the record, so that the job's index need not.
  [[nodiscard]] virtual bool KeepsRecord(const CSurveyFileRecord& /*record*/) const { return false; }

  /// The points of a layer came, went or moved.
  virtual void LayerPointsChanged(const CDbId& /*layer*/) {}
  /// Whether what the companion keeps is made from the layer, which must then stay in the job.
  [[nodiscard]] virtual bool UsesLayer(const CDbId& /*layer*/) const { return false; }
  /// A polyline changed its shape or was removed.
  virtual void PolylineChanged(const CDbId& /*polyline*/) {}

  /// The routines stored an observation, and the point that it gave, if any.
  virtual void ShotStored(DataOutputShot /*kind*/, const CShotData& /*shot*/, const CPointRecord* /*point*/) {}
  virtual void GnssPositionStored(DataOutputShot /*kind*/, const CRtkPositionOutputData& /*position*/,
                                  const CPointRecord* /*point*/) {}
  /// A station setup was stored and is now in force. A companion that passes it on tells the surveyor of a failure.
  virtual void SetupStored() {}
  /// A GNSS base was stored in the job.
  virtual void GnssBaseStored(const CSurveyFileRecordGpsBase& /*base*/) {}

  /// How many records WriteIntoCopy writes, for the progress of a compaction.
  [[nodiscard]] virtual int CountRecordsToCopy() const { return 0; }
  /// Writes what the companion keeps into a new copy of the job, telling the copy how to move each record to its new
  /// place. `step` counts each record and answers false when the surveyor cancelled. False on any failure.
  [[nodiscard]] virtual bool WriteIntoCopy(JobFileCopy& /*copy*/, const std::function<bool()>& /*step*/) {
    return true;
  }
};

/// Makes an area's companion for a document.
using JobCompanionFactory = std::function<std::unique_ptr<JobCompanion>(CCorvaneDoc& job)>;

/// Adds a kind of companion, under its area's name; a second call with the same name changes nothing. Documents made
/// before the call gain one too, the next time they tell their companions anything.
/// True when the kind was not registered yet.
bool RegisterJobCompanion(const char* area, JobCompanionFactory factory);
/// Takes a kind of companion back: documents drop theirs the next time they tell their companions anything, and a
/// later registration under the name makes them a new one. For a kind that lives shorter than the program.
void WithdrawJobCompanion(const char* area);

/// A registration for as long as the object lives; one that found the kind registered already withdraws nothing.
class ScopedJobCompanion {
 public:
  ScopedJobCompanion(const char* area, JobCompanionFactory factory)
      : m_area(area), m_isOwn(RegisterJobCompanion(area, std::move(factory))) {}
  ScopedJobCompanion(const ScopedJobCompanion&) = delete;
  ScopedJobCompanion& operator=(const ScopedJobCompanion&) = delete;
  ~ScopedJobCompanion() {
    if (m_isOwn) WithdrawJobCompanion(m_area);
  }

 private:
  const char* m_area;
  bool m_isOwn;
};

}  // namespace corvane
