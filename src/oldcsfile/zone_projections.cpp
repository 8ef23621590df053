/*
 * Translates between an old file's projection names and the database's zone kinds, using one table
 * for both directions. Each lookup walks the rows in order and ends at the first match; a miss
 * gives None or an empty string, which the caller has to check for.
 */
#include "oldcsfile/zone_projections.h"

#include <array>
#include <utility>

namespace oldcsfile {
namespace {

using components::RecordKind;

// Each name and each kind occurs once, so a name turned into a kind and back comes out unchanged.
// ProjectionOf would never return the later of two rows with the same kind.
constexpr std::array<std::pair<const char*, RecordKind>, 19> kProjections{{
    {"Albers", RecordKind::AlbersZone},
    {"Cassini", RecordKind::CassiniZone},
    {"Krovak", RecordKind::KrovakZone},
    {"LambertOneParallel", RecordKind::LambertOneParallelZone},
    {"LambertTwoParallel", RecordKind::LambertTwoParallelZone},
    {"Mercator", RecordKind::MercatorZone},
    {"NZMapGrid", RecordKind::NewZealandMapGridZone},
    {"ObliqueConformalCylindrical", RecordKind::ObliqueConformalZone},
    {"ObliqueMercatorAngle", RecordKind::ObliqueMercatorAzimuthZone},
    {"ObliqueMercatorTwoPoints", RecordKind::ObliqueMercatorTwoPointsZone},
    {"ObliqueStereographic", RecordKind::ObliqueStereographicZone},
    {"Plane", RecordKind::PlaneZone},
    {"PolarStereographic", RecordKind::PolarStereographicZone},
    {"RDStereographic", RecordKind::RdStereographicZone},
    {"TransverseMercator", RecordKind::TransverseMercatorZone},
    {"UKNationalGrid", RecordKind::UnitedKingdomNationalGridZone},
    {"Denmark", RecordKind::DenmarkZone},
    {"Hungarian", RecordKind::HungarianEovZone},
    {"DoubleStereographic", RecordKind::DoubleStereographicZone},
}};

}  // namespace

RecordKind ZoneKindOf(const QString& projection) {
  for (const auto& [name, kind] : kProjections) {
    // The match is exact and case-sensitive: "Albers" gives AlbersZone, while "albers" ends at
    // None.
    if (projection == QLatin1String(name)) return kind;
  }
  return RecordKind::None;
}

QString ProjectionOf(RecordKind kind) {
  for (const auto& [name, projectionKind] : kProjections) {
    if (projectionKind == kind) return QString::fromLatin1(name);
  }
  return {};
}

}  // namespace oldcsfile
