#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <unordered_map>
#include <vector>

#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "framework/containers/position.h"

namespace corvane {

/// The job's points, temporary and reference points included, indexed by name in natural order, by name alone and by
/// record id. The record database owns them.
class CPointDatabase {
  using NameIndex = PointNameIndex;
  using ExactNameIndex = std::unordered_map<QString, NameIndex::const_iterator, PointNameHash, PointNameEqual>;

 public:
  /// A place in name order; none past either end. It stays good until its own point is removed or renamed.
  using Position = ContainerPosition<NameIndex>;

  explicit CPointDatabase(CJobFileDoc& document) : m_document(document) {}

  /// Takes the point over and returns it. An invalid point, a malformed control-point name or a name that is taken
  /// gives null, and the point stays the caller's.
  template <std::derived_from<CPointRecord> Point>
  Point* AddPoint(std::unique_ptr<Point>&& point) {
    // Indexing refuses a name that is taken.
    if (!point || !CanAdd(*point) || !IndexPoint(*point)) return nullptr;
    return static_cast<Point*>(FileIndexed(std::move(point)));
  }
  /// Takes the point out of the job's polylines and databases and hands it back; null when it is not in the database.
  std::unique_ptr<CPointRecord> RemovePoint(CPointRecord& point);
  /// Puts a point in the place of its namesake, in polylines too, and hands the old one back. Null, with the point
  /// left to the caller, when it is invalid or has no namesake.
  std::unique_ptr<CPointRecord> ReplacePoint(std::unique_ptr<CPointRecord>&& point);

  /// These two bracket a change of a filed point's name or record id. Indexing fails when the name is taken.
  bool UnindexPoint(const CPointRecord& point);
  bool IndexPoint(CPointRecord& point);
  /// Forgets every point; for the record database, as it destroys them.
  void ResetIndex();

  /// Unless `exact`, a name that no point has gives the first point after it.
  [[nodiscard]] CPointRecord* FindPointByName(const QString& name, bool exact = true) const;
  [[nodiscard]] Position FindNodeByName(const QString& name, bool exact = true) const;
  [[nodiscard]] CPointRecord* FindPointById(CDbId metaDataId) const;

  /// Every point, in name order.
  [[nodiscard]] auto Points() const { return std::views::values(m_byName); }
  /// The points whose names lie between the two, both included, in name order.
  [[nodiscard]] auto PointsBetween(const QString& lower, const QString& upper) const {
    return std::views::values(std::ranges::subrange(m_byName.lower_bound(lower), m_byName.upper_bound(upper)));
  }

  [[nodiscard]] Position GetFirstPosition() const { return {m_byName, m_byName.begin()}; }
  [[nodiscard]] Position GetLastPosition() const { return Position::Last(m_byName); }
  [[nodiscard]] static CPointRecord* GetPointAt(const Position& position);
  /// These give the point at the position and then move the position.
  CPointRecord* GetNext(Position& position) const;
  CPointRecord* GetPrev(Position& position) const;

  [[nodiscard]] int GetCount() const { return static_cast<int>(m_byName.size()); }
  /// Makes room for this many points in all, whose records are numbered up to about `highestNumber`, as a job that
  /// is read is about to bring them.
  void Reserve(std::size_t count, std::size_t highestNumber);
  [[nodiscard]] int CountNonTemporaryPoints() const;
  [[nodiscard]] int CountExternalReferencePoints() const { return m_referencePoints; }

 private:
  /// Where a name that no point has would go, when that is right after the name indexed last or after every name;
  /// null otherwise. Names are mostly stored in their order, as shots are numbered on, often among a few names, such
  /// as a station's, that sort after them all, so such a name is indexed without a search.
  [[nodiscard]] std::optional<NameIndex::const_iterator> FindPlaceInSequence(const QString& name) const;
  /// Whether the point may join under its name, taken or not.
  [[nodiscard]] bool CanAdd(const CPointRecord& point) const;
  /// Through the hash, which a look-up makes if the job has none yet; the end when no point has the name.
  [[nodiscard]] NameIndex::const_iterator FindHashedName(const QString& name) const;
  [[nodiscard]] const ExactNameIndex& ExactNames() const;
  /// Enters the names that are waiting into the hash.
  void HashUnhashedNames() const;
  [[nodiscard]] PointIndexPlaces::Owner AsOwner() const { return {this, m_filling}; }
  [[nodiscard]] bool IsIndexed(const CPointRecord& point) const { return point.m_indexPlaces.m_names == AsOwner(); }
  CPointRecord* File(std::unique_ptr<CPointRecord> point);
  /// Files a point that is already indexed.
  CPointRecord* FileIndexed(std::unique_ptr<CPointRecord> point);
  std::unique_ptr<CPointRecord> Unfile(CPointRecord& point);
  /// How many numbers the array of points by number may hold for so many points.
  [[nodiscard]] static std::size_t NumbersInArray(std::size_t points);
  void FileId(CDbId id, CPointRecord& point);
  void UnfileId(CDbId id);

  CJobFileDoc& m_document;
  NameIndex m_byName;
  /// The same entries by name alone, which a large job finds far quicker than by a search of the ordered index, as a
  /// station's name is looked up at every shot. Made at the first look-up of a name out of sequence in a large job,
  /// which an import that brings its names in their order never needs, and kept from then on; the database lives on
  /// the user-interface thread, so a look-up may make it.
  mutable std::optional<ExactNameIndex> m_byExactName;
  /// Names indexed in sequence since the hash was made, which it does not hold yet. The shots from a station come in
  /// sequence, and the names then looked up are the station's and the one indexed last, so each shot would otherwise
  /// pay a miss of the processor's cache or two in a large hash for an entry that nobody asks for. They join the hash
  /// at the first look-up that it cannot answer, or before a point leaves the index.
  mutable std::vector<NameIndex::const_iterator> m_unhashed;
  /// The entry indexed last while it lasts, otherwise the end.
  NameIndex::const_iterator m_lastIndexed = m_byName.end();
  /// The points by the numbers of their metadata records, null where no point has the number. Records are numbered
  /// one after another, so this is about as long as the job has records, and a new point's number lies at its end:
  /// a hash of the numbers missed the processor's cache at each point stored in a large job.
  std::vector<CPointRecord*> m_byNumber;
  /// The points whose numbers lay beyond what the array may hold when they were filed.
  std::unordered_map<CDbId, CPointRecord*> m_byFarId;
  int m_referencePoints = 0;
  /// Counts the times the index was emptied, which forgets every point in it at once.
  std::uint32_t m_filling = 0;
};

}  // namespace corvane
