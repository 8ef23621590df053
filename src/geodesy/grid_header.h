#pragma once

#include <span>

#include "geodesy/definition.h"

namespace geodesy {

/// The 146 bytes with which a grid file begins. The values follow row by row, each row from west to east.
/// Limits and spacings are degrees, or metres in a grid that is in grid units.
struct GridHeader {
  static constexpr std::size_t kSize = 146;
  /// A file that seems to have more rows is taken to be in the opposite byte order.
  static constexpr std::int32_t kMaxRows = 10000;

  enum ValueFlag : std::uint8_t {
    kDivided = 0x02,
    kHasNulls = 0x04,
    kHasNorthPole = 0x08,
    kHasSouthPole = 0x10,
    kInGridUnits = 0x20,
    /// A geoid that is given on WGS 84 and not on the local datum.
    kGlobal = 0x80,
  };
  enum MethodFlag : std::uint8_t { kBilinear = 0x02, kSpline = 0x04, kQuadratic = 0x08, kSmoothBilinear = 0x10 };
  enum TypeFlag : std::uint8_t {
    kByte = 0x01,
    kInt16 = 0x02,
    kInt32 = 0x04,
    kFloat = 0x08,
    kDouble = 0x10,
    kLongDouble = 0x20,  // stored as a double
  };
  enum RowFlag : std::uint8_t { kSouthFirst = 0x01, kNorthFirst = 0x02 };
  enum CoordinateFlag : std::uint8_t { kWestPositive = 0x08 };

  std::uint16_t version = 1;
  std::array<std::uint8_t, 32> name = {};
  double south = 0;
  double north = 0;
  double west = 0;
  double east = 0;
  double rowSpacing = 0;
  double columnSpacing = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  double northPoleValue = 0;
  double southPoleValue = 0;
  double nullValue = 0;
  double divisor = 1;
  /// The nodes each way that an interpolation looks at.
  std::int16_t windowSize = 2;
  std::uint8_t valueFlags = 0;
  std::uint8_t spare = 0;
  std::uint8_t methodFlags = kBilinear;
  std::uint8_t typeFlags = kFloat;
  std::uint8_t rowFlags = kSouthFirst;
  std::uint8_t coordinateFlags = 0;
  std::array<std::uint8_t, 2> trailer = {};

  /// Not a field: the file is in the opposite byte order.
  bool swapped = false;

  /// Settles the byte order, and refuses counts and spacings that do not describe a grid.
  static Result<GridHeader> Read(std::span<const std::uint8_t> bytes);
  Bytes ToBytes() const;

  /// Keeps the first 31 bytes.
  void SetName(std::string_view text);
  bool Has(ValueFlag flag) const { return (valueFlags & flag) != 0; }
  /// The first type that is flagged.
  TypeFlag ValueType() const;
  std::size_t ValueSize() const;
  std::size_t FileSize() const;
  /// The rows and columns that lie within the limits. A file may hold more, beyond the north (or, stored from the
  /// north, the south) limit and the east limit; those are never looked at.
  std::int32_t RowsWithin() const;
  std::int32_t ColumnsWithin() const;
};

/// The grid file with which `bytes` begin, in our own byte order.
Result<Bytes> CopyGridImage(std::span<const std::uint8_t> bytes);

/// A grid file of single-precision values, given in the header's row order.
Bytes MakeGridImage(GridHeader header, std::span<const float> values);

}  // namespace geodesy
