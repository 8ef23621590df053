#pragma once

#include <QString>

#include "corvane/document/import_options.h"
#include "jobfile/db_id.h"

namespace corvane {

class CCorvaneDoc;

/// The points of a DC data file brought into the open job, read by the exchange area's reader; without it such a
/// file is refused. The file's coordinate system is offered to a job that has none, or warned of when the two differ.
class DcFileImport {
 public:
  DcFileImport(CCorvaneDoc& job, ImportOptions options) : m_job(job), m_options(options) {}

  /// A merge puts the points on `layer`; a new job on its control layer, a reference file on the reference layer.
  /// A successful import compacts the job and recalculates it.
  [[nodiscard]] bool Import(const QString& path, const CDbId& layer = {});

 private:
  CCorvaneDoc& m_job;
  ImportOptions m_options;
};

}  // namespace corvane
