#pragma once

#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "corvane/namespace.h"
#include "jobfile/record.h"

namespace corvane {

class CJobFileDoc;
class CPointRecord;

/// Whether the further backsights of a shot's setup count among the points that the shot was computed from.
enum class BacksightScope { ReferenceOnly, All };

/// The metadata ids of the points, deleted ones included, from which the point's position is computed directly.
[[nodiscard]] DbIdList GetSourcePointIds(const CJobFileDoc& job, const CPointRecord& point, BacksightScope scope);

/// For each point, those that are computed from it directly. It is built when first asked, takes in new points one by
/// one, and is built again after any other change. The document reports the changes; a map's thread may ask too.
class DerivationIndex {
 public:
  explicit DerivationIndex(const CJobFileDoc& job) : m_job(job) {}

  /// By metadata ids.
  [[nodiscard]] DbIdList GetDerivedPoints(const CDbId& point);
  [[nodiscard]] bool HasDerivedPoints(const CDbId& point);
  /// Whether a point of the job was measured from a setup on this one: a station that the instrument stood on.
  [[nodiscard]] bool IsStation(const CDbId& point);

  void OnPointAdded(const CPointRecord& point);
  /// A point that is worked out from no other and was measured from no setup is in no list, so its going changes
  /// nothing: a job whose keyed-in points are replaced one by one is not walked through again for each.
  void OnPointRemoved(const CPointRecord& point);
  /// For a record that is replaced or purged.
  void OnRecordChanged(const CSurveyFileRecord& record);
  void Invalidate();

 private:
  void EnsureBuilt();
  void Enter(const CPointRecord& point);
  /// The station of the setup that the point was measured from, when that is another point.
  [[nodiscard]] std::optional<CDbId> StationOf(const CPointRecord& point) const;

  const CJobFileDoc& m_job;
  std::mutex m_mutex;
  bool m_isBuilt = false;
  std::unordered_map<CDbId, DbIdList> m_derived;
  std::unordered_set<CDbId> m_stations;
};

}  // namespace corvane
