#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "components/result_code.h"

namespace components {

class RecordArchive;

/// The high bits of a kind are its family.
enum class RecordKind : std::uint32_t {
  None = 0,
  Ellipsoid = 256,

  MolodenskyDatum = 513,
  MultipleRegressionDatum = 514,
  SevenParameterDatum = 515,
  GridDatum = 516,
  Wgs84Datum = 517,
  /// The field program's code for a datum that an RTD file gives. No record is of this kind.
  RtdDatum = 518,

  GridGeoid = 1025,
  ConstantSeparationGeoid = 1027,
  SiteCalibratedGeoid = 1028,

  AlbersZone = 2049,
  CassiniZone = 2050,
  KrovakZone = 2051,
  LambertOneParallelZone = 2052,
  MercatorZone = 2053,
  NewZealandMapGridZone = 2054,
  ObliqueConformalZone = 2055,
  ObliqueMercatorAzimuthZone = 2056,
  ObliqueStereographicZone = 2057,
  PlaneZone = 2058,
  PolarStereographicZone = 2059,
  RdStereographicZone = 2060,
  TransverseMercatorZone = 2062,
  UnitedKingdomNationalGridZone = 2063,
  DenmarkZone = 2064,
  HungarianEovZone = 2065,
  LambertTwoParallelZone = 2066,
  ObliqueMercatorTwoPointsZone = 2067,
  DoubleStereographicZone = 2068,
  GridProjectionZone = 2069,

  ZoneGroup = 4096,

  ZoneBasedSite = 8193,
  DirectCalibratedSite = 8195,
};

enum class RecordFamily : std::uint32_t {
  None = 0,
  Ellipsoid = 0x100,
  Datum = 0x200,
  Geoid = 0x400,
  Zone = 0x800,
  ZoneGroup = 0x1000,
  Site = 0x2000,
};

constexpr RecordFamily FamilyOf(RecordKind kind) {
  constexpr std::uint32_t kFamilyBits = 0xFF00;
  return static_cast<RecordFamily>(static_cast<std::uint32_t>(kind) & kFamilyBits);
}

/// A record of the coordinate-system database. Records are shared: a change is seen by everyone who holds the object,
/// the database included. A sub-record that is absent is null. Angles are radians and lengths metres.
class Record {
 public:
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  virtual ~Record() = default;

  RecordKind GetType() const { return m_kind; }
  RecordFamily GetFamily() const { return FamilyOf(m_kind); }

  const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  /// The name under which the record is exported.
  const QString& GetShortName() const { return m_shortName; }
  void SetShortName(const QString& name) { m_shortName = name; }
  const QString& GetNotes() const { return m_notes; }
  void SetNotes(const QString& notes) { m_notes = notes; }

  bool IsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }

  static constexpr std::uint16_t kNoSystemId = 0xFFFF;
  /// A system record came with the program, and is known by its id.
  bool IsSystem() const { return m_system; }
  void SetSystem(bool system) { m_system = system; }
  std::uint16_t GetSystemId() const { return m_systemId; }
  void SetSystemId(std::uint16_t id) { m_systemId = id; }
  /// A locked record cannot be deleted from its database.
  bool IsLocked() const { return m_system; }

  /// Names the record across databases and processes. Empty when the short name is too long for that.
  QString GetKey() const;

  /// An independent copy, with copies of its sub-records.
  std::shared_ptr<Record> Clone() const;
  /// Of the same kind, with exactly the same values in it and in its sub-records. Names, notes and flags do not count.
  bool IsEqual(const Record& other) const;

 protected:
  explicit Record(RecordKind kind) : m_kind(kind) {}

 private:
  friend class RecordArchive;

  /// Carries the values of the kind to or from the archive.
  virtual void Transfer(RecordArchive& archive) = 0;

  RecordKind m_kind;
  QString m_name;
  QString m_shortName;
  QString m_notes;
  bool m_hidden = false;
  bool m_system = false;
  std::uint16_t m_systemId = kNoSystemId;
};

/// The record as one of its classes; null when it is of another.
template <class Class, class From>
std::shared_ptr<Class> RecordAs(const std::shared_ptr<From>& record) {
  return std::dynamic_pointer_cast<Class>(record);
}

template <class Class>
std::shared_ptr<Class> CloneOf(const std::shared_ptr<Class>& record) {
  return record ? RecordAs<Class>(record->Clone()) : nullptr;
}

/// Every class of the database component is registered with the platform under this prefix and its name. Records are
/// created as `Record`, the other classes as themselves.
inline constexpr char kDatabaseProgramIdPrefix[] = "Morwick.CoordinateSystemDatabase.";

/// A new record by class name, such as "GridGeoidRecord". Null for an unknown name.
std::shared_ptr<Record> CreateRecord(const QString& className);
/// A new record by kind. Null for a kind that has no class.
std::shared_ptr<Record> CreateRecord(RecordKind kind);

}  // namespace components
