#pragma once

#include <cstdint>

#include "components/namespace.h"

namespace components {

/// What the operations of both components answer. A code with its top bit set is a failure.
enum class ResultCode : std::uint32_t {
  Ok = 0,
  /// A success that says "no", or "found another way".
  False = 1,
  Fail = 0x80004005,

  // The geodetic component.
  NoCoordinateSystem = 0x80040004,
  InvalidCoordinates = 0x80040005,
  /// The point is too far from the zone for its projection or datum.
  CannotConvert = 0x80040006,
  OutsideGrid = 0x80040007,
  GridFileUnreadable = 0x80040008,

  // The database component.
  RecordNotFound = 0x81110001,
  FileUnreadable = 0x81110003,
  /// Not a coordinate-system database, or a damaged one.
  FileDamaged = 0x81110004,
  FileNotWritten = 0x81110005,
  /// A record has no name, a zone no zone group, or a site no zone.
  RecordIncomplete = 0x81110006,
  /// A record that came with the program cannot be deleted.
  RecordLocked = 0x81110007,
  WrongRecordKind = 0x81110008,
  ParameterReadOnly = 0x81110009,
  InvalidValue = 0x8111000A,
  DuplicateEllipsoid = 0x81110016,
  DuplicateDatum = 0x81110017,
  DuplicateGeoid = 0x81110018,
  /// Also for a zone group.
  DuplicateZone = 0x81110019,
  DuplicateSite = 0x8111001A,
  /// Someone else has saved the file since it was loaded.
  FileChanged = 0x8111001E,
};

constexpr bool Failed(ResultCode code) {
  return static_cast<std::int32_t>(code) < 0;
}
constexpr bool Succeeded(ResultCode code) {
  return !Failed(code);
}

}  // namespace components
