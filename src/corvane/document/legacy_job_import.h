#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace framework {
class CJobFile;
struct LegacyJobInfo;
}  // namespace framework

namespace corvane {

class CCorvaneDoc;

/// A legacy job brought into the open job, or linked as its reference file. Before anything is stored it tells the
/// surveyor when the legacy job's units differ, and offers its coordinate system or warns when the two differ. Each
/// reports its own failure; one that succeeds compacts the job and recalculates it.
class LegacyJobImport {
 public:
  explicit LegacyJobImport(CCorvaneDoc& job) : m_job(job) {}

  /// The legacy job as the start of the new job that is open. `fullCheck` offers its coordinate system as an import
  /// would, asking first with `takeOver`; without, a coordinate system that differs is only warned of.
  [[nodiscard]] bool StartNewJob(const QString& path, bool fullCheck, bool takeOver, const QString& sourcePath);
  /// Into the open job, or, without `intoOpenJob`, into a new one that takes its units and scale.
  [[nodiscard]] bool Import(const QString& path, bool intoOpenJob, const QString& sourcePath);
  /// Its points as the job's reference points. With `checkSystem` its coordinate system is offered as a reference
  /// file's; without, one that differs is only warned of, and with `report` alone.
  [[nodiscard]] bool Link(const QString& path, bool report, bool checkSystem);

 private:
  [[nodiscard]] bool TakeOverSettings(const LegacyJobInfo& info, const QString& sourcePath);
  /// With the notes of an import around them, then compacts and recalculates the job.
  [[nodiscard]] bool ConvertRecords(CJobFile& file, const QString& sourcePath);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
