#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "corvane/jobdata/polylines/poly_types.h"
#include "corvane/jobdata/record.h"

namespace corvane {

class CPolyRecord;

/// The geometry and identity of a polyline, shared by every CPolyRecord that shows it. The program keeps a registry of
/// which of these use which points, through which the three static functions carry point edits into them. Nothing here
/// is locked: polylines are made, edited and released on the user-interface thread.
class CPolyRecordData : public std::enable_shared_from_this<CPolyRecordData> {
 public:
  CPolyRecordData();
  CPolyRecordData(const CPolyRecordData&) = delete;
  CPolyRecordData& operator=(const CPolyRecordData&) = delete;
  ~CPolyRecordData();

  /// Call before a point is deleted. Polylines lose the vertex; alignments that begin there stay where they are.
  static void OnPointDeleted(const CPointRecord& point, bool report);
  /// Call when one record takes another's place, while both exist. Curves become straight at a point that differs.
  static void OnPointReplaced(const CPointRecord& oldPoint, CPointRecord& newPoint, bool report);
  /// Call after a point has moved. Curves at the point become straight; alignments that begin there move with it.
  static void OnPointMoved(const CPointRecord& point, const CLocation& previous, bool recomputeStations);

 private:
  friend class CPolyRecord;
  friend class CSegment;
  class Registry;
  using SegmentList = std::vector<std::unique_ptr<CSegment>>;
  /// The polylines that use one point, in the order they came to. Most points have one, which is kept in place, so
  /// that finding and leaving it reads no memory beside the registry's entry.
  class UserList {
   public:
    [[nodiscard]] bool IsEmpty() const { return m_first == nullptr; }
    [[nodiscard]] bool Contains(const CPolyRecordData* user) const;
    void Add(CPolyRecordData* user);
    void Remove(const CPolyRecordData* user);
    template <typename Action>
    void ForEach(Action action) const {
      if (!m_first) return;
      action(m_first);
      for (CPolyRecordData* user : m_others) action(user);
    }

   private:
    CPolyRecordData* m_first = nullptr;
    std::vector<CPolyRecordData*> m_others;
  };
  /// A point and the polylines that use it, in the registry.
  using PointUsers = std::pair<const CPointRecord* const, UserList>;

  [[nodiscard]] SegmentList& List(Chain chain) { return chain == Chain::Horizontal ? m_horizontal : m_vertical; }
  [[nodiscard]] int Size(Chain chain) { return static_cast<int>(List(chain).size()); }
  /// Null for an index outside the list.
  [[nodiscard]] CSegment* At(Chain chain, int index);
  [[nodiscard]] CSegment* Last(Chain chain) { return At(chain, Size(chain) - 1); }
  [[nodiscard]] bool IsSinglePoint(Chain chain);

  // None of these edits reports a change or recomputes stations.
  void Insert(Chain chain, int index, std::unique_ptr<CSegment> segment);
  void Append(Chain chain, std::unique_ptr<CSegment> segment) { Insert(chain, Size(chain), std::move(segment)); }
  void Replace(Chain chain, int index, std::unique_ptr<CSegment> segment);
  /// Nothing happens for an index outside the list.
  void Remove(Chain chain, int index);
  /// A line and a grade line between two points.
  void InsertStraight(int index, CPointRecord& start, CPointRecord& end);
  /// Replaces a segment by a line, or a grade line, between its own ends.
  void Straighten(Chain chain, int index);
  void SetSinglePoint(CPointRecord& point);
  /// For a linked polyline of two segments or more. The vertices on either side are joined by a straight.
  void RemoveVertex(int index);
  void DeleteAllSegments();
  /// Destroys the segments one after another, which the destructor would do too, but reading ahead.
  static void DestroySegments(SegmentList& segments);
  /// Deletes the segments and forgets the kind, the point of beginning and the start station.
  void Clear();
  void ForgetKindWhenEmpty();

  [[nodiscard]] CLocation GetStartPointLocation() const;
  /// Sets the point of beginning, to the point when there is one, and moves the horizontal segments there.
  void SetHorizontalStart(CPointRecord* point, const CLocation& location);
  /// The same, and moves the profile too.
  void SetStartPointOrLocation(CPointRecord* point, const CLocation& location);

  /// Gives stations to the segments from these indices on; those before must have theirs.
  void RecomputeStations(int fromHorizontal = 0, int fromVertical = 0);
  void StationChain(Chain chain, int from);
  void StationLinkedProfile(int from);

  void NotifyChanged() const;
  /// Asks for the memory that the destructor reads for one vertex.
  void AskForVertexRelease(std::size_t index) const;
  void NotePointUse(const CPointRecord* point);
  void SetSerial(std::int32_t serial);

  [[nodiscard]] bool IsEqual(const CPolyRecordData& other) const;

  [[nodiscard]] static std::vector<std::shared_ptr<CPolyRecordData>> UsersOf(const CPointRecord& point);
  [[nodiscard]] bool HasSegmentAt(const CPointRecord& point) const;
  void DropVerticesAt(const CPointRecord& point);
  void StraightenCurvesAt(const CPointRecord& point, const CLocation& before, const CLocation& after);
  void ForEachSegmentAt(const CPointRecord& point, auto action);

  PolyKind m_kind = PolyKind::Empty;
  SegmentList m_horizontal;
  SegmentList m_vertical;  ///< In a linked polyline it runs in step with the horizontal list.
  double m_startStation = 0.0;
  CPointRecord* m_startPoint = nullptr;
  CLocation m_startLocation{0.0, 0.0, 0.0};
  int m_highlightedSegment = -1;
  bool m_hasProfile = false;
  bool m_deferRecompute = false;
  bool m_isGeometryValid = true;

  std::int32_t m_recordKey;
  std::int32_t m_identityKey;
  bool m_isTemporary = false;
  PolyOwnerKind m_ownerKind = PolyOwnerKind::None;
  CDbId m_recordId;
  std::int64_t m_filePosition = 0;
  QString m_name;
  CDbId m_layerId;
  RecordHeader m_header{RecordKind::Polyline};

  std::vector<const CPolyRecord*> m_owners;
  std::shared_ptr<Registry> m_registry;
  /// The registry's entry of every point it uses, and perhaps of some that it once used; each one once.
  std::vector<PointUsers*> m_notedPoints;
};

}  // namespace corvane
