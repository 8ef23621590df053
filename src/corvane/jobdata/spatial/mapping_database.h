#pragma once

#include <mutex>
#include <vector>

#include "corvane/jobdata/spatial/spatial_point_list.h"

namespace corvane {

class CJobFileDoc;
class CRecord;
class CSegment;

/// The index through which a map finds what lies in the part of the plan that it draws. It is changed and held on the
/// user-interface thread and may be queried from a map's render thread; each query has its own result.
class CMappingDatabase {
 public:
  /// While one is held, points that come or move are not indexed one by one: when the last hold ends, the index is
  /// built again from all the points at once, which for a whole job costs a fraction. Meanwhile a query finds the
  /// points where they were indexed before; a point that leaves the job leaves the index at once.
  class UpdateHold {
   public:
    explicit UpdateHold(CMappingDatabase& database) : m_database(database) { ++database.m_holds; }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;
    ~UpdateHold() {
      if (--m_database.m_holds == 0 && m_database.m_isBehind) m_database.Build();
    }

   private:
    CMappingDatabase& m_database;
  };

  explicit CMappingDatabase(CJobFileDoc& document) : m_document(document) {}

  /// Indexes the job's points. Until the first build, changes are ignored.
  void Build();
  [[nodiscard]] bool IsBuilt() const { return m_isBuilt; }
  /// Builds the index when it has never been built, or has fallen behind the points under a hold.
  void BringUpToDate();
  void Clear();

  /// Indexes a point that is new or has moved; false when it has no horizontal position. Other kinds are ignored.
  bool UpdatePoint(CRecord& record);
  void RemovePoint(const CRecord& record);

  [[nodiscard]] std::vector<CPointRecord*> QueryPoints(const CLocation& topLeft, const CLocation& bottomRight) const;
  /// The same into `found`, emptied first, whose storage a caller that queries again and again keeps.
  void QueryPoints(const CLocation& topLeft, const CLocation& bottomRight, std::vector<CPointRecord*>& found) const;
  /// The segments that may touch the rectangle. The lock does not cover them: polylines must not change meanwhile.
  [[nodiscard]] std::vector<const CSegment*> QuerySegments(const CLocation& topLeft,
                                                           const CLocation& bottomRight) const;

  /// While a render thread holds this, no point can leave the index, so the points of its query stay alive.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(m_mutex); }

 private:
  CJobFileDoc& m_document;
  mutable std::recursive_mutex m_mutex;
  CSpatialPointList m_points;
  bool m_isBuilt = false;
  int m_holds = 0;
  /// Whether a point came or moved under a hold.
  bool m_isBehind = false;
};

}  // namespace corvane
