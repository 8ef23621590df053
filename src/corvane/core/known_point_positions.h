#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "corvane/core/location.h"
#include "jobfile/db_id.h"

namespace corvane {

class CPointRecord;

/// Drawing a job's linework again reads each point many times: whether it exists and is deleted, as each node is
/// drawn, and its position, as each segment through it is measured, checked and given its stations and profile. Each
/// reading searches the record index for the point's metadata and then its reduction, and in a large job those records
/// have left the processor's caches since the codes were read. While a `KnownPointPositions` is open on a thread, what
/// it was told of a point (the point, whether it is deleted, its grid position) is read from a compact entry, the
/// entries lying in the order the points were told, in place of the records. It suits a drawing that moves, adds and
/// deletes none of the points that it was told of; other points are read as usual.
class KnownPointPositions {
 public:
  struct Entry {
    CPointRecord* point = nullptr;  ///< null where the job has no point of that id
    bool deleted = false;
    CLocation location;
  };

  KnownPointPositions();
  ~KnownPointPositions();
  KnownPointPositions(const KnownPointPositions&) = delete;
  KnownPointPositions& operator=(const KnownPointPositions&) = delete;

  /// Makes room in the open scope for entries of that many points.
  static void Reserve(std::size_t points);
  /// Keeps in the open scope on this thread what the drawing reads of the point of that metadata id, which may be
  /// null: its grid position and whether it is deleted, which a caller that has just read its records may give, as
  /// the point itself would; nothing where no scope is open.
  template <typename Point>
  static void Tell(jobfile::CDbId metaDataId, Point* point) {
    if (point) {
      Tell(metaDataId, *point, point->IsDeleted(), point->GetGridLocation());
    } else {
      TellMissing(metaDataId);
    }
  }
  static void Tell(jobfile::CDbId metaDataId, CPointRecord& point, bool deleted, const CLocation& location);
  /// What the open scope was told of the point of that metadata id; null where it was told nothing or none is open.
  [[nodiscard]] static const Entry* Find(jobfile::CDbId metaDataId);
  /// The point's grid position, from its entry where the open scope has one for it.
  template <typename Point>
  [[nodiscard]] static CLocation LocationOf(const Point& point) {
    // Most readings come with no scope open on any thread, and are spared the look-up of this thread's.
    if (scopesOpen.load(std::memory_order_relaxed) == 0) return point.GetGridLocation();
    if (const Entry* near = ToldNearLastRead(point)) return near->location;
    if (const Entry* told = ToldOf(point, point.GetMetaDataId())) return told->location;
    return point.GetGridLocation();
  }

 private:
  /// Metadata ids beyond the first told by more than this are read from their records: a job's ids run on from one
  /// another, and the places are four bytes an id.
  static constexpr std::uint32_t kWidestSpan = 1U << 22;
  /// Entries looked at from the one before the entry read last on.
  static constexpr std::size_t kEntriesNearLastRead = 3;

  /// The entries and their places, whose memory the thread keeps from one drawing to the next, so that a rebuild fills
  /// memory that the drawing before it used rather than fresh pages.
  struct Storage {
    std::uint32_t first = 0;
    std::vector<std::uint32_t> places;  ///< by metadata number from the first: the entry's index + 1, or 0
    std::vector<Entry> entries;
  };

  static inline std::atomic<int> scopesOpen = 0;  ///< on any thread

  /// Keeps in the open scope that the job has no point of that metadata id.
  static void TellMissing(jobfile::CDbId metaDataId);
  /// The open scope's entry of the point where it lies beside the one read last, found without reading the point.
  [[nodiscard]] static const Entry* ToldNearLastRead(const CPointRecord& point);
  /// The open scope's entry of the point by its metadata id, where the entry is of that very point.
  [[nodiscard]] static const Entry* ToldOf(const CPointRecord& point, jobfile::CDbId metaDataId);
  /// Opens the scope on this thread; gives the one it was opened within.
  static KnownPointPositions* Enter(KnownPointPositions* scope);
  /// The outermost scope's storage on this thread.
  [[nodiscard]] static Storage& Kept();
  void Add(jobfile::CDbId metaDataId, const Entry& entry);
  /// The point's entry where it lies beside the one read last, found without reading the point: a drawing reads the
  /// points of a line one after another, mostly in the order they were told.
  [[nodiscard]] const Entry* NearLastRead(const CPointRecord& point) const;
  [[nodiscard]] const Entry* Get(jobfile::CDbId metaDataId) const;

  KnownPointPositions* m_outer;
  std::unique_ptr<Storage> m_own;  ///< a scope within another's
  Storage& m_storage;
  /// The index of the entry whose position was read last.
  mutable std::size_t m_lastRead = 0;
};

}  // namespace corvane
