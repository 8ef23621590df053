/*
 * Rewrites the references that zone and site records hold, and answers what automation clients ask
 * about datum, geoid, zone and units. When a record arrives from a stream, or one it refers to is
 * replaced, ResolveReferences() and ReplaceReference() change the record's own pointers by the
 * rules of its exact class. A zone entry also points at its group, which SetGroup() links in the
 * entry and its record together. Zones and sites share the helpers for geoid names and unit codes,
 * so both answer in the same form.
 */
#include "cscore/entries/system_entries.h"

#include <QDir>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/field_routines.h"
#include "cscore/entries/group_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_kinds.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace cscore {
namespace {

constexpr TextId kNoUKGridFiles{257};
constexpr TextId kConstantSeparation{150};
constexpr TextId kNoGeoid{240};
const QString kWgs84DatumName = "WGS 1984";
const QString kUKGridFilePattern = "*.pgf";
constexpr unsigned kHorizontalUnitShift = 28;
constexpr unsigned kVerticalUnitShift = 24;
constexpr std::uint32_t kUnitBits = 0xF;

// A horizontal unit of 2 and a vertical one of 1 give 0x21000000. The shift by 28 drops everything
// above the horizontal unit's low four bits, so only the vertical unit needs the mask; without it,
// higher bits would spill into the horizontal field. Horizontal values from 8 to 15 set the sign
// bit and make the result negative.
std::int32_t UnitsOf(const tAziParameters& parameters) {
  const auto horizontal = static_cast<std::uint32_t>(parameters.GetHorizontalUnit()) << kHorizontalUnitShift;
  const auto vertical = (static_cast<std::uint32_t>(parameters.GetVerticalUnit()) & kUnitBits) << kVerticalUnitShift;
  return static_cast<std::int32_t>(horizontal | vertical);
}

// Null both for a record that the map does not hold and for one found there under another class,
// so a caller that stores the result unchecked clears its reference.
template <class Kind>
Kind* ResolvedAs(const tReferenceMap& map, const tGeolibDatabaseRecord* record) {
  const auto found = map.find(record);
  return found == map.end() ? nullptr : dynamic_cast<Kind*>(found->second);
}

bool HasUKGridFiles() {
  return !QDir(GetAppManager().GetResourceDirectory()).entryList({kUKGridFilePattern}, QDir::Files).isEmpty();
}

tZoneBasedSiteRecord* ZoneBased(tGeolibDatabaseRecord* record) {
  return record && typeid(*record) == typeid(tZoneBasedSiteRecord) ? static_cast<tZoneBasedSiteRecord*>(record)
                                                                   : nullptr;
}

// Compares the exact class, where dynamic_cast would also accept derived ones: plane and
// transverse Mercator sites derive from tLatLongSiteRecord and must not pass for it.
template <class Kind>
bool IsExactly(const tGeolibDatabaseRecord* record) {
  return record && typeid(*record) == typeid(Kind);
}

}  // namespace

// A no-geoid record counts as having no model, so a set separation is still reported. `fileUsable`
// turns false only for a grid whose file fails the test; other models and constants leave it true.
QString GeoidNameForClients(const tGeoidConversionRecord* geoid, double separation, bool* fileUsable) {
  if (fileUsable) *fileUsable = true;
  if (geoid && !dynamic_cast<const tNoGeoidConversionRecord*>(geoid)) {
    if (const auto* grid = dynamic_cast<const tGeoidGridRecord*>(geoid); grid && fileUsable) {
      const QString path = GetAppManager().GetResourceFilePath(grid->GetFileName());
      *fileUsable = IsPlainFile(path) && IsShortFileName(grid->GetFileName());
    }
    return geoid->GetName();
  }
  if (IsSet(separation)) {
    tLengthConverter& height = GetAppManager().GetHeightConverter();
    // The application shares this converter, so its value is kept here and put back once the text
    // is made; otherwise asking for a geoid name would change the height held there.
    const double held = height.GetValue();
    (void)height.SetValue(separation);  // refuses only beyond 1e101, which no field takes in
    const QString value = height.ToWideText();
    (void)height.SetValue(held);  // cannot refuse: it held this value before
    return Format(platform::LoadResource(kConstantSeparation), value, GetAppManager().GetHeightUnitLabel());
  }
  return platform::LoadResource(kNoGeoid);
}

// The qualified call copies the record without taking over the other entry's group. SetGroup()
// comes second because it also writes the group into the record, which exists only after the copy.
CVARNUZoneRecord::CVARNUZoneRecord(const CVARNUZoneRecord& other, CVARNUZoneGroupRecord& group) {
  CVARNURecord::Assign(other);
  SetGroup(&group);
}

framework::DialogResult CVARNUZoneRecord::Edit(bool readOnly, CVARNUDoc& document) {
  // Stops before the sheet opens, even for read-only viewing. One matching file is enough to go
  // on.
  if (IsExactly<tUKNationalGridZoneRecord>(GetDatabaseRecord()) && !HasUKGridFiles()) {
    const QString text = Format(platform::LoadResource(kNoUKGridFiles), GetAppManager().GetResourceDirectory());
    framework::MessageBoxTextType(text, framework::MessageStyle::Warning);
    return framework::DialogResult::Cancel;
  }
  return RunRecordEditor(tKindGroup::Zone, {*this, document, readOnly, GetDisplayName().isEmpty()});
}

tZoneRecord* CVARNUZoneRecord::GetZoneRecord() const {
  return RecordAs<tZoneRecord>();
}

void CVARNUZoneRecord::SetGroup(CVARNUZoneGroupRecord* group) {
  m_Group = group;
  // Without a zone record only the entry's own link changes; a null group clears both links.
  if (auto* zone = GetZoneRecord()) {
    zone->SetZoneGroup(group ? dynamic_cast<tZoneGroupRecord*>(group->GetDatabaseRecord()) : nullptr);
  }
}

// A reference that the map cannot resolve is cleared, not left pointing at a record outside this
// database. The entry's m_Group is not touched here; SetGroup() sets it.
void CVARNUZoneRecord::ResolveReferences(const tReferenceMap& map) {
  auto* zone = GetZoneRecord();
  if (!zone) return;
  if (zone->GetDatum()) zone->SetDatum(ResolvedAs<tDatumConversionRecord>(map, zone->GetDatum()));
  if (zone->GetGeoid()) zone->SetGeoid(ResolvedAs<tGeoidConversionRecord>(map, zone->GetGeoid()));
  zone->SetZoneGroup(ResolvedAs<tZoneGroupRecord>(map, zone->GetZoneGroup()));
}

// Changes at most one reference in a call, the first match in the order datum, geoid, group. A
// null replacement clears it.
void CVARNUZoneRecord::ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) {
  auto* zone = GetZoneRecord();
  if (!zone) return;
  if (zone->GetDatum() == old) {
    zone->SetDatum(dynamic_cast<tDatumConversionRecord*>(replacement));
  } else if (zone->GetGeoid() == old) {
    zone->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(replacement));
  } else if (zone->GetZoneGroup() == old) {
    zone->SetZoneGroup(dynamic_cast<tZoneGroupRecord*>(replacement));
  }
}

void CVARNUZoneRecord::Assign(const CVARNURecord& other) {
  if (&other == this) return;
  CVARNURecord::Assign(other);
  // Only another zone entry has a group to hand over; after any other kind, the present group
  // stays.
  if (const auto* zone = dynamic_cast<const CVARNUZoneRecord*>(&other)) m_Group = zone->m_Group;
}

QString CVARNUZoneRecord::GetDatumName() const {
  const auto* zone = GetZoneRecord();
  return zone && zone->GetDatum() ? zone->GetDatum()->GetName() : QString();
}

QString CVARNUZoneRecord::GetGeoidName(bool* fileUsable) const {
  const auto* zone = GetZoneRecord();
  return GeoidNameForClients(zone ? zone->GetGeoid() : nullptr, zone ? zone->GetGeoidSeparation() : kUnset, fileUsable);
}

std::int32_t CVARNUZoneRecord::GetUnits() const {
  const auto* zone = GetZoneRecord();
  return zone ? UnitsOf(zone->GetDefaultParameters()) : 0;
}

framework::DialogResult CVARNUSiteRecord::Edit(bool readOnly, CVARNUDoc& document) {
  return RunRecordEditor(tKindGroup::Site, {*this, document, readOnly, GetDisplayName().isEmpty()});
}

tSiteRecord* CVARNUSiteRecord::GetSiteRecord() const {
  return RecordAs<tSiteRecord>();
}

// A zone-based site can take its datum and geoid from its zone, so only those of its own are
// looked up. Its zone changes only when the map holds a new one, while an unresolved datum or
// geoid becomes null.
void CVARNUSiteRecord::ResolveReferences(const tReferenceMap& map) {
  tGeolibDatabaseRecord* record = GetDatabaseRecord();
  if (auto* site = ZoneBased(record)) {
    if (site->GetOwnDatum()) site->SetDatum(ResolvedAs<tDatumConversionRecord>(map, site->GetOwnDatum()));
    if (!site->GetGeoidFromZone()) site->SetGeoid(ResolvedAs<tGeoidConversionRecord>(map, site->GetGeoid()));
    if (auto* zone = ResolvedAs<tZoneRecord>(map, site->GetZone())) site->SetZone(zone);
  } else if (IsExactly<tLatLongSiteRecord>(record)) {
    auto* latLong = static_cast<tLatLongSiteRecord*>(record);
    latLong->SetDatum(ResolvedAs<tDatumConversionRecord>(map, latLong->GetOwnDatum()));
    latLong->SetGeoid(ResolvedAs<tGeoidConversionRecord>(map, latLong->GetGeoid()));
  } else if (auto* other = GetSiteRecord(); other && other->GetGeoid()) {
    other->SetGeoid(ResolvedAs<tGeoidConversionRecord>(map, other->GetGeoid()));
  }
}

void CVARNUSiteRecord::ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) {
  tGeolibDatabaseRecord* record = GetDatabaseRecord();
  if (auto* site = ZoneBased(record)) {
    if (site->GetOwnDatum() && site->GetOwnDatum() == old) {
      site->SetDatum(dynamic_cast<tDatumConversionRecord*>(replacement));
    } else if (!site->GetGeoidFromZone() && site->GetGeoid() == old) {
      site->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(replacement));
    } else if (site->GetZone() == old && replacement) {
      // A null replacement leaves the zone in place, although it clears a datum or geoid of the
      // site's own.
      site->SetZone(dynamic_cast<tZoneRecord*>(replacement));
    }
  } else if (IsExactly<tLatLongSiteRecord>(record)) {
    auto* latLong = static_cast<tLatLongSiteRecord*>(record);
    if (latLong->GetOwnDatum() == old) {
      latLong->SetDatum(dynamic_cast<tDatumConversionRecord*>(replacement));
    } else if (latLong->GetGeoid() == old) {
      latLong->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(replacement));
    }
  } else if (auto* other = GetSiteRecord(); other && other->GetGeoid() == old) {
    other->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(replacement));
  }
}

tGeoidConversionRecord* CVARNUSiteRecord::GetSiteGeoid(double& separation) const {
  // Reset first, and filled only when there is no model, so a caller gets a model or a separation
  // but not both.
  separation = kUnset;
  const tSiteRecord* site = GetSiteRecord();
  if (!site) return nullptr;
  // A zone-based site that follows its zone answers the zone's geoid through its own accessors.
  if (tGeoidConversionRecord* geoid = site->GetGeoid()) return geoid;
  separation = site->GetGeoidSeparation();
  return nullptr;
}

tDatumConversionRecord* CVARNUSiteRecord::GetSiteDatum(const CVARNUDoc& document) const {
  tGeolibDatabaseRecord* record = GetDatabaseRecord();
  if (auto* site = ZoneBased(record)) return site->GetDatum();
  // Plane sites derive from tLatLongSiteRecord, so one cast serves both classes.
  if (IsExactly<tLatLongSiteRecord>(record) || IsExactly<tPlaneSiteRecord>(record)) {
    return static_cast<tLatLongSiteRecord*>(record)->GetDatum();
  }
  if (IsExactly<tDirectSiteCalibrationRecord>(record)) {
    const CVARNUDatumMethodRecord* method = document.FindDefaultDatum();
    return method ? method->GetDatumRecord() : nullptr;
  }
  return nullptr;
}

QString CVARNUSiteRecord::GetDatumName() const {
  tGeolibDatabaseRecord* record = GetDatabaseRecord();
  const tDatumConversionRecord* datum = nullptr;
  // Only zone-based and plain latitude/longitude sites are asked for a datum. The others answer
  // the fixed name, as does a site whose datum is null.
  if (auto* site = ZoneBased(record)) {
    datum = site->GetDatum();
  } else if (IsExactly<tLatLongSiteRecord>(record)) {
    datum = static_cast<tLatLongSiteRecord*>(record)->GetDatum();
  }
  return datum ? datum->GetName() : kWgs84DatumName;
}

QString CVARNUSiteRecord::GetGeoidName(bool* fileUsable) const {
  double separation = kUnset;
  const tGeoidConversionRecord* geoid = GetSiteGeoid(separation);
  return GeoidNameForClients(geoid, separation, fileUsable);
}

QString CVARNUSiteRecord::GetZoneName() const {
  const auto* site = ZoneBased(GetDatabaseRecord());
  return site && site->GetZone() ? site->GetZone()->GetName() : QString();
}

QString CVARNUSiteRecord::GetZoneGroupName() const {
  const auto* site = ZoneBased(GetDatabaseRecord());
  // Goes from site to zone to group; a missing link anywhere gives an empty name.
  const auto* group = site && site->GetZone() ? site->GetZone()->GetZoneGroup() : nullptr;
  return group ? group->GetName() : QString();
}

std::int32_t CVARNUSiteRecord::GetUnits() const {
  const auto* site = GetSiteRecord();
  return site ? UnitsOf(site->GetAziParameters()) : 0;
}

}  // namespace cscore
