#pragma once

#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
enum class ScaleMode;
}  // namespace jobfile

namespace corvane {

class CJobFileDoc;
class CMorwickProjectionRecord;
class CPointRecord;

/// What the job's coordinate-system engine asks of the job that holds it. The current setup hands its engine one over
/// its document, so that the engine, which lies below the document in the kernel's order, reaches its job through this
/// and not through the document's header.
class ProjectionJob {
 public:
  virtual ~ProjectionJob() = default;

  /// False while the document has no job open.
  [[nodiscard]] virtual bool HasJob() const = 0;
  /// The job in memory: its file's path, its points and its records.
  [[nodiscard]] virtual const CJobFileDoc& GetJobData() const = 0;
  /// The point that the job's GNSS base stands on; null without one.
  [[nodiscard]] virtual const CPointRecord* GetGnssBasePoint() const = 0;

  /// Makes the record the job's coordinate system, with the notes, and recalculates; false when it was refused.
  [[nodiscard]] virtual bool StoreProjection(const CMorwickProjectionRecord& record, QStringList notes) = 0;
  /// Writes the scale setting into the job's projection record; false when it could not.
  [[nodiscard]] virtual bool StoreScaleFactor(ScaleMode mode, double factor, double latitude, double longitude,
                                              double height, bool withoutProjectPoint) = 0;
  /// Reduces every record again, when the transformation in force has changed.
  virtual void ReduceAllRecords() = 0;

  /// Asks the surveyor whether a local geoid is to be made global.
  [[nodiscard]] virtual bool AskToUseLocalGeoidGlobally() = 0;
  /// Lets the surveyor save the job's coordinate system into the database; false when that was cancelled.
  [[nodiscard]] virtual bool SaveJobCoordinateSystem() = 0;
};

}  // namespace corvane
