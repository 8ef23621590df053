/*
 * Turns a live coordinate-system database into the flat record list of the old file format, then
 * into bytes on disk. The work has two phases: CollectSiteDependencies clones the sites and points
 * them at records that will be written, and then the Write methods append one old record after
 * another to the file in memory. References in the old format are positions in that list, so a
 * record must be written before the first one that refers to it. Positions are looked up by the
 * address of the record object, so a merely equal record is not found; that is why the resolving
 * methods hand back shared objects and the class keeps its copies alive until the end.
 */
#include "oldcsfile/old_database_export.h"

#include <unordered_map>

#include "components/database/datum_records.h"
#include "components/database/geoid_records.h"
#include "components/database/site_records.h"
#include "components/database/zone_records.h"
#include "oldcsfile/zone_projections.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace oldcsfile {
namespace {

using namespace components;

using Records = std::vector<std::shared_ptr<Record>>;

// The unit enums go out as plain codes, and the code later picks a letter by position when the
// bytes are written. A unit without a letter, a displayCode outside 1 to 4 or a heightReference
// outside 1 to 3 therefore fails only in WriteOldDatabase, not here.
UnitsBlock WriteUnitsBlock(const DisplaySettings& display) {
  UnitsBlock units;
  units.unit1 = static_cast<int>(display.horizontalUnit);
  units.unit2 = static_cast<int>(display.verticalUnit);
  units.flag1 = display.southAzimuth ? 1 : 0;
  units.flag2 = display.southGrid ? 1 : 0;
  units.flag3 = display.westGrid ? 1 : 0;
  units.digit1 = display.displayCode;
  units.digit2 = display.heightReference;
  return units;
}

AreaBlock WriteAreaBlock(const std::optional<geodesy::Extent>& extent) {
  if (!extent) return {};
  // Memory order is south, west, north, east; the byte writer stores them as south, north, west,
  // east.
  return {true, {extent->south, extent->west, extent->north, extent->east}};
}

// Translation, rotation, scale is the order in which the byte format stores them, with reserved
// bytes between the first three and the last four in some records, so the order must not change.
std::array<double, 7> SevenValuesOf(const geodesy::SevenParameters& p) {
  return {p.translation.x, p.translation.y, p.translation.z, p.rotation.x, p.rotation.y, p.rotation.z, p.scale};
}

/// Two references to records are the same when both are absent or their values are equal.
bool Same(const std::shared_ptr<Record>& first, const std::shared_ptr<Record>& second) {
  if (!first || !second) return !first && !second;
  return first == second || first->IsEqual(*second);
}

/// The names that the n-th try gives a record: its own, then "name (n)" with the export name likewise, unless empty.
std::pair<QString, QString> NumberedNames(const Record& record, int n) {
  if (n == 0) return {record.GetName(), record.GetShortName()};
  const QString suffix = platform::Format(" (%d)", n);
  const QString& exportName = record.GetShortName();
  return {record.GetName() + suffix, exportName.isEmpty() ? exportName : exportName + suffix};
}

// Returns the first match. The kind matters for datums, where two of different kinds may share a
// name without being taken for each other; None accepts a record of whatever kind.
std::shared_ptr<Record> FindByName(const Records& records, const QString& name, RecordKind kind = RecordKind::None) {
  for (const auto& record : records) {
    if (record->GetName() == name && (kind == RecordKind::None || record->GetType() == kind)) return record;
  }
  return nullptr;
}

/// Gathers what the sites depend on, then turns the records into those of an old file in the order of the format.
class Export {
 public:
  explicit Export(Database& source) : m_source(source) {}

  Result Build(OldDatabase& file);

 private:
  /// A zone group that the sites need under a name, with the copies of its zones.
  struct PrivateGroup {
    // A clone of the group; the copied zones are made to refer to this object, and its address is
    // what gets an index if the group is written.
    std::shared_ptr<ZoneGroupRecord> group;
    std::vector<std::shared_ptr<ZoneRecord>> zones;
  };

  void CollectSiteDependencies();
  void NormaliseSiteDependencies(ZoneBasedSiteRecord& site) const;
  /// The record of the database that equals `record` under its name or a numbered one, else a copy under the first
  /// name that neither the database nor the copies use, which joins the copies.
  std::shared_ptr<Record> ResolveDependency(const Records& source, Records& copies, const Record& record,
                                            RecordKind kind = RecordKind::None);
  std::shared_ptr<DatumRecord> ResolveDatumDependency(const DatumRecord& datum);
  std::shared_ptr<ZoneRecord> ResolveZoneDependency(const ZoneRecord& zone);
  PrivateGroup& PrivateGroupFor(const ZoneGroupRecord& group);
  Records SourceZones(const QString& groupName);

  /// The names, flags and system number of a record; the body follows.
  static OldRecord WriteRecordHeader(const Record& record);
  /// Adds the record; all but sites are entered under the index they are written at.
  Result WriteRecord(const Record& record, OldRecord::Body body, bool entered = true);
  /// The units, area, datum and geoid of a zone; false for a reference to a record that was not written.
  bool WriteZoneCommon(const ZoneRecord& record, Zone& zone) const;
  /// The units, area and geoid of a site.
  template <class Site>
  bool WriteSiteCommon(const SiteRecord& record, Site& site) const;
  /// The database's groups, each with its zones, then the groups that only the copies have. Copies of zones in a
  /// group of the database's name stay apart, in `namesakes`.
  struct MergedGroup {
    std::shared_ptr<ZoneGroupRecord> group;
    std::vector<std::shared_ptr<ZoneRecord>> zones;
  };
  std::vector<MergedGroup> MergeZoneGroups(std::vector<const PrivateGroup*>& namesakes);
  Result WriteEllipsoid(const EllipsoidRecord& ellipsoid);
  Result WriteDatum(const DatumRecord& datum);
  Result WriteGeoid(const GeoidRecord& geoid);
  Result WriteZone(const ZoneRecord& zone, std::int32_t groupIndex);
  Result WriteSite(const SiteRecord& site);
  /// The index of a record written before; none when it was not.
  std::optional<std::int32_t> IndexOf(const Record* record) const;
  std::optional<GeoidReference> GeoidReferenceOf(const CoordinateSystemRecord& system) const;

  Database& m_source;
  // Copies that the database lacks, in the order they were made. They must live as long as
  // writtenIndexes, which holds their bare addresses.
  Records m_ellipsoids;
  Records m_datums;
  Records m_geoids;
  std::vector<PrivateGroup> m_groups;
  std::vector<std::shared_ptr<SiteRecord>> m_sites;
  /// Where each record but a site was written.
  std::unordered_map<const Record*, std::int32_t> writtenIndexes;
  // Set by Build before anything is written; WriteRecord takes the next index from its record
  // count.
  OldDatabase* m_file = nullptr;
};

// --- The records that the sites depend on ---

void Export::CollectSiteDependencies() {
  for (const auto& source : m_source.GetSiteList().GetItems()) {
    // The site is cloned because its datum, geoid and zone are about to be replaced by the
    // resolved ones.
    auto site = RecordAs<SiteRecord>(source->Clone());
    if (!site) continue;
    auto zoneSite = RecordAs<ZoneBasedSiteRecord>(site);
    // Must come before the resolving below, since it can move a datum or geoid from the zone to
    // the site and so changes which records have to be resolved.
    if (zoneSite) NormaliseSiteDependencies(*zoneSite);
    if (const auto& geoid = site->GetOwnGeoid()) {
      // Replaces the site's geoid with the very object that will be written, so that IndexOf can
      // find it by address later.
      site->SetGeoid(RecordAs<GeoidRecord>(ResolveDependency(m_source.GetGeoidList().GetItems(), m_geoids, *geoid)));
    }
    if (zoneSite) {
      if (const auto& datum = zoneSite->GetOwnDatum()) zoneSite->SetDatum(ResolveDatumDependency(*datum));
      if (const auto& zone = zoneSite->GetZone()) zoneSite->SetZone(ResolveZoneDependency(*zone));
    }
    m_sites.push_back(std::move(site));
  }
}

void Export::NormaliseSiteDependencies(ZoneBasedSiteRecord& site) const {
  const std::shared_ptr<ZoneRecord> zone = site.GetZone();
  if (!zone) return;
  // These pointers are held by value because the setters further down replace what the site and
  // the zone refer to, while the old records are still needed.
  const std::shared_ptr<DatumRecord> ownDatum = site.GetOwnDatum();
  const bool followsZone = site.GetFollowsZoneGeoid();
  // The coordinate system of the database that the site's zone stands for, else the zone as the site holds it.
  std::shared_ptr<ZoneRecord> system = zone;
  for (const auto& group : m_source.GetZoneGroupList().GetItems()) {
    for (const auto& candidate : m_source.GetZoneList(static_cast<const ZoneGroupRecord&>(*group)).GetItems()) {
      // Matches by key, not by name or values, so a zone that was edited inside the site still
      // finds its counterpart. The search goes on after a hit, so the last match counts.
      if (candidate->GetKey() == zone->GetKey()) system = RecordAs<ZoneRecord>(candidate);
    }
  }
  // What the site really works with: its own datum goes before the zone's, and the geoid comes
  // from the zone only while the site follows it.
  const std::shared_ptr<DatumRecord> siteDatum = ownDatum ? ownDatum : zone->GetOwnDatum();
  const std::shared_ptr<GeoidRecord> siteGeoid = followsZone ? zone->GetOwnGeoid() : site.GetOwnGeoid();

  // Moves a difference from the zone to the site. If the database's zone has datum A and the
  // site's zone has B, the zone gets A back and the site takes B as its own. The zone can then
  // equal the database's record, and no numbered copy of it is needed merely because of the datum.
  if (!Same(siteDatum, system->GetOwnDatum())) {
    // The zone becomes the database's, and the site keeps the datum that it used.
    zone->SetDatum(system->GetOwnDatum());
    site.SetDatum(siteDatum);
  } else if (ownDatum) {
    site.SetDatum(nullptr);
  }
  // The same move for the geoid. The site must also stop following the zone, or its own geoid
  // would not be the one in use.
  if (!Same(siteGeoid, system->GetOwnGeoid())) {
    zone->SetGeoid(system->GetOwnGeoid());
    site.SetGeoid(siteGeoid);
    site.SetFollowsZoneGeoid(false);
  } else if (!followsZone) {
    site.SetGeoid(nullptr);
    site.SetFollowsZoneGeoid(true);
  }
}

std::shared_ptr<Record> Export::ResolveDependency(const Records& source, Records& copies, const Record& record,
                                                  RecordKind kind) {
  // Ends at the first name that is free or holds an equal record. Say the database has a different
  // "Local" and an earlier site already added the copy "Local (1)": try 0 finds a record that
  // differs, try 1 finds the copy and returns it if it is equal, and otherwise "Local (2)" is
  // tried.
  for (int n = 0;; ++n) {
    const auto [name, exportName] = NumberedNames(record, n);
    std::shared_ptr<Record> found = FindByName(source, name, kind);
    // Copies are searched only when the database has no record of that name, so the database's own
    // record wins.
    if (!found) found = FindByName(copies, name, kind);
    if (found && found->IsEqual(record)) return found;
    if (found) continue;
    std::shared_ptr<Record> copy = record.Clone();
    copy->SetName(name);
    copy->SetShortName(exportName);
    copies.push_back(copy);
    return copy;
  }
}

std::shared_ptr<DatumRecord> Export::ResolveDatumDependency(const DatumRecord& datum) {
  // A grown list is the sign that a new copy was made. Only then is the ellipsoid resolved: a
  // datum of the database keeps the ellipsoid it has, and an earlier copy got its own when it was
  // made.
  const std::size_t before = m_datums.size();
  auto resolved =
      RecordAs<DatumRecord>(ResolveDependency(m_source.GetDatumList().GetItems(), m_datums, datum, datum.GetType()));
  const bool copied = m_datums.size() > before;
  if (copied && resolved->GetEllipsoid()) {
    resolved->SetEllipsoid(RecordAs<EllipsoidRecord>(
        ResolveDependency(m_source.GetEllipsoidList().GetItems(), m_ellipsoids, *resolved->GetEllipsoid())));
  }
  return resolved;
}

Records Export::SourceZones(const QString& groupName) {
  const auto group = RecordAs<ZoneGroupRecord>(m_source.GetZoneGroupList().GetItem(groupName));
  // An unknown group gives an empty list, so zones of a group that the database lacks become
  // copies.
  return group ? m_source.GetZoneList(*group).GetItems() : Records{};
}

// Groups are told apart by name alone. The reference points into m_groups and holds only until
// another group is added; ResolveZoneDependency may keep it because the datum and geoid calls it
// makes do not touch that vector.
Export::PrivateGroup& Export::PrivateGroupFor(const ZoneGroupRecord& group) {
  for (PrivateGroup& held : m_groups) {
    if (held.group->GetName() == group.GetName()) return held;
  }
  return m_groups.emplace_back(PrivateGroup{RecordAs<ZoneGroupRecord>(group.Clone()), {}});
}

std::shared_ptr<ZoneRecord> Export::ResolveZoneDependency(const ZoneRecord& zone) {
  const std::shared_ptr<ZoneGroupRecord>& group = zone.GetZoneGroup();
  // A zone without a group joins no list and gets no index, so a site that uses it makes WriteSite
  // answer Unexpected.
  if (!group) return RecordAs<ZoneRecord>(zone.Clone());
  const Records source = SourceZones(group->GetName());
  PrivateGroup& copies = PrivateGroupFor(*group);
  // ResolveDependency works on lists of the base type, so the zones go into a temporary one. Its
  // size afterwards tells whether a copy was added, and the copy is then stored in the real list
  // below.
  Records copied(copies.zones.begin(), copies.zones.end());
  const auto resolved = RecordAs<ZoneRecord>(ResolveDependency(source, copied, zone));
  if (copied.size() == copies.zones.size()) return resolved;  // the database's own, or a copy made before

  // A new copy still refers to the datum and geoid of the site's zone; both are exchanged for
  // records that will have an index.
  if (const auto& datum = resolved->GetOwnDatum()) resolved->SetDatum(ResolveDatumDependency(*datum));
  if (const auto& geoid = resolved->GetOwnGeoid()) {
    resolved->SetGeoid(RecordAs<GeoidRecord>(ResolveDependency(m_source.GetGeoidList().GetItems(), m_geoids, *geoid)));
  }
  resolved->SetZoneGroup(copies.group);
  copies.zones.push_back(resolved);
  return resolved;
}

// --- Writing ---

std::optional<std::int32_t> Export::IndexOf(const Record* record) const {
  // A null pointer is never entered, so it gives no index, just like a record that was not
  // written.
  const auto found = writtenIndexes.find(record);
  return found == writtenIndexes.end() ? std::nullopt : std::optional(found->second);
}

OldRecord Export::WriteRecordHeader(const Record& record) {
  OldRecord old;
  old.name = record.GetName();
  old.exportName = platform::EncodeText(record.GetShortName());
  old.system = record.IsSystem();
  old.hidden = record.IsHidden();
  // The format keeps only 16 bits of this number, so larger ones are cut here.
  old.systemNumber = static_cast<std::int16_t>(record.GetSystemId());
  return old;
}

Result Export::WriteRecord(const Record& record, OldRecord::Body body, bool entered) {
  OldRecord old = WriteRecordHeader(record);
  old.body = std::move(body);
  // The index is the position the record is about to take, so it must be read before the append:
  // the first record gets 0. Sites are not entered because no other record refers to them.
  const auto recordCounter = static_cast<std::int32_t>(m_file->records.size());
  if (entered) writtenIndexes[&record] = recordCounter;
  m_file->records.emplace_back(std::move(old));
  return Result::Ok;
}

Result Export::WriteEllipsoid(const EllipsoidRecord& ellipsoid) {
  return WriteRecord(ellipsoid, Ellipsoid{ellipsoid.GetSemiMajorAxis(), ellipsoid.GetSemiMinorAxis()});
}

Result Export::WriteDatum(const DatumRecord& record) {
  Datum datum;
  datum.datumFlag = record.IsSelectable();
  const auto ellipsoid = IndexOf(record.GetEllipsoid().get());
  // A datum cannot do without an ellipsoid, so a missing one stops the export.
  if (!ellipsoid) return Result::Unexpected;
  datum.ellipsoid = *ellipsoid;
  if (const auto* molodensky = dynamic_cast<const MolodenskyDatumRecord*>(&record)) {
    datum.kind = Datum::Kind::Molodensky;
    datum.reversed = molodensky->GetDirection() == DatumDirection::Wgs84ToLocal;
    const geodesy::Vector3& shifts = molodensky->GetShifts();
    // The shifts are passed on as the record holds them, even for a reversed datum; the byte
    // writer changes their sign. Seven-parameter values, by contrast, must be inverted here
    // because the byte writer stores them unchanged.
    datum.values = {shifts.x, shifts.y, shifts.z};
  } else if (const auto* seven = dynamic_cast<const SevenParameterDatumRecord*>(&record)) {
    datum.kind = Datum::Kind::SevenParameter;
    datum.reversed = seven->GetDirection() == DatumDirection::Wgs84ToLocal;
    geodesy::SevenParameters parameters{seven->GetShifts(), seven->GetRotations(), seven->GetScale()};
    // A reversed datum's values are stored as those of the other direction.
    if (datum.reversed) parameters = parameters.Inverted();
    datum.values = SevenValuesOf(parameters);
  } else if (const auto* regression = dynamic_cast<const MultipleRegressionDatumRecord*>(&record)) {
    datum.kind = Datum::Kind::MultipleRegression;
    datum.files[0] = regression->GetParameterFile();
  } else if (const auto* grid = dynamic_cast<const GridDatumRecord*>(&record)) {
    datum.kind = Datum::Kind::Grid;
    datum.files = {grid->GetLatitudeFile(), grid->GetLongitudeFile(),
                   grid->GetHasVerticalFile() ? grid->GetVerticalFile() : QString()};
  } else if (record.GetType() != RecordKind::Wgs84Datum) {
    return Result::Damaged;
  }
  return WriteRecord(record, datum);
}

Result Export::WriteGeoid(const GeoidRecord& geoid) {
  if (const auto* grid = dynamic_cast<const GridGeoidRecord*>(&geoid)) {
    return WriteRecord(geoid, GeoidGrid{grid->GetGridFile()});
  }
  if (const auto* plane = dynamic_cast<const SiteCalibratedGeoidRecord*>(&geoid)) {
    const geodesy::SiteTransformation& t = plane->GetTransformation();
    // Seven values: the origin, then of the transformation only the vertical shift, the two tilts
    // and the scale. The horizontal shifts and the rotation about the vertical have no place in
    // this record.
    return WriteRecord(geoid, SiteCalibrationGeoid{{t.origin.x, t.origin.y, t.origin.z, t.helmert.translation.z,
                                                    t.helmert.rotation.x, t.helmert.rotation.y, t.helmert.scale}});
  }
  // A constant separation is written with each system that uses it.
  return geoid.GetType() == RecordKind::ConstantSeparationGeoid ? Result::Ok : Result::Damaged;
}

std::optional<GeoidReference> Export::GeoidReferenceOf(const CoordinateSystemRecord& system) const {
  const std::shared_ptr<GeoidRecord>& geoid = system.GetOwnGeoid();
  if (!geoid) return GeoidReference{};
  // Must be tested before IndexOf: WriteGeoid gives a constant separation no record, so a search
  // would find nothing and fail the export. The index -1 marks that the separation itself counts.
  if (const auto* constant = dynamic_cast<const ConstantSeparationGeoidRecord*>(geoid.get())) {
    return GeoidReference{-1, constant->GetSeparation()};
  }
  const auto index = IndexOf(geoid.get());
  // An empty optional means an error here, unlike a system without a geoid, which gets a default
  // reference.
  if (!index) return std::nullopt;
  return GeoidReference{*index, kNone};
}

bool Export::WriteZoneCommon(const ZoneRecord& record, Zone& zone) const {
  zone.units = WriteUnitsBlock(record.GetDisplaySettings());
  zone.area = WriteAreaBlock(record.GetExtent());
  if (const auto& datum = record.GetOwnDatum()) {
    const auto index = IndexOf(datum.get());
    if (!index) return false;
    zone.datum = *index;
  }
  const auto geoid = GeoidReferenceOf(record);
  if (geoid) zone.geoid = *geoid;
  return geoid.has_value();
}

template <class Site>
bool Export::WriteSiteCommon(const SiteRecord& record, Site& site) const {
  site.units = WriteUnitsBlock(record.GetDisplaySettings());
  site.area = WriteAreaBlock(record.GetExtent());
  const auto geoid = GeoidReferenceOf(record);
  if (geoid) site.geoid = *geoid;
  return geoid.has_value();
}

Result Export::WriteZone(const ZoneRecord& record, std::int32_t groupIndex) {
  Zone zone;
  zone.projection = ProjectionOf(record.GetType());
  // An empty name means that the format has no projection for this kind of zone.
  if (zone.projection.isEmpty()) return Result::Damaged;
  if (!WriteZoneCommon(record, zone)) return Result::Unexpected;
  zone.zoneGroup = groupIndex;
  for (const ZoneParameter& parameter : record.GetParameters().GetAll()) {
    ProjectionValue value{QString(parameter.GetName()), 0.0};
    // The type chosen here matters: the byte writer looks a value up by name and type, and writes
    // a zero or an empty text when the type does not fit. A parameter that holds none of the four
    // stays 0.0.
    if (const auto number = parameter.GetNumber()) {
      value.value = *number;
    } else if (const auto flag = parameter.GetFlag()) {
      // The explicit integer type makes the variant hold a 32-bit integer, which is what the
      // writer asks for with flags and codes.
      value.value = std::int32_t{*flag ? 1 : 0};
    } else if (const auto code = parameter.GetCode()) {
      value.value = *code;
    } else if (const auto text = parameter.GetText()) {
      value.value = *text;
    }
    zone.values.push_back(std::move(value));
  }
  return WriteRecord(record, zone);
}

Result Export::WriteSite(const SiteRecord& record) {
  if (const auto* direct = dynamic_cast<const DirectCalibratedSiteRecord*>(&record)) {
    DirectSiteCalibration site;
    if (!WriteSiteCommon(record, site)) return Result::Unexpected;
    const geodesy::SiteTransformation& t = direct->GetTransformation();
    const auto seven = SevenValuesOf(t.helmert);
    site.values = {t.origin.x, t.origin.y, t.origin.z, seven[0], seven[1],
                   seven[2],   seven[3],   seven[4],   seven[5], seven[6]};
    return WriteRecord(record, site, false);
  }
  const auto* zoneSite = dynamic_cast<const ZoneBasedSiteRecord*>(&record);
  if (!zoneSite) return Result::Damaged;
  ZoneBasedSite site;
  if (!WriteSiteCommon(record, site)) return Result::Unexpected;
  if (const auto& datum = zoneSite->GetOwnDatum()) {
    const auto index = IndexOf(datum.get());
    if (!index) return Result::Unexpected;
    site.datum = *index;
  }
  if (const auto& llh = zoneSite->GetLlhAdjustment()) {
    site.projectionAdjustment =
        std::array<double, 7>{llh->translation.x, llh->translation.y, llh->translation.z, llh->rotation.x,
                              llh->rotation.y,    llh->rotation.z,    llh->scale};
  }
  const geodesy::GroundSetup& ground = zoneSite->GetGroundSetup();
  const geodesy::LatLon location = ground.projectPoint.value_or(geodesy::LatLon{});
  // Without a project point the location and height go out as zeros, and the first extension flag
  // tells a reader that they are no real position.
  const double locationHeight = ground.projectPoint ? ground.projectHeight : 0;
  site.extension = std::array<double, 6>{ground.scale,      ground.offset.northing, ground.offset.easting,
                                         location.latitude, location.longitude,     locationHeight};
  site.extensionFlags = {ground.projectPoint.has_value(), ground.projectPoint && ground.scaleIsComputed};
  // A site without this adjustment leaves the block at its defaults, as the format has no flag for
  // its absence.
  if (const auto& h = zoneSite->GetHorizontalAdjustment()) {
    site.horizontal = {h->origin.northing,      h->origin.easting,      h->rotation,
                       h->translation.northing, h->translation.easting, h->scale};
  }
  if (const auto& v = zoneSite->GetVerticalAdjustment()) {
    site.vertical = {v->origin.northing, v->origin.easting, v->constant, v->slopeNorth, v->slopeEast};
  }
  site.geoidFromZone = zoneSite->GetFollowsZoneGeoid();
  // Zones are written before sites, so a missing index means that the site has no zone or one that
  // was never collected.
  const auto zone = IndexOf(zoneSite->GetZone().get());
  if (!zone) return Result::Unexpected;
  site.zone = *zone;
  return WriteRecord(record, site, false);
}

std::vector<Export::MergedGroup> Export::MergeZoneGroups(std::vector<const PrivateGroup*>& namesakes) {
  std::vector<MergedGroup> merged;
  for (const auto& group : m_source.GetZoneGroupList().GetItems()) {
    auto zoneGroup = RecordAs<ZoneGroupRecord>(group);
    std::vector<std::shared_ptr<ZoneRecord>> zones;
    for (const auto& zone : m_source.GetZoneList(*zoneGroup).GetItems()) zones.push_back(RecordAs<ZoneRecord>(zone));
    merged.push_back({std::move(zoneGroup), std::move(zones)});
  }
  // A group whose name the database also has must not be written twice. Its copied zones are
  // handed back as namesakes to be linked to the database's group, while a group found only in the
  // copies is added whole. The pointers refer into m_groups, which must not grow afterwards.
  for (const PrivateGroup& copies : m_groups) {
    if (m_source.GetZoneGroupList().GetItem(copies.group->GetName())) {
      namesakes.push_back(&copies);
    } else {
      merged.push_back({copies.group, copies.zones});
    }
  }
  return merged;
}

Result Export::Build(OldDatabase& file) {
  m_file = &file;
  file = {};
  file.upgradeLevel = m_source.GetUpgradeLevel();
  // Must finish before the first record is written, since it fills the lists of copies that are
  // written after the database's own records.
  CollectSiteDependencies();

  const auto each = [](const auto& records, const auto& write) {
    for (const auto& record : records) {
      if (const Result result = write(*record); Failed(result)) return result;
    }
    return Result::Ok;
  };
  const auto ellipsoid = [this](const Record& r) { return WriteEllipsoid(static_cast<const EllipsoidRecord&>(r)); };
  const auto datum = [this](const Record& r) { return WriteDatum(static_cast<const DatumRecord&>(r)); };
  const auto geoid = [this](const Record& r) { return WriteGeoid(static_cast<const GeoidRecord&>(r)); };
  // The braces run the six steps from left to right, and all six run before the first result is
  // looked at. That order gives datums their ellipsoid indexes; of several failures the leftmost
  // is returned.
  for (const Result result : {each(m_source.GetEllipsoidList().GetItems(), ellipsoid), each(m_ellipsoids, ellipsoid),
                              each(m_source.GetDatumList().GetItems(), datum), each(m_datums, datum),
                              each(m_source.GetGeoidList().GetItems(), geoid), each(m_geoids, geoid)}) {
    if (Failed(result)) return result;
  }

  std::vector<const PrivateGroup*> namesakes;
  const std::vector<MergedGroup> merged = MergeZoneGroups(namesakes);
  std::unordered_map<QString, std::int32_t> groupIndexes;
  for (const auto& [group, zones] : merged) {
    if (const Result result = WriteRecord(*group, ZoneGroup{}); Failed(result)) return result;
    // Cannot be empty, because WriteRecord has just entered this group.
    const std::int32_t groupIndex = *IndexOf(group.get());
    groupIndexes[group->GetName()] = groupIndex;
    for (const auto& zone : zones) {
      if (const Result result = WriteZone(*zone, groupIndex); Failed(result)) return result;
    }
  }
  // These zones come after all groups instead of directly behind their own; the group index stored
  // in the zone makes the link, not the position.
  for (const PrivateGroup* copies : namesakes) {
    for (const auto& zone : copies->zones) {
      if (const Result result = WriteZone(*zone, groupIndexes[copies->group->GetName()]); Failed(result)) return result;
    }
  }
  return each(m_sites, [this](const SiteRecord& site) { return WriteSite(site); });
}

}  // namespace

Result ExportOldDatabase(Database& database, OldDatabase& file) {
  return Export(database).Build(file);
}

Result ExportOldDatabase(const QString& path, Database& database) {
  if (path.isEmpty()) return Result::InvalidPointer;
  OldDatabase old;
  // Everything is built in memory first, and the file on disk is touched only by the last step.
  if (const Result built = ExportOldDatabase(database, old); Failed(built)) return built;
  QByteArray bytes;
  // Fails when a value does not fit the format, for example a name of more than 64 characters or a
  // unit without a letter.
  if (!WriteOldDatabase(old, bytes)) return Result::Damaged;
  return platform::ReplaceFile(path, bytes) ? Result::Ok : Result::CannotWriteFile;
}

}  // namespace oldcsfile
