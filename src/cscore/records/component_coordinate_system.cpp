/*
 * Turns a zone, site, datum or geoid record into objects of the outside component and has the
 * component's CSIB maker write them as a block. Construction picks a branch by the type of the
 * record and fills the main, datum and geoid objects; errors are not reported there but leave an
 * object empty. A request needs the main object, while an empty datum or geoid is simply not
 * passed on. Requests also write to the main object, its units or its geoid, so one request can
 * affect the next.
 */
#include "cscore/records/component_coordinate_system.h"

#include "components/database/csib.h"
#include "cscore/records/zone_based_site_record.h"

namespace cscore {
namespace {

constexpr char kDefaultName[] = "Default";

struct NamedValue {
  const char* name;
  double value;
};

/// Stops at the first parameter that cannot be set.
ResultCode SetParameters(components::ZoneParameters& parameters, std::initializer_list<NamedValue> values) {
  // Values set before a failure stay set; nothing is rolled back.
  for (const NamedValue& value : values) {
    if (const ResultCode result = SetDoubleParameter(parameters, value.name, value.value); Failed(result))
      return result;
  }
  return ResultCode::Ok;
}

// Null stands both for no record and for a failed export, so callers can store the result without
// a check of their own.
std::shared_ptr<components::Record> CreateRecordObject(const tGeolibDatabaseRecord* record) {
  std::shared_ptr<components::Record> object;
  if (!record || Failed(record->ExportToOutside(object))) return nullptr;
  return object;
}

}  // namespace

tComponentCoordinateSystem::tComponentCoordinateSystem(const tGeolibDatabaseRecord* source,
                                                       const tDatumConversionRecord* datum,
                                                       const tGeoidConversionRecord* geoid, double separation) {
  if (const auto* zone = RecordAs<tZoneRecord>(source)) {
    FromZone(*zone, datum, geoid, separation);
  } else if (const auto* site = RecordAs<tSiteRecord>(source)) {
    // A site brings its own datum and geoid; the datum, geoid and separation arguments are not
    // used for it.
    FromSite(*site);
  } else if (const auto* sourceDatum = RecordAs<tDatumConversionRecord>(source)) {
    m_Main = CreateRecordObject(sourceDatum);
    // Here a separation is applied after the geoid and into the same member, so it takes the
    // geoid's place when both are given. For a zone the order is reversed: a geoid record wins and
    // the separation is not looked at.
    if (geoid && !RecordAs<tNoGeoidConversionRecord>(geoid)) m_Geoid = CreateRecordObject(geoid);
    // A geoid that cannot be made leaves the system without one, as if no separation were given.
    if (IsSet(separation)) static_cast<void>(CreateConstantSeparationGeoid(separation, m_Geoid));
  } else if (const auto* sourceGeoid = RecordAs<tGeoidConversionRecord>(source)) {
    m_Main = CreateRecordObject(sourceGeoid);
  }
}

void tComponentCoordinateSystem::FromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum,
                                          const tGeoidConversionRecord* geoid, double separation) {
  // A zone outside any group yields no main object, and so no block.
  if (!zone.GetZoneGroup()) return;
  m_Main = CreateRecordObject(&zone);
  if (!m_Main) return;
  // The zone's own datum has precedence; the argument only fills the gap when the zone has none.
  if (datum && !zone.GetDatum()) m_Datum = CreateRecordObject(datum);
  // An explicit "no geoid" record must take the geoid off the zone object itself. Leaving m_Geoid
  // empty would not do, since that also means that the caller asked for nothing special.
  if (RecordAs<tNoGeoidConversionRecord>(geoid)) {
    static_cast<components::ZoneRecord&>(*m_Main).SetGeoid(nullptr);
  } else if (geoid) {
    m_Geoid = CreateRecordObject(geoid);
  } else if (IsSet(separation)) {
    // A geoid that cannot be made leaves the system without one, as if no separation were given.
    static_cast<void>(CreateConstantSeparationGeoid(separation, m_Geoid));
  }
}

// The record wins over the separation; with neither, m_Geoid is left as it is.
void tComponentCoordinateSystem::SetGeoidOrSeparation(const tGeoidConversionRecord* geoid, double separation) {
  if (geoid) {
    m_Geoid = CreateRecordObject(geoid);
  } else if (IsSet(separation)) {
    // A geoid that cannot be made leaves the system without one, as if no separation were given.
    static_cast<void>(CreateConstantSeparationGeoid(separation, m_Geoid));
  }
}

void tComponentCoordinateSystem::FromSite(const tSiteRecord& site) {
  // The exact type is compared because plane and transverse Mercator sites also pass as
  // tLatLongSiteRecord below, and a test by RecordAs would send them down the branch for a site
  // without projection.
  const std::type_info& kind = typeid(site);
  if (kind == typeid(tDirectSiteCalibrationRecord) || kind == typeid(tZoneBasedSiteRecord)) {
    // These two kinds are exported whole, with m_Datum and m_Geoid left empty.
    m_Main = CreateRecordObject(&site);
    return;
  }
  const auto* onDatum = RecordAs<tLatLongSiteRecord>(&site);
  if (!onDatum) return;
  if (kind == typeid(tLatLongSiteRecord)) {
    // A site without a projection is described by its datum alone, so the datum becomes the main
    // object and not a companion to it.
    m_Main = CreateRecordObject(onDatum->GetDatum());
    SetGeoidOrSeparation(site.GetGeoid(), site.GetGeoidSeparation());
    return;
  }
  m_Datum = CreateRecordObject(onDatum->GetDatum());
  SetGeoidOrSeparation(site.GetGeoid(), site.GetGeoidSeparation());
  std::shared_ptr<components::Record> zone;
  // Starts as a failure so that a site of any other kind leaves m_Main empty, even though its
  // datum and geoid have been made by then.
  ResultCode result = ResultCode::Fail;
  if (const auto* plane = RecordAs<tPlaneSiteRecord>(&site)) {
    result = CreateDefaultZone("PlaneZoneRecord", zone);
    if (Succeeded(result)) {
      static_cast<void>(SetParameters(static_cast<components::ZoneRecord&>(*zone).GetParameters(),
                                      {{"Central Latitude", plane->m_CentralLatitude},
                                       {"Central Longitude", plane->m_CentralLongitude},
                                       {"False Northing", plane->m_FalseNorthing},
                                       {"False Easting", plane->m_FalseEasting},
                                       {"Height Above Ellipsoid", plane->m_EllipsoidHeight},
                                       {"Height Above Geoid", plane->m_GeoidHeight},
                                       {"Rotation About Origin", plane->m_Rotation},
                                       {"Scale Factor", plane->m_Scale}}));
    }
  } else if (const auto* transverse = RecordAs<tTMSiteRecord>(&site)) {
    result = CreateDefaultZone("TransverseMercatorZoneRecord", zone);
    if (Succeeded(result)) {
      static_cast<void>(SetParameters(static_cast<components::ZoneRecord&>(*zone).GetParameters(),
                                      {{"Central Latitude", transverse->m_CentralLatitude},
                                       {"Central Longitude", transverse->m_CentralLongitude},
                                       {"False Northing", transverse->m_FalseNorthing},
                                       {"False Easting", transverse->m_FalseEasting},
                                       {"Scale Factor", transverse->m_Scale}}));
    }
  }
  if (Failed(result)) return;
  // The new zone knows nothing of the site's units and height reference, so they are copied over.
  // m_Main is assigned last and thus never holds a zone without them.
  static_cast<components::ZoneRecord&>(*zone).GetDisplaySettings() = ToOutsideDisplay(site.GetAziParameters());
  m_Main = zone;
}

ResultCode tComponentCoordinateSystem::CreateDefaultZone(const char* className,
                                                         std::shared_ptr<components::Record>& zone) {
  zone = CreateOutside<components::ZoneRecord>(OutsideProgId(className));
  auto group = CreateOutside<components::ZoneGroupRecord>(OutsideProgId("ZoneGroupRecord"));
  if (!zone || !group) return ResultCode::Fail;
  // The cast gives both pointers the same type, which the braced list needs to be iterated.
  for (components::Record* named : {zone.get(), static_cast<components::Record*>(group.get())}) {
    named->SetName(kDefaultName);
    named->SetShortName(kDefaultName);
  }
  static_cast<components::ZoneRecord&>(*zone).SetZoneGroup(group);
  return ResultCode::Ok;
}

std::optional<QByteArray> tComponentCoordinateSystem::RequestBlock(double version, const tAziParameters* units) {
  return Request(version, units, true);
}

std::optional<QByteArray> tComponentCoordinateSystem::RequestBlockWithoutGeoid(double version,
                                                                               const tAziParameters* units) {
  if (!m_Main) return std::nullopt;
  // The geoid is removed from the held objects and not put back, so a RequestBlock that should
  // carry the system's own geoid has to come first. m_Geoid is kept and only skipped for this
  // request.
  if (auto* system = dynamic_cast<components::CoordinateSystemRecord*>(m_Main.get())) {
    system->SetGeoid(nullptr);
    if (auto* site = dynamic_cast<components::ZoneBasedSiteRecord*>(system); site && site->GetZone())
      site->GetZone()->SetGeoid(nullptr);
  }
  return Request(version, units, false);
}

std::optional<QByteArray> tComponentCoordinateSystem::Request(double version, const tAziParameters* units,
                                                              bool withGeoid) {
  if (!m_Main) return std::nullopt;
  // Units reach only a main object that is a coordinate system; a datum or geoid ignores them.
  // They stay on the object, so a later request without units still uses them.
  if (auto* system = dynamic_cast<components::CoordinateSystemRecord*>(m_Main.get()); system && units) {
    components::DisplaySettings& display = system->GetDisplaySettings();
    // The casts carry the unit numbers over unchanged, so both sides must number their units
    // alike.
    display.horizontalUnit = static_cast<components::LengthUnit>(units->GetHorizontalUnit());
    display.verticalUnit = static_cast<components::LengthUnit>(units->GetVerticalUnit());
    display.heightReference = units->GetHeightReference();
  }
  const auto maker = platform::CreateComponent<components::CSIB>(OutsideProgId("CSIB"));
  if (!maker) return std::nullopt;
  const auto* datum = dynamic_cast<const components::DatumRecord*>(m_Datum.get());
  const auto* geoid = withGeoid ? dynamic_cast<const components::GeoidRecord*>(m_Geoid.get()) : nullptr;
  // An object of the wrong type fails the request instead of being dropped silently. A wrong geoid
  // counts only when the geoid is wanted.
  if ((m_Datum && !datum) || (withGeoid && m_Geoid && !geoid)) return std::nullopt;
  maker->SetVersion(version);
  QByteArray block;
  if (Failed(maker->CreateCsib(*m_Main, datum, geoid, block))) return std::nullopt;
  return block;
}

// After this each request returns nothing, because m_Main is gone.
void tComponentCoordinateSystem::Clear() {
  m_Main.reset();
  m_Datum.reset();
  m_Geoid.reset();
}

}  // namespace cscore
