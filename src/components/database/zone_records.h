#pragma once

#include "components/database/datum_records.h"
#include "components/database/geoid_records.h"
#include "components/database/zone_parameters.h"

namespace components {

class Database;
class RecordList;

enum class LengthUnit : std::int32_t {
  Metre = 0,
  InternationalFoot = 1,
  Inch = 2,
  Yard = 3,
  Kilometre = 4,
  StatuteMile = 5,
  NauticalMile = 6,
  UsSurveyFoot = 7,
  Millimetre = 8,
  NamibianMetre = 9,
  Chain = 10,
  Link = 11,
  Centimetre = 12,
};

/// Which way a grid counts, and the units in which it is usually shown.
struct DisplaySettings {
  bool southAzimuth = false;
  bool southGrid = false;
  bool westGrid = false;
  LengthUnit horizontalUnit = LengthUnit::Metre;
  LengthUnit verticalUnit = LengthUnit::Metre;
  /// 1 to 4; carried, never interpreted.
  std::int32_t displayCode = 1;
  /// 1: heights above the ellipsoid; 3: above the geoid.
  std::int32_t heightReference = 3;
};

class ZoneGroupRecord : public Record {
 public:
  ZoneGroupRecord() : Record(RecordKind::ZoneGroup) {}

  /// The zones of this group in its database; an empty list for a group that is in none.
  RecordList GetZones() const;

  /// What a new zone of the group starts with.
  DisplaySettings& GetDisplaySettings() { return m_display; }
  const DisplaySettings& GetDisplaySettings() const { return m_display; }

 private:
  friend class Database;

  void Transfer(RecordArchive& archive) override;

  DisplaySettings m_display;
  std::weak_ptr<Database> m_database;
};

/// What zones and sites share.
class CoordinateSystemRecord : public Record {
 public:
  virtual std::shared_ptr<DatumRecord> GetDatum() const { return m_datum; }
  virtual std::shared_ptr<GeoidRecord> GetGeoid() const { return m_geoid; }
  /// Without what a site inherits from its zone.
  const std::shared_ptr<DatumRecord>& GetOwnDatum() const { return m_datum; }
  const std::shared_ptr<GeoidRecord>& GetOwnGeoid() const { return m_geoid; }
  void SetDatum(std::shared_ptr<DatumRecord> datum) { m_datum = std::move(datum); }
  void SetGeoid(std::shared_ptr<GeoidRecord> geoid) { m_geoid = std::move(geoid); }

  /// A zone-based site is oriented as its zone is, whatever its own settings say.
  DisplaySettings& GetDisplaySettings() { return m_display; }
  const DisplaySettings& GetDisplaySettings() const { return m_display; }

  /// The area of use, with longitudes from -π to π.
  const std::optional<geodesy::Extent>& GetExtent() const { return m_extent; }
  void SetExtent(const std::optional<geodesy::Extent>& extent) { m_extent = extent; }

 protected:
  using Record::Record;
  void Transfer(RecordArchive& archive) override;

 private:
  std::shared_ptr<DatumRecord> m_datum;
  std::shared_ptr<GeoidRecord> m_geoid;
  DisplaySettings m_display;
  std::optional<geodesy::Extent> m_extent;
};

/// A map projection of any kind, with its parameters.
class ZoneRecord : public CoordinateSystemRecord {
 public:
  /// `kind` must be a kind of zone; CreateRecord() takes any number.
  explicit ZoneRecord(RecordKind kind) : CoordinateSystemRecord(kind), m_parameters(kind) {}

  const std::shared_ptr<ZoneGroupRecord>& GetZoneGroup() const { return m_group; }
  void SetZoneGroup(std::shared_ptr<ZoneGroupRecord> group) { m_group = std::move(group); }

  ZoneParameters& GetParameters() { return m_parameters; }
  const ZoneParameters& GetParameters() const { return m_parameters; }

  /// A ".sgf" file of the geodata folder, or empty.
  const QString& GetShiftGridFile() const { return m_shiftGridFile; }
  void SetShiftGridFile(const QString& name) { m_shiftGridFile = name; }

  /// The name of the projection, such as "Transverse Mercator".
  QString GetSecondText() const;

 private:
  void Transfer(RecordArchive& archive) override;

  std::shared_ptr<ZoneGroupRecord> m_group;
  ZoneParameters m_parameters;
  QString m_shiftGridFile;
};

}  // namespace components
