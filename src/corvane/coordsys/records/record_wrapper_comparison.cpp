// Whether two records describe the same thing.
#include <algorithm>

#include "components/database/database.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/coordsys/records/site_adjustments.h"
#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

using Wrapper = CMorwickProjectionRecord;
using components::RecordFamily;
using components::RecordKind;

// Metres, rounded to a tenth of a millimetre. IsWgs84Equivalent() compares both axes as lengths
// instead of using the flattening.
constexpr double kWgs84SemiMinorAxis = 6356752.3142;

// The tolerance is a parameter because the same triple holds shifts in metres and rotations in
// radians. The default suits only the shifts.
bool Agree(const geodesy::Vector3& first, const geodesy::Vector3& second, double tolerance = kLengthTolerance) {
  return IsNear(first.x, second.x, tolerance) && IsNear(first.y, second.y, tolerance) &&
         IsNear(first.z, second.z, tolerance);
}

bool Agree(const geodesy::GridPoint& first, const geodesy::GridPoint& second) {
  return IsNear(first.northing, second.northing) && IsNear(first.easting, second.easting);
}

bool Agree(const geodesy::LatLon& first, const geodesy::LatLon& second) {
  return IsNear(first.latitude, second.latitude, kSystemAngleTolerance) &&
         IsNear(first.longitude, second.longitude, kSystemAngleTolerance);
}

// The rotation must be given the angle tolerance explicitly, or it would be compared with the
// default for lengths.
bool Agree(const geodesy::SevenParameters& first, const geodesy::SevenParameters& second) {
  return Agree(first.translation, second.translation) &&
         Agree(first.rotation, second.rotation, kSystemAngleTolerance) &&
         IsNear(first.scale, second.scale, kDatumScaleTolerance);
}

bool Agree(const EllipsoidAxes& first, const EllipsoidAxes& second) {
  return IsNear(first.semiMajorAxis, second.semiMajorAxis) &&
         IsNear(first.inverseFlattening, second.inverseFlattening, kInverseFlatteningTolerance);
}

bool Agree(const geodesy::HorizontalAdjustment& first, const geodesy::HorizontalAdjustment& second) {
  return Agree(first.origin, second.origin) && Agree(first.translation, second.translation) &&
         IsNear(first.rotation, second.rotation, kSystemAngleTolerance) &&
         IsNear(first.scale, second.scale, kScaleFactorTolerance);
}

// Slopes need a tolerance of their own because their effect grows with distance: a difference of
// 0.000001 is 0.01 m at 10 km from the origin.
bool Agree(const geodesy::VerticalAdjustment& first, const geodesy::VerticalAdjustment& second) {
  return Agree(first.origin, second.origin) && IsNear(first.constant, second.constant) &&
         IsNear(first.slopeNorth, second.slopeNorth, kSlopeTolerance) &&
         IsNear(first.slopeEast, second.slopeEast, kSlopeTolerance);
}

/// Of two zones of one kind, which have the same fields set. A grid file counts when the first zone's was found.
bool Agree(const ZoneValues& first, const ZoneValues& second) {
  // Fields without an explicit tolerance are lengths in metres. Angles and the scale factor must
  // name theirs.
  const auto agrees = [&](double ZoneValues::*value, double tolerance = kLengthTolerance) {
    return IsNear(first.*value, second.*value, tolerance);
  };
  // std::tie holds references into the zone, so the parameter has to stay a reference. Taken by
  // value, the tuple would refer to a copy that is already gone when the two are compared.
  const auto codes = [](const ZoneValues& zone) {
    return std::tie(zone.originType, zone.azimuthType, zone.rectify, zone.projectionArea);
  };
  return agrees(&ZoneValues::latitude, kSystemAngleTolerance) &&
         agrees(&ZoneValues::longitude, kSystemAngleTolerance) && agrees(&ZoneValues::height) &&
         agrees(&ZoneValues::falseNorthing) && agrees(&ZoneValues::falseEasting) && agrees(&ZoneValues::elevation) &&
         agrees(&ZoneValues::scaleFactor, kScaleFactorTolerance) &&
         agrees(&ZoneValues::orientationOne, kSystemAngleTolerance) &&
         agrees(&ZoneValues::orientationTwo, kSystemAngleTolerance) && codes(first) == codes(second) &&
         (!first.mask.testFlag(ZoneField::GridFileOne) || first.gridFileOne == second.gridFileOne) &&
         (!first.mask.testFlag(ZoneField::GridFileTwo) || first.gridFileTwo == second.gridFileTwo);
}

// An Agree() overload used through these templates must be declared above them. The overloads live
// in an unnamed namespace, where the lookup by argument type at instantiation does not find a
// later one.
template <class Value>
bool BothAgree(const std::optional<Value>& first, const std::optional<Value>& second) {
  return first && second && Agree(*first, *second);
}

// One value present and the other absent counts as a difference. BothAgree() differs only in that
// two absent values fail there.
template <class Value>
bool AbsentOrAgree(const std::optional<Value>& first, const std::optional<Value>& second) {
  return (!first && !second) || BothAgree(first, second);
}

// Two records without a setup agree, as both read as scale 1 with no offset. A project point on
// one side only makes them differ, even with equal scales and offsets.
bool Agree(const geodesy::GroundSetup& first, const geodesy::GroundSetup& second) {
  return GroundSetupExists(first) == GroundSetupExists(second) &&
         AbsentOrAgree(first.projectPoint, second.projectPoint) &&
         IsNear(first.scale, second.scale, kScaleFactorTolerance) && Agree(first.offset, second.offset);
}

// Two records that both lack zone parameters pass that step, so the kind is compared as well. The
// shift grid and the orientation flags are not part of the zone values and are compared apart.
bool ZonesAgree(const Wrapper& first, const Wrapper& second) {
  return first.GetZoneKind() == second.GetZoneKind() &&
         AbsentOrAgree(first.GetZoneParameters(GridFileCheck::On), second.GetZoneParameters(GridFileCheck::On)) &&
         first.GetShiftGridFileName() == second.GetShiftGridFileName() &&
         first.GetOrientationFlags() == second.GetOrientationFlags();
}

/// Of two datums of one kind, other than grid datums.
bool DatumParametersAgree(const Wrapper& first, const Wrapper& second) {
  // A multiple regression datum falls to the default, so it never agrees with another of its kind,
  // not even with itself. Broadcast datums are compared by file name, without loading the file.
  switch (first.GetDatumKind()) {
    case DatumType::ThreeParameter:
      return BothAgree(first.GetMolodenskyParameters(), second.GetMolodenskyParameters());
    case DatumType::SevenParameter:
      return BothAgree(first.GetSevenParameters(), second.GetSevenParameters());
    case DatumType::NoDatum:
      return true;
    case DatumType::RtcmGrid:
      return EqualsIgnoringCase(first.GetRtdFileName(), second.GetRtdFileName());
    default:
      return false;
  }
}

// NoDatum also matches a datum that changes nothing: a three-parameter datum with shifts 0, 0, 0
// on the WGS 84 ellipsoid agrees with it, whichever side it is on. This has to be settled before
// the kinds are compared, because they differ in that case. Grid datums are matched here by name,
// whereas IsDatumEqual() compares their files.
bool DatumsAgree(const Wrapper& first, const Wrapper& second) {
  const DatumType kind = first.GetDatumKind();
  const DatumType otherKind = second.GetDatumKind();
  if (kind == DatumType::NoDatum) return otherKind == DatumType::NoDatum || second.IsWgs84Equivalent();
  if (otherKind == DatumType::NoDatum) return first.IsWgs84Equivalent();
  if (kind != otherKind || !BothAgree(first.GetEllipsoidAxes(), second.GetEllipsoidAxes())) return false;
  return kind == DatumType::Grid ? first.GetDatumName() == second.GetDatumName() : DatumParametersAgree(first, second);
}

// Presence is tested apart from the name, since a record without a geoid gives an empty name, just
// as an unnamed geoid would. Case is ignored here, unlike in IsGeoidEqual(), and file names play
// no part.
bool GeoidsAgree(const Wrapper& first, const Wrapper& second) {
  return first.HasGeoid() == second.HasGeoid() && EqualsIgnoringCase(first.GetGeoidName(), second.GetGeoidName());
}

/// The adjustment as it would be without the record's ground scale.
template <class Adjustment>
std::optional<Adjustment> AtGridScale(const Wrapper& record, const std::optional<Adjustment>& adjustment) {
  const auto origin = record.GetZoneOrigin();
  if (!adjustment || !origin) return adjustment;
  // Dividing by the ground scale undoes it: a scale of 1.0002 gives a factor of about 0.9998. A
  // record without a ground setup has scale 1, so its factor is 1.
  return GroundRescaling{origin->falseOrigin, 1 / record.GetGroundSetup().scale}.Apply(*adjustment);
}

bool HorizontalPartsAgreeAtGridScale(const Wrapper& first, const Wrapper& second) {
  return AbsentOrAgree(AtGridScale(first, first.GetHorizontalAdjustment()),
                       AtGridScale(second, second.GetHorizontalAdjustment()));
}

// The ground setup counts with the horizontal part, since it moves points in plan too. A part that
// the caller does not compare may be present without making the site differ from its zone.
bool AddsNothingToItsZone(const Wrapper& record, const RecordComparison& compare) {
  const bool movesPoints = record.HasHorizontalAdjustment() || record.HasGroundSetup();
  return !(compare.horizontal && movesPoints) && !(compare.vertical && record.HasVerticalAdjustment());
}

}  // namespace

// Names are compared without surrounding blanks but with their case. Adjustments and the ground
// setup are not looked at, so two sites that differ only in those are the same system here.
bool CMorwickProjectionRecord::IsSameCoordinateSystem(const Wrapper& other, const RecordComparison& compare) const {
  if (compare.names && GetName().trimmed() != other.GetName().trimmed()) return false;
  return ZonesAgree(*this, other) && DatumsAgree(*this, other) && (!compare.geoid || GeoidsAgree(*this, other));
}

bool CMorwickProjectionRecord::IsEquivalentTo(const RecordPtr& other, const RecordComparison& compare) const {
  return IsSameCoordinateSystem(Wrapper(other), compare);
}

bool CMorwickProjectionRecord::IsEquivalent(const Wrapper& other, const RecordComparison& compare) const {
  // Two sites are compared part by part. The mixed case below has nothing to pair the site's parts
  // with, so it asks instead whether the site adds any.
  if (IsZoneBasedSite() && other.IsZoneBasedSite()) return IsSiteEquivalent(other, compare);
  if (IsZoneOrSite() && other.IsZoneOrSite()) {
    // At most one of the two is a site at this point. When neither is, the other zone is examined.
    return IsSameCoordinateSystem(other, compare) && AddsNothingToItsZone(IsZoneBasedSite() ? *this : other, compare);
  }
  if (GetKind() != other.GetKind()) return false;
  if (FamilyOf(GetKind()) == RecordFamily::Datum) return IsDatumEqual(other, compare.names);
  if (GetKind() == RecordKind::Ellipsoid) return IsSameEllipsoid(other, compare.names);
  // A kind that none of these tests accepts is not equivalent, even to itself.
  return GetKind() == RecordKind::GridGeoid && IsGeoidEqual(other, compare.names, true);
}

// The horizontal part includes the ground setup. Adjustments are compared as stored, with the
// ground scale left in, unlike in DiffersOnlyInGroundScale() and IsEquivalentSite().
bool CMorwickProjectionRecord::IsSiteEquivalent(const Wrapper& other, const RecordComparison& compare) const {
  if (!IsSameCoordinateSystem(other, compare)) return false;
  if (compare.vertical && !AbsentOrAgree(GetVerticalAdjustment(), other.GetVerticalAdjustment())) return false;
  return !compare.horizontal || (AbsentOrAgree(GetHorizontalAdjustment(), other.GetHorizontalAdjustment()) &&
                                 Agree(GetGroundSetup(), other.GetGroundSetup()));
}

bool CMorwickProjectionRecord::IsSiteEqual(const Wrapper& other, const RecordComparison& compare) const {
  // The caller's horizontal and vertical choices are dropped on purpose, and the defaults of
  // RecordComparison stand in for them.
  return IsSiteEquivalent(other, {.names = compare.names, .geoid = compare.geoid});
}

// Only the presence of a ground setup has to match. Records with ground scales of 1.0001 and
// 1.0002 have the same mode.
bool CMorwickProjectionRecord::HasSameZoneAndGroundMode(const Wrapper& other) const {
  return HasGroundSetup() == other.HasGroundSetup() && IsSameCoordinateSystem(other);
}

// Since the mode ignores the values, a different ground scale or offset also counts as a
// difference in adjustment here.
bool CMorwickProjectionRecord::DiffersOnlyInAdjustment(const Wrapper& other) const {
  return HasSameZoneAndGroundMode(other) && !IsSiteEqual(other);
}

bool CMorwickProjectionRecord::DiffersOnlyInHorizontalAdjustment(const Wrapper& other) const {
  return HasSameZoneAndGroundMode(other) && !IsSiteEquivalent(other, {.geoid = true, .vertical = false});
}

// At least one record must have a ground setup, so going from none to one qualifies. The
// horizontal adjustments are compared with each record's own scale taken out, because the same
// adjustment has other values at another ground scale.
bool CMorwickProjectionRecord::DiffersOnlyInGroundScale(const Wrapper& other) const {
  return (HasGroundSetup() || other.HasGroundSetup()) && IsSameCoordinateSystem(other) && !IsSiteEqual(other) &&
         HorizontalPartsAgreeAtGridScale(*this, other);
}

// The horizontal parts may differ without making the sites unequal. With no geoid and no vertical
// adjustment on either side, vertical is true and dependsOnPosition is false, so heightsAffected
// is false and the sites are equivalent. Add a geoid to both, and the same horizontal difference
// affects the heights.
SiteEquivalence CMorwickProjectionRecord::IsEquivalentSite(const Wrapper& other) const {
  if (!IsSameCoordinateSystem(other, {.geoid = true})) return {};
  const bool horizontal = HorizontalPartsAgreeAtGridScale(*this, other);
  const bool vertical =
      AbsentOrAgree(AtGridScale(*this, GetVerticalAdjustment()), AtGridScale(other, other.GetVerticalAdjustment()));
  // A geoid and an inclined plane make the elevation depend on where the point lies.
  const bool dependsOnPosition = HasGeoid() || HasVerticalAdjustment() || other.HasVerticalAdjustment();
  const bool heightsAffected = !vertical || (!horizontal && dependsOnPosition);
  return {.equivalent = !heightsAffected, .heightsAffected = heightsAffected};
}

// Needs the WGS 84 axes and a datum that shifts nothing. A record without an ellipsoid fails, as
// do grid, broadcast and multiple regression datums, whatever their values.
bool CMorwickProjectionRecord::IsWgs84Equivalent() const {
  const auto axes = GetEllipsoidAxes();
  if (!axes || !IsNear(axes->semiMajorAxis, kWgs84SemiMajorAxis) || !IsNear(axes->SemiMinorAxis(), kWgs84SemiMinorAxis))
    return false;
  switch (GetDatumKind()) {
    case DatumType::ThreeParameter:
      return Agree(*GetMolodenskyParameters(), geodesy::Vector3{});
    case DatumType::SevenParameter:
      return Agree(*GetSevenParameters(), geodesy::SevenParameters{});
    default:
      return GetDatumKind() == DatumType::NoDatum;
  }
}

bool CMorwickProjectionRecord::IsDatumEqual(const Wrapper& other, bool compareNames) const {
  const DatumType kind = GetDatumKind();
  if (kind != other.GetDatumKind()) return false;
  // Two zones or sites without a datum are equal. This must precede the ellipsoid test, which
  // fails when the axes are absent.
  if (kind == DatumType::None) return IsZoneOrSite() && other.IsZoneOrSite();
  if (!BothAgree(GetEllipsoidAxes(), other.GetEllipsoidAxes())) return false;
  if (compareNames && GetDatumName() != other.GetDatumName()) return false;
  // Stricter than DatumsAgree(): grid datums must use the same files, and NoDatum matches only
  // NoDatum.
  return kind == DatumType::Grid ? GetGridDatumFiles() == other.GetGridDatumFiles()
                                 : DatumParametersAgree(*this, other);
}

bool CMorwickProjectionRecord::IsDatumEqualTo(const RecordPtr& other, bool compareNames) const {
  return IsDatumEqual(Wrapper(other), compareNames);
}

bool CMorwickProjectionRecord::IsSameEllipsoid(const Wrapper& other, bool compareNames) const {
  if (compareNames && GetEllipsoidName() != other.GetEllipsoidName()) return false;
  return BothAgree(GetEllipsoidAxes(), other.GetEllipsoidAxes());
}

bool CMorwickProjectionRecord::IsSameEllipsoidAs(const RecordPtr& other, bool compareNames) const {
  return IsSameEllipsoid(Wrapper(other), compareNames);
}

// The flags choose what is compared. With both off, only the kinds of the records are tested. Two
// zones without a geoid are equal, as their names and file names are both empty.
bool CMorwickProjectionRecord::IsGeoidEqual(const Wrapper& other, bool compareNames, bool compareFileNames) const {
  const auto canHaveGeoid = [](const Wrapper& record) {
    return record.IsZoneOrSite() || record.GetKind() == RecordKind::GridGeoid;
  };
  return canHaveGeoid(*this) && canHaveGeoid(other) && (!compareNames || GetGeoidName() == other.GetGeoidName()) &&
         (!compareFileNames || GetGeoidFileName() == other.GetGeoidFileName());
}

bool CMorwickProjectionRecord::IsGeoidEqualTo(const RecordPtr& other, bool compareNames, bool compareFileNames) const {
  return IsGeoidEqual(Wrapper(other), compareNames, compareFileNames);
}

// The first match in list order wins. The wrapper then shares the database's record, so later
// changes through it reach the database. The option and the flag stay as they were, and without a
// match nothing changes.
bool CMorwickProjectionRecord::FindEquivalentSite(components::Database& database, bool compareNames) {
  for (const RecordPtr& site : database.GetSiteList().GetItems()) {
    if (!IsSiteEqual(Wrapper(site), {.names = compareNames, .geoid = true})) continue;
    m_pRecord = site;
    return true;
  }
  return false;
}

bool CMorwickProjectionRecord::FindEquivalentZoneInGroups(const components::RecordList& groups,
                                                          const RecordComparison& compare) {
  for (const RecordPtr& record : groups.GetItems()) {
    const auto group = components::RecordAs<components::ZoneGroupRecord>(record);
    // Entries that are not zone groups are passed over.
    if (!group) continue;
    for (const RecordPtr& zone : group->GetZones().GetItems()) {
      // Compares only the zone and the datum, with the names and the geoid if asked. A wrapper
      // that held a site therefore ends up on a plain zone and no longer reaches the site's
      // adjustments or ground setup.
      if (!IsEquivalentTo(zone, compare)) continue;
      m_pRecord = zone;
      return true;
    }
  }
  return false;
}

}  // namespace corvane
