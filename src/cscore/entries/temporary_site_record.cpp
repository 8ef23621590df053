/*
 * Builds sites that are in no database from a ready record, from text or from a binary block, and
 * writes their values back as a key. Text and block are first read into tSiteValues, then copied
 * into a plane or transverse Mercator record by SetValues() and SetFlags(). TakeSite() hands the
 * record to the entry and derives the kind code, which ReadFirstLine() needs to know how many
 * numbers to expect. BuildKey() writes the fields in the order in which ParseFields() reads them,
 * so the two must change together.
 */
#include "cscore/entries/temporary_site_record.h"

#include <array>

#include "components/database/csib.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/site_record.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace cscore {
namespace {

constexpr QStringView kPlanePrefix = u"$0";
// Must stay as long as kPlanePrefix, whose size ReadFirstLine() cuts off for both kinds.
constexpr QStringView kTransverseMercatorPrefix = u"$1";
constexpr int kPlaneValues = 8;
constexpr int kTransverseMercatorValues = 5;
constexpr int kOrientationFlags = 3;

/// The values of the first line, in record order, then the three orientation flags.
struct tSiteValues {
  // The last value is the scale, which starts at 1; the others start at 0.
  std::array<double, kPlaneValues> m_Plane{0, 0, 0, 0, 0, 0, 0, 1};
  std::array<bool, kOrientationFlags> m_Flags{};
};

// The order is that of the text line. The array holds pointers into the site, so the returned
// reference outlives it.
double& TmValue(tTMSiteRecord& site, int index) {
  std::array<double*, kTransverseMercatorValues> values{&site.m_CentralLatitude, &site.m_CentralLongitude,
                                                        &site.m_FalseNorthing, &site.m_FalseEasting, &site.m_Scale};
  return *values[static_cast<std::size_t>(index)];
}

double& PlaneValue(tPlaneSiteRecord& site, int index) {
  std::array<double*, kPlaneValues> values{
      &site.m_CentralLatitude, &site.m_CentralLongitude, &site.m_EllipsoidHeight, &site.m_GeoidHeight,
      &site.m_Rotation,        &site.m_FalseNorthing,    &site.m_FalseEasting,    &site.m_Scale};
  return *values[static_cast<std::size_t>(index)];
}

// Takes at most eight values for a plane site and five for a transverse Mercator one, since the
// index is not checked further down. A site of another class is left as it is.
void SetValues(tLatLongSiteRecord& site, std::span<const double> values) {
  for (int index = 0; index < static_cast<int>(values.size()); ++index) {
    if (auto* plane = dynamic_cast<tPlaneSiteRecord*>(&site)) PlaneValue(*plane, index) = values[index];
    if (auto* tm = dynamic_cast<tTMSiteRecord*>(&site)) TmValue(*tm, index) = values[index];
  }
}

void SetFlags(tLatLongSiteRecord& site, const std::array<bool, kOrientationFlags>& flags) {
  // Changes a copy and stores it back, so that the site's other parameters, such as its units, are
  // kept.
  tAziParameters parameters = site.GetAziParameters();
  parameters.SetSouthAzimuth(flags[0]);
  parameters.SetNorthingSouth(flags[1]);
  parameters.SetEastingWest(flags[2]);
  site.SetAziParameters(parameters);
}

tDatumConversionRecord* NoTransformation(const CVARNUDoc& document) {
  const CVARNUDatumMethodRecord* method = document.FindDefaultDatum();
  return method ? method->GetDatumRecord() : nullptr;
}

/// The first line's fields after its prefix, separated by tabs: `count` numbers, then the three flags.
std::optional<tSiteValues> ParseFields(QStringView fields, int count) {
  const QList<QStringView> parts = fields.split(u'\t');
  // The count must match exactly: 11 fields for a plane site, 8 for a transverse Mercator one.
  // Empty fields count too, so a trailing tab makes the line unreadable.
  if (parts.size() != count + kOrientationFlags) return std::nullopt;
  tSiteValues values;
  for (int index = 0; index < count; ++index) {
    const auto number = platform::ReadWholeDouble(parts[index]);
    if (!number) return std::nullopt;
    values.m_Plane[static_cast<std::size_t>(index)] = *number;
  }
  for (int flag = 0; flag < kOrientationFlags; ++flag) {
    const auto number = platform::ReadWholeInteger(parts[count + flag]);
    if (!number) return std::nullopt;
    values.m_Flags[static_cast<std::size_t>(flag)] = *number != 0;
  }
  return values;
}

/// What a block says of a plane or transverse Mercator site; the defaults where it says nothing readable.
struct tBlockSite {
  // Stays false for an unreadable block or another zone type, which makes the constructor build a
  // transverse Mercator site.
  bool m_Plane = false;
  tSiteValues m_Values;
  double m_Separation = kUnset;
  QString m_GeoidName;
};

// The first five names are those that a transverse Mercator site needs, so a count of five stops
// before the heights and rotation. With kPlaneOrder, "Scale Factor" at index 4 goes to plane value
// 7, and "Rotation About Origin" at index 7 to value 4.
const std::array<const char*, kPlaneValues> kParameterNames{
    "Central Latitude", "Central Longitude",      "False Northing",     "False Easting",
    "Scale Factor",     "Height Above Ellipsoid", "Height Above Geoid", "Rotation About Origin"};
// Where each named parameter goes among the plane values: the heights and the rotation come before the false origin.
constexpr std::array<int, kPlaneValues> kPlaneOrder{0, 1, 5, 6, 7, 2, 3, 4};
// The transverse Mercator values among the plane values.
constexpr std::array<std::size_t, kTransverseMercatorValues> kTmValues{0, 1, 5, 6, 7};

/// Reads the parameters by name until one is missing, keeping what was read; false then.
bool ReadParameters(const components::ZoneRecord& zone, int count, tSiteValues& values) {
  for (int index = 0; index < count; ++index) {
    const components::ZoneParameter* parameter = zone.GetParameters().GetParameter(kParameterNames[index]);
    const auto number = parameter ? parameter->GetNumber() : std::nullopt;
    // If "False Easting" is missing, the latitude, longitude and false northing stay as read,
    // while the false easting keeps 0 and the scale 1.
    if (!number) return false;
    values.m_Plane[static_cast<std::size_t>(kPlaneOrder[index])] = *number;
  }
  return true;
}

tBlockSite ReadBlock(QByteArrayView block, bool forceTransverseMercator) {
  tBlockSite site;
  std::shared_ptr<components::Record> record;
  components::CSIB reader;
  if (Failed(reader.CreateRecordFromCsib(block, record)) || !record) return site;
  const auto zone = components::RecordAs<components::ZoneRecord>(record);
  if (!zone) return site;
  const components::RecordKind kind = zone->GetType();
  const bool isTm = kind == components::RecordKind::TransverseMercatorZone;
  const bool isPlane = kind == components::RecordKind::PlaneZone;
  if (const auto geoid = zone->GetGeoid()) {
    if (const auto constant = components::RecordAs<components::ConstantSeparationGeoidRecord>(geoid)) {
      site.m_Separation = constant->GetSeparation();
    } else {
      site.m_GeoidName = geoid->GetName();
    }
  }
  const components::DisplaySettings& display = zone->GetDisplaySettings();
  site.m_Values.m_Flags = {display.southAzimuth, display.southGrid, display.westGrid};
  // Geoid and flags are read before this test, so a zone of another type still supplies them.
  if (!isTm && !isPlane) return site;
  const int count = isTm || forceTransverseMercator ? kTransverseMercatorValues : kPlaneValues;
  // ReadParameters() has to be the left operand: it fills the values as a side effect, and with a
  // count of five the other test would skip it. A plane zone that lacks a parameter also ends up
  // false, and its values then serve a transverse Mercator site.
  site.m_Plane = ReadParameters(*zone, count, site.m_Values) && count == kPlaneValues;
  return site;
}

}  // namespace

// `site` must not be null. The values start at 0 with a scale of 1, and the entry is valid only
// when a datum is given.
CVARNUTemporarySiteRecord::CVARNUTemporarySiteRecord(std::unique_ptr<tLatLongSiteRecord> site,
                                                     tDatumConversionRecord* datum) {
  site->SetDatum(datum);
  if (auto* plane = dynamic_cast<tPlaneSiteRecord*>(site.get())) {
    SetValues(*plane, tSiteValues().m_Plane);
  } else if (auto* tm = dynamic_cast<tTMSiteRecord*>(site.get())) {
    SetValues(*tm, std::array<double, kTransverseMercatorValues>{0, 0, 0, 0, 1});
  }
  TakeSite(std::move(site));
  m_Valid = datum != nullptr;
}

CVARNUTemporarySiteRecord::CVARNUTemporarySiteRecord(const QString& text, const CVARNUDoc& document) {
  const qsizetype lineBreak = text.indexOf(u'\n');
  const QString firstLine = lineBreak < 0 ? QString() : text.left(lineBreak);
  // The description keeps its leading line break. Text without any line break has an empty first
  // line, matches no prefix and gets no record.
  const QByteArray description = lineBreak < 0 ? QByteArray() : text.mid(lineBreak).toLatin1();
  if (firstLine.startsWith(kPlanePrefix)) {
    TakeSite(std::make_unique<tPlaneSiteRecord>());
  } else if (firstLine.startsWith(kTransverseMercatorPrefix)) {
    TakeSite(std::make_unique<tTMSiteRecord>());
  }
  // A known prefix with unreadable fields leaves the entry holding a record, but returns before
  // m_Valid is set.
  if (!GetDatabaseRecord() || !ReadFirstLine(firstLine)) return;

  auto& site = static_cast<tLatLongSiteRecord&>(*GetDatabaseRecord());
  CVARNUDoc::tFoundSystem found;
  document.FindSystem(description, found);
  const auto* datum = dynamic_cast<const CVARNUDatumMethodRecord*>(found.m_Datum);
  site.SetDatum(datum ? datum->GetDatumRecord() : NoTransformation(document));
  // A geoid model takes precedence over a constant separation; the separation is stored only when
  // no model was found.
  if (auto* geoid =
          found.m_Geoid ? dynamic_cast<tGeoidConversionRecord*>(found.m_Geoid->GetDatabaseRecord()) : nullptr) {
    site.SetGeoid(geoid);
  } else if (IsSet(found.m_Separation)) {
    site.SetGeoidSeparation(found.m_Separation);
  }
  m_Valid = true;
}

// Always ends valid: an unreadable block gives a transverse Mercator site with zeros and a scale
// of 1. The block's geoid or separation is applied only to a transverse Mercator site.
CVARNUTemporarySiteRecord::CVARNUTemporarySiteRecord(QByteArrayView block, const CVARNUDoc& document,
                                                     bool forceTransverseMercator) {
  const tBlockSite read = ReadBlock(block, forceTransverseMercator);
  std::unique_ptr<tLatLongSiteRecord> site;
  if (read.m_Plane) {
    site = std::make_unique<tPlaneSiteRecord>();
    SetValues(*site, read.m_Values.m_Plane);
  } else {
    site = std::make_unique<tTMSiteRecord>();
    std::array<double, kTransverseMercatorValues> values{};
    // ReadBlock() stores in plane order, so the false origin and scale come from positions 5 to 7,
    // not 2 to 4.
    std::ranges::transform(kTmValues, values.begin(), [&read](std::size_t at) { return read.m_Values.m_Plane[at]; });
    SetValues(*site, values);
    if (IsSet(read.m_Separation)) {
      site->SetGeoidSeparation(read.m_Separation);
    } else if (!read.m_GeoidName.isEmpty()) {
      for (const auto& geoid : document.GetGeoidModels()) {
        // The block gives only a name, so the first model shown under it is taken; without a match
        // no geoid is set.
        if (geoid->GetDisplayName() != read.m_GeoidName) continue;
        site->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(geoid->GetDatabaseRecord()));
        break;
      }
    }
  }
  site->SetDatum(NoTransformation(document));
  SetFlags(*site, read.m_Values.m_Flags);
  TakeSite(std::move(site));
  m_Valid = true;
}

void CVARNUTemporarySiteRecord::TakeSite(std::unique_ptr<tLatLongSiteRecord> site) {
  SetOwnedRecord(std::move(site));
  // Derived from the record just stored, so this has to come second.
  SetKindCode(KindOfRecord(GetDatabaseRecord()));
}

// The line must start with one of the prefixes, as the constructor has checked. Nothing is written
// to the site until the whole line has been read, so a failure leaves the record unchanged.
bool CVARNUTemporarySiteRecord::ReadFirstLine(const QString& line) {
  const bool plane = GetKindCode() == tEntryKind::PlaneSite;
  const int count = plane ? kPlaneValues : kTransverseMercatorValues;
  const auto values = ParseFields(QStringView(line).sliced(kPlanePrefix.size()), count);
  if (!values) return false;
  auto& site = static_cast<tLatLongSiteRecord&>(*GetDatabaseRecord());
  // Parsed numbers fill the array from the front in the line's own order, so a transverse Mercator
  // site takes the first five; passing all eight would run past the end of TmValue()'s array.
  SetValues(site, std::span(values->m_Plane).first(static_cast<std::size_t>(count)));
  SetFlags(site, values->m_Flags);
  return true;
}

QByteArray CVARNUTemporarySiteRecord::BuildKey() const {
  const auto* site = dynamic_cast<const tLatLongSiteRecord*>(GetDatabaseRecord());
  if (!site) return {};
  const tAziParameters& azi = site->GetAziParameters();
  const QString flags =
      Format("\t%d\t%d\t%d", azi.GetSouthAzimuth() != 0, azi.GetNorthingSouth() != 0, azi.GetEastingWest() != 0);
  QString line;
  if (const auto* plane = dynamic_cast<const tPlaneSiteRecord*>(site)) {
    line = Format("$0%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f", plane->m_CentralLatitude,
                  plane->m_CentralLongitude, plane->m_EllipsoidHeight, plane->m_GeoidHeight, plane->m_Rotation,
                  plane->m_FalseNorthing, plane->m_FalseEasting, plane->m_Scale);
  } else if (const auto* tm = dynamic_cast<const tTMSiteRecord*>(site)) {
    line = Format("$1%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f", tm->m_CentralLatitude, tm->m_CentralLongitude,
                  tm->m_FalseNorthing, tm->m_FalseEasting, tm->m_Scale);
  } else {
    return {};
  }
  return (line + flags).toLatin1();
}

std::shared_ptr<CVARNURecord> CVARNUTemporarySiteRecord::CreateEmpty() const {
  return std::shared_ptr<CVARNUTemporarySiteRecord>(new CVARNUTemporarySiteRecord());
}

}  // namespace cscore
