#pragma once

#include <optional>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/document/existing_points.h"
#include "jobfile/records/point_records.h"

namespace corvane {

class CCorvaneDoc;
enum class ImportMode;

/// A point that another file brings into the job.
struct IncomingPoint {
  QString name;
  QString description;
  CLocation grid = CLocation::InitNull();
  CLocation geodetic = CLocation::InitNull();  ///< Set when the file gives the point a geodetic position.
  CDbId layer;
  /// Of the keyed-in point that it becomes; none for a point that has nothing but an elevation.
  std::optional<PointClassification> classification = PointClassification::Normal;
  /// A control point of the file is always asked about, even when the job has the same.
  bool isControl = false;

  [[nodiscard]] bool IsGeodetic() const { return geodetic.HasPosition(); }
};

/// Takes the points of one import into the job: as reference points, which are shown but never written, or as
/// keyed-in points, settling names that the job has with the surveyor. Its answers hold for the whole import.
class PointIntake {
 public:
  PointIntake(CCorvaneDoc& document, ImportMode mode);

  /// False when the import must stop: the surveyor cancelled, or the point could not be stored. `jobPoint` receives
  /// the metadata id of the job's point that now stands for it, if any.
  [[nodiscard]] bool Take(const IncomingPoint& point, CDbId* jobPoint = nullptr);

  [[nodiscard]] const ImportCounts& GetCounts() const { return m_counts; }

 private:
  [[nodiscard]] bool TakeAsReference(const IncomingPoint& point, const CPointRecord* existing);
  [[nodiscard]] bool Store(const IncomingPoint& point, const QString& name, CDbId* jobPoint);

  CCorvaneDoc& m_document;
  ImportMode m_mode;
  ExistingPointAnswers m_answers;
  QString m_renameBase = QStringLiteral("1");
  ImportCounts m_counts;
};

}  // namespace corvane
