// The information block from which the transformer learns the coordinate system.
#include "components/database/csib.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "platform/text/code_pages.h"

namespace corvane {
namespace {

using geodesy::DatumMethod;
using geodesy::DisplaySetting;
using geodesy::Item;
using geodesy::ProjectionKind;
using geodesy::tCsibDefinition;

// South, west, north and east in radians, for a zone that has no extent of its own.
constexpr geodesy::Extent kWholeEarth{-geodesy::kHalfPi, -geodesy::kPi, geodesy::kHalfPi, geodesy::kPi};

// The program works in metres and above the geoid, however the zone is usually shown.
constexpr std::uint8_t kMetres = 1;
constexpr std::uint8_t kFieldDisplayCode = 4;
constexpr std::uint8_t kHeightsAboveGeoid = 3;

std::string Narrow(const QString& text) {
  return EncodeText(text).toStdString();
}

// GetProjectionCode() gives None for a record without a zone, so that test has to stay ahead of
// the GetZone() dereference at the end. The two-point oblique Mercator is told by its record type,
// since the projection code is not what rules it out.
bool CanDescribeZone(const CMorwickProjectionRecord& record) {
  const ProjectionKind code = record.GetProjectionCode();
  return code != ProjectionKind::None && code != ProjectionKind::Plane && code != ProjectionKind::Denmark &&
         record.GetZone()->GetType() != components::RecordKind::ObliqueMercatorTwoPointsZone;
}

// Passing this is what lets DescribeBroadcastDatum() dereference the ellipsoid axes unchecked. The
// grid files are read only once the kind is known to be Grid. NoDatum passes as long as there are
// axes, but None does not.
bool CanDescribeDatum(const CMorwickProjectionRecord& record) {
  const DatumType kind = record.GetDatumKind();
  if (kind == DatumType::None || kind == DatumType::MultipleRegression || !record.GetEllipsoidAxes()) return false;
  if (kind != DatumType::Grid) return true;
  const GridDatumFiles files = *record.GetGridDatumFiles();
  return !files.latitude.isEmpty() && !files.longitude.isEmpty() && files.vertical != QString();
}

// A broadcast datum has no record from which DescribeSystem() could take it, so its parts come
// from the wrapper. Call it only after CanDescribeDatum() has passed.
void DescribeBroadcastDatum(const CMorwickProjectionRecord& record, tCsibDefinition& system) {
  const EllipsoidAxes axes = *record.GetEllipsoidAxes();
  system.ellipsoid = {axes.semiMajorAxis, axes.SemiMinorAxis()};
  system.datum = {.method = DatumMethod::Broadcast, .fileName = Narrow(record.GetRtdFileName())};
  system[Item::Datum].name = Narrow(record.GetDatumName());
  system[Item::Ellipsoid].name = Narrow(record.GetEllipsoidName());
}

// Runs after the names are filled in, because it copies the site's name to both adjustments and
// overwrites the display settings that the record brought along.
void ApplyFieldConventions(tCsibDefinition& system) {
  for (geodesy::ItemTexts& item : system.items) item.unicodeName.clear();
  system[Item::GeoidExtra].name = "Geoid Grid";
  system[Item::HorizontalAdjustment].name = system[Item::Site].name;
  system[Item::VerticalAdjustment].name = system[Item::Site].name;
  system[DisplaySetting::HorizontalUnit] = kMetres;
  system[DisplaySetting::VerticalUnit] = kMetres;
  system[DisplaySetting::DisplayCode] = kFieldDisplayCode;
  system[DisplaySetting::HeightReference] = kHeightsAboveGeoid;
}

}  // namespace

ProjectionKind CMorwickProjectionRecord::GetProjectionCode() const {
  const auto zone = GetZone();
  return zone ? zone->GetParameters().ToProjection().kind : ProjectionKind::None;
}

// NoDatum and None both end as DatumMethod::None. Code that must tell them apart, as
// CanDescribeDatum() does, has to ask GetDatumKind().
DatumMethod CMorwickProjectionRecord::GetDatumCode() const {
  switch (GetDatumKind()) {
    case DatumType::ThreeParameter:
      return DatumMethod::Molodensky;
    case DatumType::MultipleRegression:
      return DatumMethod::MultipleRegression;
    case DatumType::SevenParameter:
      return DatumMethod::SevenParameter;
    case DatumType::Grid:
      return DatumMethod::Grid;
    case DatumType::RtcmGrid:
      return DatumMethod::Broadcast;
    default:
      return DatumMethod::None;
  }
}

std::optional<QByteArray> CMorwickProjectionRecord::BuildCsib() const {
  // An empty wrapper has no zone and leaves here, so m_pRecord can be dereferenced below.
  if (!CanDescribeZone(*this) || !CanDescribeDatum(*this)) return std::nullopt;
  auto system = components::DescribeSystem(*m_pRecord);
  if (!system) return std::nullopt;
  if (HasRtdReference()) DescribeBroadcastDatum(*this, *system);
  ApplyFieldConventions(*system);
  system->extent = GetZoneExtent().value_or(kWholeEarth);

  const auto block = geodesy::WriteBlock(*system, geodesy::kFieldBlockVersion);
  if (!block) return std::nullopt;
  // The bytes are copied, since the block is local and a view of it would not outlive this call.
  return QByteArrayView(*block).toByteArray();
}

}  // namespace corvane
