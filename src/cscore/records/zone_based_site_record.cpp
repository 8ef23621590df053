/*
 * Saves, compares, exports and imports a site that stands on a zone and adds its own adjustments
 * and ground settings. The site refers to the zone and takes its datum and geoid from there unless
 * it has its own, so the getters resolve through the zone while the own references stay separate.
 * Reading and writing follow one byte order with a version in front. Import resolves the zone
 * first, since the geoid step depends on it, and ends by working out the lowest version that can
 * hold the site. The Check functions at the end test values against fixed ranges and touch no
 * record.
 */
#include "cscore/records/zone_based_site_record.h"

#include <bit>
#include <numbers>

#include "cscore/records/database.h"
#include "cscore/records/zone_record.h"

namespace cscore {
namespace {

// Written in front of this kind's own values. The reading constructor refuses a larger number, so
// a new field needs a new number here and a branch there that still accepts the shorter old
// layouts.
constexpr std::uint8_t kPartVersion = 1;
/// Version 0 had no ground settings.
constexpr std::uint8_t kPartWithoutGround = 0;
// UpdateMinimumVersion() picks one of these three: 1.4 when ground settings are in use, otherwise
// 1.1 with a latitude, longitude and height adjustment, otherwise 1.0.
constexpr double kOldestVersion = 1.0;
constexpr double kLlhAdjustmentVersion = 1.1;
constexpr double kGroundVersion = 1.4;

// Limits for the Check functions below, applied to both signs. Origins, translations and false
// offsets share the northing and easting limits.
constexpr double kLargestNorthing = 2e7;
constexpr double kLargestEasting = 3e7;
// One full turn in radians, in either direction.
constexpr double kLargestRotation = 2 * std::numbers::pi;
constexpr double kSmallestScale = 0.75;
constexpr double kLargestScale = 1.25;
constexpr double kLargestConstant = 10000;
constexpr double kLargestSlope = 0.5;
constexpr double kLargestHeight = 10000;

/// Whether two outside records are the same record.
bool AreSameOutside(const components::Record* first, const components::Record* second) {
  // Two missing records count as the same, and one missing record never equals a present one.
  // ImportGeoid() relies on the first case: a site and a zone that both lack a geoid agree.
  if (!first || !second) return first == second;
  // Different objects match by key, but two empty keys prove nothing, so such records are the same
  // only if they are one object.
  return first == second || (first->GetKey() == second->GetKey() && !first->GetKey().isEmpty());
}

}  // namespace

// The zone comes as a pointer without a database index. HasRequiredReferences() therefore stays
// false until the index is filled in, even though the zone itself is present.
tZoneBasedSiteRecord::tZoneBasedSiteRecord(const tSiteRecordData& data, tZoneRecord* zone, bool geoidFromZone,
                                           const tSiteAdjustmentParameters& adjustment)
    : tSiteKind(data),
      m_Adjustment(adjustment),
      m_GeoidFromZone(geoidFromZone),
      m_Zone{tRecordReference::kNone, zone} {}

// Reads what WriteKindPart() wrote, in the same order, after the base constructor has taken its
// part. The zone arrives as an index only, without its record. A failed stream or a version above
// 1 ends the reading early and leaves the remaining members at their initial values.
tZoneBasedSiteRecord::tZoneBasedSiteRecord(tInputStream& stream) : tSiteKind(stream) {
  if (stream.Failed()) return;
  const std::uint8_t version = stream.ReadByte();
  // The layout of a later version is unknown here, so the stream is marked as failed instead of
  // reading bytes under the wrong meaning.
  if (version > kPartVersion) stream.SetError();
  if (stream.Failed()) return;
  m_Adjustment = tSiteAdjustmentParameters(stream);
  m_GeoidFromZone = stream.ReadInt32() != 0;
  m_Zone.m_Index = stream.ReadInt32();
  // A part of version 0 ends here. Reading on would take the bytes that follow it for the ground
  // settings, which are six doubles and two 32-bit integers, 56 bytes in all.
  if (version == kPartWithoutGround) return;
  m_GroundScale = stream.ReadDouble();
  m_FalseNorthingOffset = stream.ReadDouble();
  m_FalseEastingOffset = stream.ReadDouble();
  m_HasSiteLocation = stream.ReadInt32() != 0;
  m_SiteLatitude = stream.ReadDouble();
  m_SiteLongitude = stream.ReadDouble();
  m_SiteHeight = stream.ReadDouble();
  m_ComputeScaleFromLocation = stream.ReadInt32() != 0;
  // Has to come after the ground settings, because the result depends on them.
  UpdateMinimumVersion();
}

// The order and widths must match the reading constructor exactly, as nothing in the data names a
// field. Flags go out as 32-bit 0 or 1. The zone is saved by index, so the index must be assigned
// before writing. The location is written even when the site has none, which keeps the layout
// fixed.
void tZoneBasedSiteRecord::WriteKindPart(tOutputStream& stream) const {
  tLatLongSiteRecord::WriteKindPart(stream);
  stream.WriteByte(kPartVersion);
  m_Adjustment.Write(stream);
  stream.WriteInt32(m_GeoidFromZone ? 1 : 0);
  stream.WriteInt32(m_Zone.m_Index);
  stream.WriteDouble(m_GroundScale);
  stream.WriteDouble(m_FalseNorthingOffset);
  stream.WriteDouble(m_FalseEastingOffset);
  stream.WriteInt32(m_HasSiteLocation ? 1 : 0);
  stream.WriteDouble(m_SiteLatitude);
  stream.WriteDouble(m_SiteLongitude);
  stream.WriteDouble(m_SiteHeight);
  stream.WriteInt32(m_ComputeScaleFromLocation ? 1 : 0);
}

// Call it after any change to the ground settings or the latitude, longitude and height
// adjustment. For example, a ground scale of 1.0002 gives 1.4 whether or not there is such an
// adjustment; with scale 1, no location and zero offsets, the adjustment alone gives 1.1.
// Horizontal and vertical adjustments do not raise the version.
void tZoneBasedSiteRecord::UpdateMinimumVersion() {
  // Bit for bit: a factor that differs from 1 in its last bit still needs ground coordinates.
  const bool groundScaled = std::bit_cast<std::uint64_t>(m_GroundScale) != std::bit_cast<std::uint64_t>(1.0);
  if (groundScaled || m_HasSiteLocation || m_FalseNorthingOffset != 0 || m_FalseEastingOffset != 0)
    SetMinimumVersion(kGroundVersion);
  else
    SetMinimumVersion(GetLlhAdjustment() ? kLlhAdjustmentVersion : kOldestVersion);
}

// The cast is unchecked and relies on the other site being of this kind. Ground values are
// compared exactly, without a tolerance, and ignoreDefaults affects only the base comparison. A
// site that follows its zone's geoid differs from one that holds the same geoid itself, because
// the flags are compared too.
bool tZoneBasedSiteRecord::IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const {
  const auto& site = static_cast<const tZoneBasedSiteRecord&>(other);
  return tLatLongSiteRecord::IsKindPartEqual(other, ignoreDefaults) && IsSameRecord(GetZone(), site.GetZone()) &&
         m_GeoidFromZone == site.m_GeoidFromZone && m_Adjustment.IsEqual(site.m_Adjustment) &&
         m_HasSiteLocation == site.m_HasSiteLocation && m_GroundScale == site.m_GroundScale &&
         m_SiteLatitude == site.m_SiteLatitude && m_SiteLongitude == site.m_SiteLongitude &&
         m_SiteHeight == site.m_SiteHeight && m_FalseNorthingOffset == site.m_FalseNorthingOffset &&
         m_FalseEastingOffset == site.m_FalseEastingOffset &&
         m_ComputeScaleFromLocation == site.m_ComputeScaleFromLocation;
}

// Returns pointers to this record's own members, so a caller can fill them in place; they are
// valid only while the record lives. The zone comes first, then the base class's references.
std::vector<tRecordReference*> tZoneBasedSiteRecord::References() {
  std::vector<tRecordReference*> references{&m_Zone};
  for (tRecordReference* reference : tLatLongSiteRecord::References()) references.push_back(reference);
  return references;
}

// Adds the zone to what the base class checks. Kinds matter because OwnGeoid(), for one, casts its
// record without looking at what it is.
bool tZoneBasedSiteRecord::HasReferencesOfTheirKinds() const {
  return PointsAtKind<tZoneRecord>(m_Zone) && tLatLongSiteRecord::HasReferencesOfTheirKinds();
}

// The zone and what it refers to come before the site's own datum and geoid. A site whose zone is
// not set adds only the base class's records.
void tZoneBasedSiteRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  if (GetZone()) {
    records.push_back(GetZone());
    GetZone()->CollectReferences(records);
  }
  tLatLongSiteRecord::CollectReferences(records);
}

// The site is usable in a version only if everything it rests on is. The zone is mandatory, while
// a missing geoid is no obstacle. GetDatum() and GetGeoid() already resolve through the zone, so
// inherited records are tested as well as own ones.
bool tZoneBasedSiteRecord::IsAvailableInVersion(double version) const {
  if (version < GetMinimumVersion() || !GetZone() || !GetZone()->IsAvailableInVersion(version)) return false;
  if (GetDatum() && !GetDatum()->IsAvailableInVersion(version)) return false;
  return !GetGeoid() || GetGeoid()->IsAvailableInVersion(version);
}

// The flag alone decides. While it is set, an own geoid is ignored, and without a zone the answer
// is null rather than the own geoid.
tGeoidConversionRecord* tZoneBasedSiteRecord::GetGeoid() const {
  if (!m_GeoidFromZone) return OwnGeoid();
  return GetZone() ? GetZone()->GetGeoid() : nullptr;
}

// Clearing the flag makes the new choice take effect. Passing null therefore means that the site
// has no geoid, not that it returns to the zone's.
void tZoneBasedSiteRecord::SetGeoid(tGeoidConversionRecord* geoid) {
  tLatLongSiteRecord::SetGeoid(geoid);
  m_GeoidFromZone = false;
}

double tZoneBasedSiteRecord::GetGeoidSeparation() const {
  if (!m_GeoidFromZone) return OwnGeoidSeparation();
  return GetZone() ? GetZone()->GetGeoidSeparation() : kUnset;
}

void tZoneBasedSiteRecord::SetGeoidSeparation(double separation) {
  tLatLongSiteRecord::SetGeoidSeparation(separation);
  m_GeoidFromZone = false;
}

// Unlike the geoid, the datum has no flag: an own datum wins, and a null one means the zone's.
tDatumConversionRecord* tZoneBasedSiteRecord::GetDatum() const {
  if (GetOwnDatum()) return GetOwnDatum();
  return GetZone() ? GetZone()->GetDatum() : nullptr;
}

// Tests indexes, not just pointers, because the index is what gets written. A site without an own
// datum still passes if its zone supplies one.
bool tZoneBasedSiteRecord::HasRequiredReferences() const {
  const bool hasDatum = DatumReference().m_Index != tRecordReference::kNone || (GetZone() && GetZone()->GetDatum());
  // An own geoid that has no place in the database would be lost when it is written.
  const bool geoidUnlisted = OwnGeoid() && GeoidReference().m_Index == tRecordReference::kNone;
  return m_Zone.m_Index != tRecordReference::kNone && hasDatum && !geoidUnlisted;
}

// Fills the object that the base export delivers, which must be a zone-based site. Identity
// adjustments go out as absent instead of as neutral numbers. If the zone, datum or geoid cannot
// be exported, that result is returned and the object keeps what was set before.
ResultCode tZoneBasedSiteRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tSiteRecord::ExportToOutside(object); Failed(result)) return result;
  auto* site = dynamic_cast<components::ZoneBasedSiteRecord*>(object.get());
  if (!site) return ResultCode::WrongRecordKind;
  const tSiteAdjustmentParameters& adjustment = m_Adjustment;
  site->SetHorizontalAdjustment(adjustment.IsHorizontalIdentity()
                                    ? std::nullopt
                                    : std::optional(geodesy::HorizontalAdjustment{
                                          .origin = {adjustment.m_OriginNorth, adjustment.m_OriginEast},
                                          .translation = {adjustment.m_TranslationNorth, adjustment.m_TranslationEast},
                                          .rotation = adjustment.m_Rotation,
                                          .scale = adjustment.m_Scale}));
  site->SetVerticalAdjustment(adjustment.IsVerticalIdentity()
                                  ? std::nullopt
                                  : std::optional(geodesy::VerticalAdjustment{
                                        .origin = {adjustment.m_VerticalOriginNorth, adjustment.m_VerticalOriginEast},
                                        .constant = adjustment.m_ConstantAdjustment,
                                        .slopeNorth = adjustment.m_SlopeNorth,
                                        .slopeEast = adjustment.m_SlopeEast}));
  if (const auto& llh = GetLlhAdjustment()) {
    site->SetLlhAdjustment(
        geodesy::SevenParameters{.translation = {llh->m_Translation.x, llh->m_Translation.y, llh->m_Translation.z},
                                 .rotation = {llh->m_Rotation.x, llh->m_Rotation.y, llh->m_Rotation.z},
                                 .scale = llh->m_Scale});
  } else {
    site->SetLlhAdjustment(std::nullopt);
  }
  // A computed scale needs a location to compute it from, so the flag is passed on only when there
  // is one.
  geodesy::GroundSetup ground{.scale = m_GroundScale,
                              .offset = {m_FalseNorthingOffset, m_FalseEastingOffset},
                              .scaleIsComputed = m_HasSiteLocation && m_ComputeScaleFromLocation};
  if (m_HasSiteLocation) {
    ground.projectPoint = geodesy::LatLon{m_SiteLatitude, m_SiteLongitude};
    ground.projectHeight = m_SiteHeight;
  }
  site->SetGroundSetup(ground);

  if (GetZone()) {
    std::shared_ptr<components::Record> zone;
    if (const ResultCode result = GetZone()->ExportToOutside(zone); Failed(result)) return result;
    site->SetZone(std::dynamic_pointer_cast<components::ZoneRecord>(zone));
  }
  // Only an own datum is exported. With GetDatum() the zone's datum would go out as if it belonged
  // to the site.
  if (GetOwnDatum()) {
    std::shared_ptr<components::Record> datum;
    if (const ResultCode result = GetOwnDatum()->ExportToOutside(datum); Failed(result)) return result;
    site->SetDatum(std::dynamic_pointer_cast<components::DatumRecord>(datum));
  }
  site->SetFollowsZoneGeoid(m_GeoidFromZone);
  // An own geoid must not go out beside the flag, so the outside site gets none and follows its
  // zone.
  if (m_GeoidFromZone) {
    site->SetGeoid(nullptr);
    return ResultCode::Ok;
  }
  return ExportOwnGeoid(*site);
}

// The first failing step ends the import, and what earlier steps stored stays in the record. The
// zone must be set before ImportGeoid(), which asks for it, and the adjustments and ground
// settings before UpdateMinimumVersion(), which reads them.
ResultCode tZoneBasedSiteRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tSiteRecord::ImportFromOutside(object, database); Failed(result)) return result;
  const auto* site = OutsideAs<components::ZoneBasedSiteRecord>(object);
  if (!site) return ResultCode::WrongRecordKind;
  ResultCode result = ImportZone(*site, database);
  if (Succeeded(result)) result = ImportDatum(*site, database);
  if (Succeeded(result)) result = ImportGeoid(*site, database);
  if (Failed(result)) return result;
  ImportLlhAdjustment(*site);
  ImportHorizontalAdjustment(*site);
  ImportVerticalAdjustment(*site);
  ImportGroundSettings(*site);
  UpdateMinimumVersion();
  return ResultCode::Ok;
}

// A zone without its group is refused as incomplete. Both must be looked up successfully before
// anything changes.
ResultCode tZoneBasedSiteRecord::ImportZone(const components::ZoneBasedSiteRecord& site,
                                            const tGeolibDatabase& database) {
  const auto& outsideZone = site.GetZone();
  if (!outsideZone || !outsideZone->GetZoneGroup()) return ResultCode::RecordIncomplete;
  tGeolibDatabaseRecord* zone = nullptr;
  tGeolibDatabaseRecord* group = nullptr;
  if (const ResultCode result = database.FindRecordForOutsideObject(*outsideZone, zone); Failed(result)) return result;
  if (const ResultCode result = database.FindRecordForOutsideObject(*outsideZone->GetZoneGroup(), group);
      Failed(result))
    return result;
  if (auto* found = RecordAs<tZoneRecord>(zone)) {
    // This changes the zone record found through the database, not a copy belonging to the site,
    // so other users of that record see the group as well.
    found->SetZoneGroup(RecordAs<tZoneGroupRecord>(group));
    SetZone(found);
  }
  return ResultCode::Ok;
}

// Stores a datum only if it differs from the zone's. Otherwise the own reference is cleared and
// GetDatum() falls back to the zone, so a later change of the zone's datum reaches the site.
ResultCode tZoneBasedSiteRecord::ImportDatum(const components::ZoneBasedSiteRecord& site,
                                             const tGeolibDatabase& database) {
  const auto& datum = site.GetOwnDatum();
  const auto zoneDatum = site.GetZone() ? site.GetZone()->GetDatum() : nullptr;
  if (!datum || AreSameOutside(datum.get(), zoneDatum.get())) {
    SetDatum(nullptr);
    return ResultCode::Ok;
  }
  tGeolibDatabaseRecord* found = nullptr;
  const ResultCode result = database.FindRecordForOutsideObject(*datum, found);
  if (Succeeded(result)) SetDatum(RecordAs<tDatumConversionRecord>(found));
  return result;
}

// Decides between an own geoid and the zone's. If the site has none but its zone does, and the
// site does not follow the zone, it ends up with no geoid and the flag off. If both have the same
// geoid, the own one is dropped and the flag is set, even if the outside site did not ask to
// follow.
ResultCode tZoneBasedSiteRecord::ImportGeoid(const components::ZoneBasedSiteRecord& site,
                                             const tGeolibDatabase& database) {
  const auto& geoid = site.GetOwnGeoid();
  const auto zoneGeoid = site.GetZone() ? site.GetZone()->GetGeoid() : nullptr;
  const bool same = AreSameOutside(geoid.get(), zoneGeoid.get());
  if (!geoid || same) {
    // The base version is called because this class's SetGeoid() would also clear m_GeoidFromZone,
    // which is decided further down.
    tLatLongSiteRecord::SetGeoid(nullptr);
  } else if (const ResultCode result = ImportOwnGeoid(site, database); Failed(result)) {
    return result;
  }
  if ((site.GetFollowsZoneGeoid() || same) && GetZone()) {
    tLatLongSiteRecord::SetGeoid(nullptr);
    m_GeoidFromZone = true;
  } else if (!site.GetFollowsZoneGeoid() && !same) {
    m_GeoidFromZone = false;
  }
  return ResultCode::Ok;
}

void tZoneBasedSiteRecord::ImportLlhAdjustment(const components::ZoneBasedSiteRecord& site) {
  const auto& llh = site.GetLlhAdjustment();
  if (!llh) return;
  SetLlhAdjustment(tLlhAdjustment{.m_Translation = {llh->translation.x, llh->translation.y, llh->translation.z},
                                  .m_Rotation = {llh->rotation.x, llh->rotation.y, llh->rotation.z},
                                  .m_Scale = llh->scale});
}

void tZoneBasedSiteRecord::ImportHorizontalAdjustment(const components::ZoneBasedSiteRecord& site) {
  const auto& horizontal = site.GetHorizontalAdjustment();
  if (!horizontal) return;
  m_Adjustment.m_OriginNorth = horizontal->origin.northing;
  m_Adjustment.m_OriginEast = horizontal->origin.easting;
  m_Adjustment.m_TranslationNorth = horizontal->translation.northing;
  m_Adjustment.m_TranslationEast = horizontal->translation.easting;
  m_Adjustment.m_Rotation = horizontal->rotation;
  m_Adjustment.m_Scale = horizontal->scale;
}

void tZoneBasedSiteRecord::ImportVerticalAdjustment(const components::ZoneBasedSiteRecord& site) {
  const auto& vertical = site.GetVerticalAdjustment();
  if (!vertical) return;
  m_Adjustment.m_VerticalOriginNorth = vertical->origin.northing;
  m_Adjustment.m_VerticalOriginEast = vertical->origin.easting;
  m_Adjustment.m_ConstantAdjustment = vertical->constant;
  m_Adjustment.m_SlopeNorth = vertical->slopeNorth;
  m_Adjustment.m_SlopeEast = vertical->slopeEast;
}

void tZoneBasedSiteRecord::ImportGroundSettings(const components::ZoneBasedSiteRecord& site) {
  const geodesy::GroundSetup& ground = site.GetGroundSetup();
  m_GroundScale = ground.scale;
  m_FalseNorthingOffset = ground.offset.northing;
  m_FalseEastingOffset = ground.offset.easting;
  m_HasSiteLocation = ground.projectPoint.has_value();
  // Without a location the remaining members keep their values. They have no effect on export,
  // which tests m_HasSiteLocation first.
  if (!m_HasSiteLocation) return;
  m_SiteLatitude = ground.projectPoint->latitude;
  m_SiteLongitude = ground.projectPoint->longitude;
  m_SiteHeight = ground.projectHeight;
  m_ComputeScaleFromLocation = ground.scaleIsComputed;
}

// The number after each value is its position in the parameter list, from 0 for the north origin
// to 5 for the scale, and identifies the value in the result. Keep both in step when parameters
// change.
tRangeResult CheckHorizontalAdjustment(double originNorth, double originEast, double rotation, double translationNorth,
                                       double translationEast, double scale) {
  tRangeResult result;
  CheckWithin(result, originNorth, 0, -kLargestNorthing, kLargestNorthing);
  CheckWithin(result, originEast, 1, -kLargestEasting, kLargestEasting);
  CheckWithin(result, rotation, 2, -kLargestRotation, kLargestRotation);
  CheckWithin(result, translationNorth, 3, -kLargestNorthing, kLargestNorthing);
  CheckWithin(result, translationEast, 4, -kLargestEasting, kLargestEasting);
  CheckWithin(result, scale, 5, kSmallestScale, kLargestScale);
  return result;
}

tRangeResult CheckVerticalAdjustment(double originNorth, double originEast, double constantAdjustment,
                                     double slopeNorth, double slopeEast) {
  tRangeResult result;
  CheckWithin(result, originNorth, 0, -kLargestNorthing, kLargestNorthing);
  CheckWithin(result, originEast, 1, -kLargestEasting, kLargestEasting);
  CheckWithin(result, constantAdjustment, 2, -kLargestConstant, kLargestConstant);
  CheckWithin(result, slopeNorth, 3, -kLargestSlope, kLargestSlope);
  CheckWithin(result, slopeEast, 4, -kLargestSlope, kLargestSlope);
  return result;
}

// Uses the same scale range as the horizontal adjustment, 0.75 to 1.25, so a scale of 1.0002 lies
// within it and 0 does not.
tRangeResult CheckGroundSettings(double groundScale, double falseNorthingOffset, double falseEastingOffset) {
  tRangeResult result;
  CheckWithin(result, groundScale, 0, kSmallestScale, kLargestScale);
  CheckWithin(result, falseNorthingOffset, 1, -kLargestNorthing, kLargestNorthing);
  CheckWithin(result, falseEastingOffset, 2, -kLargestEasting, kLargestEasting);
  return result;
}

// Angles are in radians: latitude up to a quarter turn and longitude up to a half turn either way.
// A latitude of 50 passed in degrees is far outside, since the limit is about 1.571.
tRangeResult CheckSiteLocation(double latitude, double longitude, double height) {
  tRangeResult result;
  CheckWithin(result, latitude, 0, -std::numbers::pi / 2, std::numbers::pi / 2);
  CheckWithin(result, longitude, 1, -std::numbers::pi, std::numbers::pi);
  CheckWithin(result, height, 2, -kLargestHeight, kLargestHeight);
  return result;
}

}  // namespace cscore
