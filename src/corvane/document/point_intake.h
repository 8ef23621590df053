#pragma once

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/document/existing_points.h"
#include "corvane/document/import_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_names.h"
#include "jobfile/records/point_records.h"

namespace corvane {

class CCorvaneDoc;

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
/// keyed-in points, settling names that the job has with the surveyor. Its answers hold for the whole import. New
/// points under names that the job does not have are held back and written together, which spares a write each.
class PointIntake {
 public:
  /// Told the metadata id of the job's point that now stands for an incoming point, once it does.
  using JobPointTaker = std::function<void(const CDbId& jobPoint)>;

  PointIntake(CCorvaneDoc& document, ImportMode mode);
  PointIntake(const PointIntake&) = delete;
  PointIntake& operator=(const PointIntake&) = delete;
  /// Stores what is held back, as Finish() does, for an import that stopped: the points before the stop stay.
  ~PointIntake();

  /// False when the import must stop: the surveyor cancelled, or the point, or the points held back with it, could not
  /// be stored. `onJobPoint` hears of the job's point that stands for it, if any, now or when it is written.
  [[nodiscard]] bool Take(const IncomingPoint& point, const JobPointTaker& onJobPoint = {});
  /// Stores the points held back. False when they could not be stored, and then none of them is.
  [[nodiscard]] bool Finish();

  [[nodiscard]] const ImportCounts& GetCounts() const { return m_counts; }

 private:
  /// New points are held back until there are this many.
  static constexpr std::size_t kPointsWrittenTogether = 64;

  [[nodiscard]] bool TakeAsReference(const IncomingPoint& point, const CPointRecord* existing);
  [[nodiscard]] bool Store(const IncomingPoint& point, const QString& name, const JobPointTaker& onJobPoint);
  [[nodiscard]] CNewKeyinPoint KeyinPointOf(const IncomingPoint& point, const QString& name) const;
  [[nodiscard]] bool CanHoldBack(const IncomingPoint& point, const CPointRecord* existing) const;

  CCorvaneDoc& m_document;
  ImportMode m_mode;
  ExistingPointAnswers m_answers;
  QString m_renameBase = QStringLiteral("1");
  ImportCounts m_counts;
  std::vector<CNewKeyinPoint> m_heldBack;  ///< In the file's order, under names that the job does not have.
  std::vector<JobPointTaker> m_heldBackTakers;
  std::unordered_set<QString, PointNameHash, PointNameEqual> m_heldBackNames;
};

}  // namespace corvane
