// Zone-based sites: ground coordinates, the adjustments of a calibration, and localizations.
#include <cmath>

#include "branding/branding_info.h"
#include "corvane/coordsys/job_projection_record.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/coordsys/records/site_adjustments.h"

namespace corvane {

using components::CoordinateKind;
namespace {

using geodesy::GridPoint;
using geodesy::HorizontalAdjustment;
using geodesy::VerticalAdjustment;

constexpr GridPoint kDefaultLocalizationOrigin{100000, 100000};

/// Turns adjustments between the surveyor's axes and the north and east in which a site stores them. It is its own
/// inverse, and changes nothing on a grid that counts north and east.
class Mirror {
 public:
  explicit Mirror(const CMorwickProjectionRecord& record)
      : m_flags(record.GetOrientationFlags().value_or(OrientationFlags{})) {
    // Once a flag is set there must be a zone, because the default flags serve a record without
    // one. GetZoneOrigin has a value for any zone, so it is dereferenced without a test.
    if (m_flags.southGrid || m_flags.westGrid) m_falseOrigin = record.GetZoneOrigin()->falseOrigin;
  }

  HorizontalAdjustment operator()(HorizontalAdjustment adjustment) const {
    adjustment.origin = Point(adjustment.origin);
    adjustment.translation = Offset(adjustment.translation);
    return adjustment;
  }

  VerticalAdjustment operator()(const VerticalAdjustment& adjustment) const {
    // Slopes change sign with their axis, so slope times distance from the origin stays the same:
    // 0.002 over 300 north is 0.6, and so is -0.002 over -300 on a southward axis.
    const GridPoint slopes = Offset({adjustment.slopeNorth, adjustment.slopeEast});
    return {Point(adjustment.origin), adjustment.constant, slopes.northing, slopes.easting};
  }

 private:
  GridPoint Offset(const GridPoint& offset) const {
    return {m_flags.southGrid ? -offset.northing : offset.northing,
            m_flags.westGrid ? -offset.easting : offset.easting};
  }
  // Points are reflected about the false origin, while offsets just change sign. On a south grid
  // with a false northing of 1000, a northing of 1300 becomes 1000 - 300 = 700, and 700 goes back
  // to 1300.
  GridPoint Point(const GridPoint& point) const { return m_falseOrigin + Offset(point - m_falseOrigin); }

  OrientationFlags m_flags;
  GridPoint m_falseOrigin;
};

// One unset value is enough to reject the whole adjustment; the setter then leaves the site
// without one instead of storing part of it.
bool IsWhole(const HorizontalAdjustment& adjustment) {
  return IsGridPointSet(adjustment.origin) && IsGridPointSet(adjustment.translation) && IsSet(adjustment.rotation) &&
         IsSet(adjustment.scale);
}

bool IsWhole(const VerticalAdjustment& adjustment) {
  return IsGridPointSet(adjustment.origin) && IsSet(adjustment.constant) && IsSet(adjustment.slopeNorth) &&
         IsSet(adjustment.slopeEast);
}

// Without a record even the raw form fails, while a record without an adjustment succeeds with an
// empty one. When the ground parameters cannot be had, the adjustment is emptied, so that a raw
// origin is not taken for one in the other form.
template <class Adjustment>
ResultCode BringToForm(const CMorwickProjectionRecord& record, std::optional<Adjustment>& raw, OriginForm form) {
  if (!record.HasRecord()) return ResultCode::Fail;
  if (!raw || form == OriginForm::Raw) return ResultCode::Ok;
  const auto ground = record.GetGroundParameters();
  if (!ground) {
    raw.reset();
    return ResultCode::Fail;
  }
  raw->origin = raw->origin - ground->RawOriginShift();
  return ResultCode::Ok;
}

/// On the bare zone. The geoid is left out too, since its file need not be there for this.
std::optional<GridPoint> ProjectOntoZone(const CMorwickProjectionRecord& record, const geodesy::LatLon& place) {
  CMorwickProjectionRecord bare = record.GetZoneRecord();
  CProjectionTransformer transformer;
  // GetGroundParameters calls this to place the project point, so the ground setup has to be off
  // here, or the scaling would act on its own input. The chain runs from left to right, which
  // leaves the zone bare before the transformer is initialised with it.
  if (Failed(bare.ClearHorizontalAdjustment()) || Failed(bare.ClearVerticalAdjustment()) ||
      Failed(bare.ClearGroundSetup()) || Failed(bare.SetGeoidObject(nullptr)) || Failed(transformer.Initialize(bare))) {
    return std::nullopt;
  }
  const auto point = transformer.Convert(CoordinateKind::LocalGeodetic, {place.latitude, place.longitude, 0},
                                         CoordinateKind::GridHorizontal);
  if (!point) return std::nullopt;
  return GridPoint{point->first, point->second};
}

void CopyLocalAdjustment(const std::optional<HorizontalAdjustment>& adjustment, CCvanProjectionRecord& job) {
  // An absent adjustment clears the job's fields, so values from an earlier localization do not
  // remain.
  if (!adjustment) return job.ClearLocalHorizontalAdjustment();
  job.m_dLocalHOriginNorth = adjustment->origin.northing;
  job.m_dLocalHOriginEast = adjustment->origin.easting;
  job.m_dLocalHTranslationNorth = adjustment->translation.northing;
  job.m_dLocalHTranslationEast = adjustment->translation.easting;
  job.m_dLocalHRotation = adjustment->rotation;
  job.m_dLocalHScale = adjustment->scale;
}

void CopyLocalAdjustment(const std::optional<VerticalAdjustment>& adjustment, CCvanProjectionRecord& job) {
  if (!adjustment) return job.ClearLocalVerticalAdjustment();
  job.m_dLocalVOriginNorth = adjustment->origin.northing;
  job.m_dLocalVOriginEast = adjustment->origin.easting;
  job.m_dLocalVConstant = adjustment->constant;
  job.m_dLocalVSlopeNorth = adjustment->slopeNorth;
  job.m_dLocalVSlopeEast = adjustment->slopeEast;
}

}  // namespace

std::shared_ptr<components::ZoneBasedSiteRecord> CMorwickProjectionRecord::BecomeSite() {
  // A bare zone is wrapped in a new site, and otherwise the answer is the site already there, if
  // any. The setters and clearers below start with this call, so even clearing an adjustment turns
  // a zone into a site.
  const auto zone = components::RecordAs<components::ZoneRecord>(m_pRecord);
  if (!zone) return GetSite();
  auto site = std::make_shared<components::ZoneBasedSiteRecord>();
  site->SetZone(zone);
  site->SetFollowsZoneGeoid(true);
  // The broadcast reference lives in the notes of the record that the wrapper holds. It has to be
  // copied to the site before m_pRecord changes, or HasRtdReference would stop finding it.
  if (HasRtdReference()) site->SetNotes(zone->GetNotes());
  m_pRecord = site;
  return site;
}

std::optional<HorizontalAdjustment> CMorwickProjectionRecord::GetHorizontalAdjustment() const {
  const auto site = GetSite();
  if (!site || !site->GetHorizontalAdjustment()) return std::nullopt;
  return Mirror(*this)(*site->GetHorizontalAdjustment());
}

std::optional<VerticalAdjustment> CMorwickProjectionRecord::GetVerticalAdjustment() const {
  const auto site = GetSite();
  if (!site || !site->GetVerticalAdjustment()) return std::nullopt;
  return Mirror(*this)(*site->GetVerticalAdjustment());
}

ResultCode CMorwickProjectionRecord::GetHorizontalAdjustment(std::optional<HorizontalAdjustment>& adjustment,
                                                             OriginForm form) const {
  adjustment = GetHorizontalAdjustment();
  return BringToForm(*this, adjustment, form);
}

ResultCode CMorwickProjectionRecord::GetVerticalAdjustment(std::optional<VerticalAdjustment>& adjustment,
                                                           OriginForm form) const {
  adjustment = GetVerticalAdjustment();
  return BringToForm(*this, adjustment, form);
}

ResultCode CMorwickProjectionRecord::SetHorizontalAdjustment(const HorizontalAdjustment& adjustment) {
  const ResultCode cleared = ClearHorizontalAdjustment();
  // Clearing comes first and has made sure of a site, so GetSite needs no test. An incomplete
  // adjustment therefore erases the old one and still returns Ok.
  if (Succeeded(cleared) && IsWhole(adjustment)) GetSite()->SetHorizontalAdjustment(Mirror(*this)(adjustment));
  return cleared;
}

ResultCode CMorwickProjectionRecord::SetVerticalAdjustment(const VerticalAdjustment& adjustment) {
  const ResultCode cleared = ClearVerticalAdjustment();
  // The same rules hold as for the horizontal adjustment: the old values are gone before the new
  // ones are checked for completeness.
  if (Succeeded(cleared) && IsWhole(adjustment)) GetSite()->SetVerticalAdjustment(Mirror(*this)(adjustment));
  return cleared;
}

ResultCode CMorwickProjectionRecord::ClearHorizontalAdjustment() {
  const auto site = BecomeSite();
  if (!site) return ResultCode::Fail;
  site->SetHorizontalAdjustment(std::nullopt);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::ClearVerticalAdjustment() {
  const auto site = BecomeSite();
  if (!site) return ResultCode::Fail;
  site->SetVerticalAdjustment(std::nullopt);
  return ResultCode::Ok;
}

geodesy::GroundSetup CMorwickProjectionRecord::GetGroundSetup() const {
  const auto site = GetSite();
  geodesy::GroundSetup ground = site ? site->GetGroundSetup() : geodesy::GroundSetup{};
  // SetGroundSetup stores a height of 0 when there is no project point. Reporting kUnset instead
  // keeps that 0 from being read as a real height.
  if (!ground.projectPoint) ground.projectHeight = kUnset;
  return ground;
}

ResultCode CMorwickProjectionRecord::SetGroundSetup(const geodesy::GroundSetup& ground) {
  const auto site = BecomeSite();
  if (!site) return ResultCode::Fail;
  geodesy::GroundSetup stored = ground;
  const auto& point = ground.projectPoint;
  if (!point || !IsSet(point->latitude) || !IsSet(point->longitude)) {
    stored.projectPoint.reset();
    stored.projectHeight = 0;
  }
  site->SetGroundSetup(stored);
  return ResultCode::Ok;
}

std::optional<geodesy::tGeodeticPosition> CMorwickProjectionRecord::GetGroundProjectPoint() const {
  const geodesy::GroundSetup ground = GetGroundSetup();
  if (!ground.projectPoint) return std::nullopt;
  geodesy::tGeodeticPosition point{ground.projectPoint->latitude, ground.projectPoint->longitude};
  if (IsSet(ground.projectHeight)) point.height = ground.projectHeight;
  return point;
}

std::optional<GroundParameters> CMorwickProjectionRecord::GetGroundParameters() const {
  return GetGroundParameters(GetGroundSetup());
}

std::optional<GroundParameters> CMorwickProjectionRecord::GetGroundParameters(
    const geodesy::GroundSetup& ground) const {
  const auto origin = GetZoneOrigin();
  if (!origin) return std::nullopt;
  const auto& place = ground.projectPoint;
  const bool hasPoint = place && IsSet(place->latitude) && IsSet(place->longitude);
  // Without a full project point the false origin takes its place, so a setup with just a scale
  // still gives parameters. Nothing is returned for a missing zone or for a point that cannot be
  // projected.
  const auto groundPoint = hasPoint ? ProjectOntoZone(*this, *place) : origin->falseOrigin;
  if (!groundPoint) return std::nullopt;
  return GroundParameters{ground, origin->falseOrigin, *groundPoint};
}

ResultCode CMorwickProjectionRecord::AdoptSiteAdjustment(const Wrapper& source) {
  const auto origin = source.GetZoneOrigin();
  if (!m_pRecord || !origin) return ResultCode::Fail;
  // The factor is this record's ground scale over the source's: 1.0004 here and 1.0002 there give
  // about 1.0002, and equal scales give 1.
  const GroundRescaling rescaling{origin->falseOrigin, GetGroundSetup().scale / source.GetGroundSetup().scale};
  const auto horizontal = source.GetHorizontalAdjustment();
  const auto vertical = source.GetVerticalAdjustment();

  // An adjustment that the source lacks is not cleared here, so this record keeps its own. The
  // vertical one is tried once the horizontal one has succeeded or was absent.
  const ResultCode result = horizontal ? SetHorizontalAdjustment(rescaling.Apply(*horizontal)) : ResultCode::Ok;
  return vertical && Succeeded(result) ? SetVerticalAdjustment(rescaling.Apply(*vertical)) : result;
}

ResultCode CMorwickProjectionRecord::CopyZoneFromSite(const RecordPtr& record) {
  const auto site = GetSite();
  const auto other = Wrapper(record).GetSite();
  if (!site || !other) return ResultCode::Fail;
  // Just the zone is taken over: the adjustments and the ground setup of this site stay.
  site->SetZone(other->GetZone());
  site->SetFollowsZoneGeoid(true);
  return ResultCode::Ok;
}

bool CMorwickProjectionRecord::CreateLocalizationZone(const LocalizationBase& base, const GridPoint& falseOrigin,
                                                      const OrientationFlags& flags, const QString& recordName,
                                                      const QString& geoidName, const QString& geoidFileName) {
  const double radius = PrimeVerticalRadiusWgs84(std::sin(base.latitude));
  // The scale factor lifts the grid from the ellipsoid to the height of the base. On the equator
  // the radius is 6378137, so a base at 637.8137 gets (6378137 + 637.8137) / 6378137 = 1.0001.
  // GetLocalizationBaseHeight turns the same factor back into a height.
  const ZoneValues zone{.kind = ZoneType::ObliqueStereographic,
                        .latitude = base.latitude,
                        .longitude = base.longitude,
                        .falseNorthing = falseOrigin.northing,
                        .falseEasting = falseOrigin.easting,
                        .scaleFactor = (radius + base.height) / radius};
  const QString group = branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  // The order matters: the datum is attached to the zone, and the ellipsoid to the datum. The
  // chain stops at the first failure and does not undo the steps before it. An empty geoid name
  // skips the geoid without counting as a failure.
  return Succeeded(CreateZone(recordName, zone, flags)) && Succeeded(CreateWgs84Datum(kWgs84DatumName)) &&
         Succeeded(CreateEllipsoid(kWgs84EllipsoidName, {kWgs84SemiMajorAxis, kWgs84InverseFlattening})) &&
         (geoidName.isEmpty() || Succeeded(SetGeoid(geoidName, geoidFileName))) &&
         Succeeded(SetZoneGroupName(recordName, group));
}

bool CMorwickProjectionRecord::CreateDefaultLocalizationZone(const LocalizationBase& base, const QString& recordName,
                                                             const QString& geoidName, const QString& geoidFileName) {
  return CreateLocalizationZone(base, kDefaultLocalizationOrigin, {}, recordName, geoidName, geoidFileName);
}

std::optional<double> CMorwickProjectionRecord::GetLocalizationBaseHeight() const {
  const auto zone = GetZoneParameters(GridFileCheck::Off);
  if (!zone) return std::nullopt;
  const double radius = PrimeVerticalRadiusWgs84(std::sin(zone->latitude));
  // Inverts the scale factor set by CreateLocalizationZone, so the result is a base height just
  // for such a zone. Other scale factors are converted all the same: 0.9996 on the equator gives
  // about -2551.
  return radius * zone->scaleFactor - radius;
}

bool CMorwickProjectionRecord::CopyLocalizationToJobRecord(CCvanProjectionRecord& job) const {
  if (!m_pRecord) {
    job.ClearLocalBase();
    job.ClearLocalHorizontalAdjustment();
    job.ClearLocalVerticalAdjustment();
    return true;
  }
  const auto origin = GetZoneOrigin();
  if (!origin) return false;
  job.m_strLocalizeRecordName = GetName();
  job.m_dLocalBaseLat = origin->place.latitude;
  job.m_dLocalBaseLng = origin->place.longitude;
  // An origin implies a zone, and for a zone GetLocalizationBaseHeight has a value, so the
  // dereference holds.
  job.m_dLocalBaseHt = *GetLocalizationBaseHeight();
  job.m_strGeoidName = GetGeoidName();
  job.m_strGeoidFileName = GetGeoidFileName();
  // As soon as one adjustment exists both are copied, so the one that is missing clears its fields
  // in the job.
  if (HasHorizontalAdjustment() || HasVerticalAdjustment()) {
    CopyLocalAdjustment(GetHorizontalAdjustment(), job);
    CopyLocalAdjustment(GetVerticalAdjustment(), job);
  }
  return true;
}

}  // namespace corvane
