#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
class CSurveyFile;
}

namespace corvane {

class CCorvaneDoc;
class CSelection;

/// A selection of the job written as a job of its own: each point reduced to a key-in of where it is now, and its
/// lines, with the job's coordinate system and units, every record keeping its id. A file at the path is replaced
/// only by a complete one; a failure is reported and leaves it as it was.
class SelectionExport {
 public:
  explicit SelectionExport(CCorvaneDoc& job) : m_job(job) {}

  /// False without a word when no file can be made beside the path, and after saying so when the job lacks its units
  /// or coordinate system record, which every job file holds, or the surveyor cancelled. A point or line that damage
  /// left without the records it needs is left out, and named in LeftOut().
  [[nodiscard]] bool ToJobFile(const QString& path, const CSelection& selection);
  /// The names of the points and lines that the last job file was written without.
  [[nodiscard]] const QStringList& LeftOut() const { return m_leftOut; }
  [[nodiscard]] bool ToLegacyJob(const QString& path, const CSelection& selection) const;

 private:
  [[nodiscard]] bool HasUnitsAndCoordinateSystem() const;
  enum class SelectionWrite { Written, Cancelled, Failed };
  /// With progress that the surveyor may cancel.
  [[nodiscard]] SelectionWrite WriteInto(CSurveyFile& file, const CSelection& selection);

  CCorvaneDoc& m_job;
  QStringList m_leftOut;
};

}  // namespace corvane
