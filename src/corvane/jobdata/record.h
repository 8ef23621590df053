#pragma once

#include <cstdint>
#include <list>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace corvane {

class CJobFileDoc;
class CRecord;
class CRecordDatabase;
class PlanExtents;

/// What a record is. The values are bits, so that several kinds can be named at once.
enum class RecordKind : std::uint16_t {
  None = 0,  ///< a record that cannot be filed
  Point = 0x01,
  Polyline = 0x02,  ///< alignments too
  Road = 0x04,
  Layer = 0x10,
  Basemap = 0x80,
  All = Point | Polyline | Road | Layer | Basemap,
};

constexpr RecordKind operator|(RecordKind a, RecordKind b) {
  return static_cast<RecordKind>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}

constexpr bool IncludesKind(RecordKind kinds, RecordKind kind) {
  return (static_cast<std::uint16_t>(kinds) & static_cast<std::uint16_t>(kind)) != 0;
}

/// The bookkeeping that every record carries. Polylines that share their geometry share one header.
struct RecordHeader {
  RecordKind kind = RecordKind::None;
  std::uint32_t flags = 0;       ///< one bit for each `CSelection` that holds the record
  CJobFileDoc* owner = nullptr;  ///< set when the record is filed, or when a polyline is made for a job
};

/// Where the record database filed a record, kept in the record itself rather than in a table beside the lists:
/// looking a record up in such a table costs a miss of the processor's cache or two in a large job, at every record
/// filed. A copy of a record is not filed, and a record assigned to keeps its own filing.
class RecordFiling {
 public:
  RecordFiling() = default;
  RecordFiling(const RecordFiling& /*other*/) {}
  RecordFiling& operator=(const RecordFiling& /*other*/) { return *this; }

 private:
  friend class CRecordDatabase;

  const CRecordDatabase* m_database = nullptr;  ///< null while the record is not filed
  std::uint8_t m_list = 0;
  bool m_owned = false;  ///< the database destroys the record
  std::list<CRecord*>::const_iterator m_position;
};

/// Anything in the job that can be drawn, picked, selected or searched.
class CRecord {
 public:
  virtual ~CRecord() = default;

  [[nodiscard]] virtual bool IsValid() const = 0;
  virtual void AddToExtents(PlanExtents& /*extents*/) const {}
  /// `top` is the greater northing. `flag` is for records with a length, which may lie partly inside.
  [[nodiscard]] virtual bool IsInsideRect(double /*left*/, double /*top*/, double /*right*/, double /*bottom*/,
                                          bool /*flag*/) const {
    return false;
  }
  /// The header is bookkeeping, not part of the record's value, so it can be changed through a const record.
  [[nodiscard]] virtual RecordHeader& GetRecordHeader() const = 0;
  /// None for records that lie on no layer.
  [[nodiscard]] virtual CDbId GetLayerId() const { return {}; }

  [[nodiscard]] RecordKind GetType() const { return GetRecordHeader().kind; }

  void SetFlags(std::uint32_t mask, bool on) {
    std::uint32_t& flags = GetRecordHeader().flags;
    flags = on ? flags | mask : flags & ~mask;
  }
  [[nodiscard]] bool TestFlags(std::uint32_t mask) const { return (GetRecordHeader().flags & mask) != 0; }

  void SetOwnerDocument(CJobFileDoc* document) { GetRecordHeader().owner = document; }
  [[nodiscard]] CJobFileDoc* GetOwnerDocument() const { return GetRecordHeader().owner; }

 protected:
  CRecord() = default;
  CRecord(const CRecord&) = default;
  CRecord& operator=(const CRecord&) = default;

 private:
  friend class CRecordDatabase;
  /// Bookkeeping of the database that files the record, like the header, so changed through a const record.
  mutable RecordFiling m_filing;
};

}  // namespace corvane
