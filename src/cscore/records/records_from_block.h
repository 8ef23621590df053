#pragma once

#include <QByteArray>
#include <QString>

#include "cscore/namespace.h"

namespace cscore {

class tGeolibDatabase;

/// Which record of a block is asked for.
enum class tBlockRecordKind { Ellipsoid = 0, Datum = 1, Geoid = 2, ZoneGroup = 3, Zone = 4, Site = 5 };

/// How finding a block's record went.
enum class tBlockMatch {
  Found = 0,
  CannotOpen = 1,
  /// The record would have an empty name or export name.
  Unnamed = 2,
  NoEllipsoid = 3,
  NoDatum = 4,
  NoGeoid = 5,
  NoZoneGroup = 6,
  /// No zone of the database is the one that a zone-based site lies on.
  NoZone = 7,
  /// A value out of range, a method that has no record here, or a search directory that cannot be named.
  Unsupported = 8,
  /// A record of the database has the same export name or name and other values, or the two names are two records'.
  Conflict = 9,
};

/// Finds the record of that kind that a coordinate-system block describes, or adds it to `database` when there is
/// none, and gives its key: for a geoid that is a constant separation, the separation's key; for no geoid, nothing.
/// The ellipsoid, datum and geoid that it depends on must be in the database already: with `strict`, under their
/// export names; otherwise any record with the same values will do. Records found on the way are no longer hidden.
tBlockMatch FindOrAddRecordFromBlock(QByteArrayView block, const QString& searchDirectory, tGeolibDatabase& database,
                                     tBlockRecordKind kind, bool strict, QByteArray& key);

}  // namespace cscore
