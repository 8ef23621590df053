#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

#include "oldcsfile/namespace.h"

namespace oldcsfile {

/// What reading an old database file answers; the codes are those the file support reports.
enum class Result : std::uint32_t {
  Ok = 0,
  NotADatabase = 0x81120001,
  UnsupportedVersion = 0x81120002,
  Damaged = 0x81120004,
  PlaneProjectionSite = 0x81120005,
  UnknownRecord = 0x81120007,

  // What importing a file adds.
  /// The file cannot be opened or read.
  FileUnreadable = 0x81110003,
  /// The file's last-write time cannot be read.
  Fail = 0x80004005,
  /// Success; latitude/longitude zones were left out.
  LatLongZonesSkipped = 0x01120006,
  /// Success; characters of export names that the code page lacks became "?".
  ExportNamesReplaced = 0x01120008,
  /// Success; records that the database refused, or whose references were missing, were left out.
  RecordsDropped = 0x01120009,

  // What exporting a database adds.
  /// No file name was given.
  InvalidPointer = 0x80004003,
  /// A record refers to one that was not written before it, or a projection value has the wrong type.
  Unexpected = 0x8000FFFF,
  /// The file cannot be created or written.
  CannotWriteFile = 0x8007001D,
};

constexpr bool Failed(Result result) {
  return static_cast<std::int32_t>(result) < 0;
}

/// "None" for an inline geoid separation, and unset in general.
inline constexpr double kNone = 1e308;

/// Units of a zone, site or zone group: two length-unit codes (0 metres ... 12), three flags and two digits.
struct UnitsBlock {
  int unit1 = 0;
  int unit2 = 0;
  std::int32_t flag1 = 0;
  std::int32_t flag2 = 0;
  std::int32_t flag3 = 0;
  int digit1 = 1;  // 1 to 4
  int digit2 = 3;  // 1 to 3
};

/// The area of use: whether it is set and the four values in the area interface's own order.
struct AreaBlock {
  bool enabled = false;
  std::array<double, 4> values{};  // stored as W1, W3, W2, W4
};

/// A geoid by record index, or a constant separation inline (index -1), or none (-1 and kNone).
struct GeoidReference {
  std::int32_t index = -1;
  double separation = kNone;
};

struct Ellipsoid {
  double p1 = 0.0;
  double p2 = 0.0;
};

/// A datum of any kind; the values that a kind does not store are left as they are.
struct Datum {
  enum class Kind { NoTransformation, Molodensky, SevenParameter, MultipleRegression, Grid };
  Kind kind = Kind::NoTransformation;
  bool datumFlag = false;
  std::int32_t ellipsoid = -1;
  /// The direction flag of Molodensky and seven-parameter datums. Molodensky values are kept as the forward
  /// transformation (the file stores them negated); seven-parameter values are kept as stored.
  bool reversed = false;
  std::array<double, 7> values{};
  /// The regression file, or the grid datum's files.
  std::array<QString, 3> files;
};

struct GeoidGrid {
  QString fileName;
};

struct SiteCalibrationGeoid {
  std::array<double, 7> values{};
};

struct ZoneGroup {};

/// One projection value of a zone, under the parameter name that the database knows it by.
struct ProjectionValue {
  QString name;
  std::variant<double, std::int32_t, QString> value;
};

/// A projection zone; `projection` is the record's class name without its prefix, e.g. "TransverseMercator".
struct Zone {
  QString projection;
  UnitsBlock units;
  AreaBlock area;
  std::int32_t datum = -1;
  GeoidReference geoid;
  std::int32_t zoneGroup = -1;
  std::vector<ProjectionValue> values;
};

struct ZoneBasedSite {
  UnitsBlock units;
  AreaBlock area;
  GeoidReference geoid;
  std::int32_t datum = -1;
  /// The LLH adjustment: translations X, Y, Z, rotations X, Y, Z and the scale.
  std::optional<std::array<double, 7>> projectionAdjustment;
  /// Origin north and east, rotation, translation north and east, scale.
  std::array<double, 6> horizontal{0, 0, 0, 0, 0, 1};
  /// Origin north and east, constant, slopes north and east.
  std::array<double, 5> vertical{};
  bool geoidFromZone = false;
  std::int32_t zone = -1;
  /// The ground settings: scale, false northing and easting offsets, then the site location's latitude, longitude and
  /// height. The flags say whether the location is defined, and whether the scale is computed from it.
  std::optional<std::array<double, 6>> extension;
  std::array<bool, 2> extensionFlags{};
};

struct DirectSiteCalibration {
  UnitsBlock units;
  AreaBlock area;
  GeoidReference geoid;
  std::array<double, 10> values{};
};

/// A record as the file holds it: the common header and the body of its kind.
struct OldRecord {
  QString name;
  QByteArray exportName;  // in the system's 8-bit code page
  bool system = false;
  bool hidden = false;
  std::int32_t systemNumber = 0;
  using Body = std::variant<Ellipsoid, Datum, GeoidGrid, SiteCalibrationGeoid, ZoneGroup, Zone, ZoneBasedSite,
                            DirectSiteCalibration>;
  Body body;
};

/// A whole old database: format version, upgrade level and the records in file order. Records that the reader skips
/// (latitude/longitude zones) still take their record number, as an empty slot, so that indexes stay right.
struct OldDatabase {
  std::uint16_t version = 7;
  std::uint16_t upgradeLevel = 0;
  std::vector<std::optional<OldRecord>> records;
};

/// Reads a whole file; on failure `database` holds what was read before the fault.
[[nodiscard]] Result ReadOldDatabase(const QByteArray& file, OldDatabase& database);

/// Writes the records in their order, with the terminator; false when a value cannot be written (a unit or a digit
/// outside what the format holds, or a projection it does not know).
[[nodiscard]] bool WriteOldDatabase(const OldDatabase& database, QByteArray& file);

}  // namespace oldcsfile
