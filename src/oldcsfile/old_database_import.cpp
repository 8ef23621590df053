/*
 * Fills a Database from the records of an old coordinate system file. The path overload reads the
 * bytes, has them parsed into an OldDatabase and runs an Import over it, which works in two
 * passes. The first creates a record per file entry and puts ellipsoids, datums, geoids and zone
 * groups into their lists at once; zones and sites wait. The second turns stored indexes into
 * links and adds the zones, then the sites. Both passes share m_entries, whose positions are the
 * file's record numbers, so a record left out must keep its empty slot.
 */
#include "oldcsfile/old_database_import.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "oldcsfile/zone_projections.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace oldcsfile {
namespace {

using namespace components;

/// The name of a geoid made for a zone or site that gives a constant separation, followed by its number.
constexpr char kSeparationGeoidName[] = "Constant Separation";

// Used for export names, so two that differ in case alone, such as "Site" and "SITE", count as the
// same.
bool SameText(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

// The casts carry the unit codes over by number, so the values of LengthUnit have to agree with
// the codes of the file format.
DisplaySettings ReadUnitsBlock(const UnitsBlock& units) {
  DisplaySettings display;
  display.southAzimuth = units.flag1 != 0;
  display.southGrid = units.flag2 != 0;
  display.westGrid = units.flag3 != 0;
  display.horizontalUnit = static_cast<LengthUnit>(units.unit1);
  display.verticalUnit = static_cast<LengthUnit>(units.unit2);
  display.displayCode = units.digit1;
  display.heightReference = units.digit2;
  return display;
}

// A disabled area gives no extent, whatever its four values hold; an enabled one passes them on in
// the order of the block.
std::optional<geodesy::Extent> ReadAreaBlock(const AreaBlock& area) {
  if (!area.enabled) return std::nullopt;
  return geodesy::Extent{area.values[0], area.values[1], area.values[2], area.values[3]};
}

geodesy::SevenParameters SevenParametersOf(std::span<const double, 7> p) {
  return {{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, p[6]};
}

/// The ten values of a direct calibration: the origin, then the seven parameters.
geodesy::SiteTransformation DirectCalibrationOf(const std::array<double, 10>& c) {
  // The span starts at c[3]: c[3] to c[5] become the translation, c[6] to c[8] the rotation and
  // c[9] the scale.
  return {{c[0], c[1], c[2]}, SevenParametersOf(std::span<const double, 7>(c.data() + 3, 7))};
}

/// The seven values of an inclined-plane geoid: the origin, the vertical translation, two rotations and the scale.
geodesy::SiteTransformation InclinedPlaneOf(const std::array<double, 7>& k) {
  // The file has no values for the horizontal translations or the rotation about z, so these keep
  // the defaults of SiteTransformation.
  geodesy::SiteTransformation plane;
  plane.origin = {k[0], k[1], k[2]};
  plane.helmert.translation.z = k[3];
  plane.helmert.rotation.x = k[4];
  plane.helmert.rotation.y = k[5];
  plane.helmert.scale = k[6];
  return plane;
}

/// Bytes that the code page gives no character for decode as control characters.
bool IsWholeText(const QString& text) {
  // An empty text passes, so a record without an export name does not count as replaced.
  return std::ranges::none_of(text, [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Looks at the first `count` values, which must not exceed the size of the container. A NaN
// compares unequal to zero and so counts as set.
template <class Values>
bool AnyNonZero(const Values& values, std::size_t count) {
  return std::any_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
                     [](double value) { return value != 0; });
}

// Doubles taken from a file can hold any bit pattern; NaN and both infinities fail here.
template <class Values>
bool AllFinite(const Values& values) {
  return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

/// Whether the component can take the site's values: numbers, and scales that do not put every point in one place.
bool IsUsable(const ZoneBasedSite& old, const ZoneBasedSiteRecord& site) {
  // The numbers are checked as the file gave them, and an absent optional block passes. The scales
  // are asked of the new record, so this must run after its adjustments have been set.
  const bool numbers = AllFinite(old.horizontal) && AllFinite(old.vertical) &&
                       (!old.projectionAdjustment || AllFinite(*old.projectionAdjustment)) &&
                       (!old.extension || AllFinite(*old.extension));
  return numbers && site.HasUsableScales();
}

/// The extension of a zone-based site.
geodesy::GroundSetup GroundSetupOf(const std::array<double, 6>& values, const std::array<bool, 2>& flags) {
  const auto [locationDefined, scaleComputed] = flags;
  geodesy::GroundSetup ground{.scale = values[0], .offset = {values[1], values[2]}};
  // Without a defined location, values[3] to values[5] and the computed-scale flag are ignored,
  // and the stored scale stands.
  if (!locationDefined) return ground;
  ground.projectPoint = geodesy::LatLon{values[3], values[4]};
  ground.projectHeight = values[5];
  ground.scaleIsComputed = scaleComputed;
  return ground;
}

/// Turns the records of an old file into database records, in two passes: each record alone, then the references
/// between them, which may point either way in the file.
class Import {
 public:
  // Keeps a reference, so the database must outlive the import. An object serves one run, because
  // m_entries and the separation counter are not reset.
  explicit Import(Database& database) : m_database(database) {}

  Result ReadDatabaseFile(const OldDatabase& file);

 private:
  // Indexes into m_entries, with -1 for none. A datum or geoid may be missing, but a datum without
  // an ellipsoid, a zone without a group or a zone-based site without a zone makes the file
  // Damaged.
  struct References {
    std::int32_t ellipsoid = -1;
    std::int32_t datum = -1;
    std::int32_t geoid = -1;
    std::int32_t zoneGroup = -1;
    std::int32_t zone = -1;
  };

  /// A record as read, with the indexes that it refers to.
  struct Entry {
    // Null when the file's record was skipped, refused or dropped; the entry itself stays, so that
    // later indexes do not shift.
    std::shared_ptr<Record> record;
    References refers;
  };

  Result ReadRecord(const OldRecord& old, Entry& entry);
  /// A zone or site that the database refuses is left out; any other refusal ends the import.
  Result AddImportedRecord(ResultCode applied, Entry& entry);
  ResultCode ReadRecordHeader(const OldRecord& old, Record& record);
  ResultCode ApplyBody(const OldRecord& old, Entry& entry);
  ResultCode ApplyDatum(const Datum& old, Entry& entry);
  ResultCode ApplyZone(const Zone& old, Entry& entry);
  ResultCode ApplySite(const ZoneBasedSite& old, Entry& entry);
  ResultCode ApplyDirectSite(const DirectSiteCalibration& old, Entry& entry);
  ResultCode ReadGeoidReference(const GeoidReference& geoid, CoordinateSystemRecord& system, References& refers);
  /// Every zone or site that gives a separation gets a geoid of its own.
  ResultCode CreateSeparationGeoid(double height, CoordinateSystemRecord& system);

  Result ResolveReferences();
  /// The record at an index, null for an empty entry; false for an index outside the file.
  bool Target(std::int32_t index, std::shared_ptr<Record>& target) const;
  void Drop(Entry& entry);

  ResultCode AddWithUniqueName(const std::shared_ptr<Record>& record, RecordList list);

  Database& m_database;
  std::vector<Entry> m_entries;
  // Counts over the whole import from 0, so the first geoid made is "Constant Separation 0".
  int m_separationCounter = 0;
  /// Whether the record being read had characters of its export name replaced.
  bool m_nameReplaced = false;
};

Result Import::ReadDatabaseFile(const OldDatabase& file) {
  m_database.SetUpgradeLevel(file.upgradeLevel);
  // The last of the records that skip or replace something says which.
  Result status = Result::Ok;
  for (const auto& old : file.records) {
    // The slot is made before the check for a skipped record, which keeps position and record
    // number equal. The reference holds for the whole turn, since nothing else in the loop body
    // grows m_entries.
    Entry& entry = m_entries.emplace_back();
    if (!old) {
      status = Result::LatLongZonesSkipped;
      continue;
    }
    m_nameReplaced = false;
    if (const Result result = ReadRecord(*old, entry); Failed(result)) return result;
    // With a skipped zone at record 3 and a replaced name at record 7 the answer is
    // ExportNamesReplaced; the other way round it is LatLongZonesSkipped.
    if (m_nameReplaced) status = Result::ExportNamesReplaced;
  }
  if (const Result result = ResolveReferences(); Failed(result)) return result;
  // Skipped slots are null too, but they have already changed the status. A null record seen while
  // it is still Ok was therefore refused or dropped, and this code never hides one of the other
  // two.
  if (status == Result::Ok && std::ranges::any_of(m_entries, [](const Entry& entry) { return !entry.record; }))
    status = Result::RecordsDropped;
  return status;
}

Result Import::ReadRecord(const OldRecord& old, Entry& entry) {
  // The outcome of ApplyBody is handed on unchecked, because whether a failure ends the import
  // depends on the family of the record that it left in the entry.
  return AddImportedRecord(ApplyBody(old, entry), entry);
}

Result Import::AddImportedRecord(ResultCode applied, Entry& entry) {
  // The cast keeps the number of the code, which need not be one that Result lists; Failed still
  // works, as it looks at the sign bit alone.
  if (!entry.record) return static_cast<Result>(applied);  // a class that cannot be created
  const RecordFamily family = entry.record->GetFamily();
  const bool mustTake = family != RecordFamily::Zone && family != RecordFamily::Site;
  if (Failed(applied)) {
    if (mustTake) return static_cast<Result>(applied);
    // Emptying the slot while answering Ok lets the import go on. A zone with a refused projection
    // value ends here, and a site that refers to it is dropped in the second pass.
    entry.record.reset();
    return Result::Ok;
  }
  // Zones join their groups, and sites the database, once their references are known.
  if (!mustTake) return Result::Ok;
  RecordList list;
  switch (family) {
    case RecordFamily::Ellipsoid:
      list = m_database.GetEllipsoidList();
      break;
    case RecordFamily::Datum:
      list = m_database.GetDatumList();
      break;
    case RecordFamily::Geoid:
      list = m_database.GetGeoidList();
      break;
    // Zones and sites have returned above, which leaves the zone groups for this case.
    default:
      list = m_database.GetZoneGroupList();
      break;
  }
  return static_cast<Result>(AddWithUniqueName(entry.record, list));
}

ResultCode Import::ReadRecordHeader(const OldRecord& old, Record& record) {
  record.SetName(old.name);
  QString exportName = DecodeText(old.exportName);
  if (!IsWholeText(exportName)) {
    QByteArray replaced = old.exportName;
    for (char& byte : replaced) {
      if (static_cast<unsigned char>(byte) >= 0x80) byte = '?';
    }
    // The bytes that were 0x80 or above are now "?", so Latin-1 reads the rest as plain ASCII,
    // whatever the system's code page.
    exportName = QString::fromLatin1(replaced);
    m_nameReplaced = true;
  }
  record.SetShortName(exportName);
  record.SetHidden(old.hidden);
  record.SetSystem(old.system);
  // The low 16 bits are kept: 65537 would become 1.
  record.SetSystemId(static_cast<std::uint16_t>(old.systemNumber));
  return ResultCode::Ok;
}

// Creates the record, fills its header and then its body. The record stays in the entry even when
// a later step fails, since AddImportedRecord needs its family to judge the failure.
ResultCode Import::ApplyBody(const OldRecord& old, Entry& entry) {
  // One overload for each alternative of OldRecord::Body; a new alternative without its overload
  // does not compile.
  struct Creator {
    RecordKind operator()(const Ellipsoid&) const { return RecordKind::Ellipsoid; }
    RecordKind operator()(const Datum& datum) const {
      switch (datum.kind) {
        case Datum::Kind::Molodensky:
          return RecordKind::MolodenskyDatum;
        case Datum::Kind::SevenParameter:
          return RecordKind::SevenParameterDatum;
        case Datum::Kind::MultipleRegression:
          return RecordKind::MultipleRegressionDatum;
        case Datum::Kind::Grid:
          return RecordKind::GridDatum;
        default:
          return RecordKind::Wgs84Datum;
      }
    }
    RecordKind operator()(const GeoidGrid&) const { return RecordKind::GridGeoid; }
    RecordKind operator()(const SiteCalibrationGeoid&) const { return RecordKind::SiteCalibratedGeoid; }
    RecordKind operator()(const ZoneGroup&) const { return RecordKind::ZoneGroup; }
    RecordKind operator()(const Zone& zone) const { return ZoneKindOf(zone.projection); }
    RecordKind operator()(const ZoneBasedSite&) const { return RecordKind::ZoneBasedSite; }
    RecordKind operator()(const DirectSiteCalibration&) const { return RecordKind::DirectCalibratedSite; }
  };
  entry.record = CreateRecord(std::visit(Creator{}, old.body));
  // This code reaches AddImportedRecord with no record to take a family from, so it ends the
  // import even for a zone.
  if (!entry.record) return ResultCode::WrongRecordKind;
  const ResultCode header = ReadRecordHeader(old, *entry.record);
  if (Failed(header)) return header;

  Record& record = *entry.record;
  if (const auto* ellipsoid = std::get_if<Ellipsoid>(&old.body)) {
    // The static_casts here and in the Apply methods are valid because Creator chose the class
    // from the same body.
    return static_cast<EllipsoidRecord&>(record).SetDefinition(ellipsoid->p1, EllipsoidDefinition::SemiMinorAxis,
                                                               ellipsoid->p2);
  }
  if (const auto* datum = std::get_if<Datum>(&old.body)) return ApplyDatum(*datum, entry);
  if (const auto* geoid = std::get_if<GeoidGrid>(&old.body)) {
    static_cast<GridGeoidRecord&>(record).SetGridFile(geoid->fileName);
  } else if (const auto* plane = std::get_if<SiteCalibrationGeoid>(&old.body)) {
    static_cast<SiteCalibratedGeoidRecord&>(record).SetTransformation(InclinedPlaneOf(plane->values));
  } else if (const auto* zone = std::get_if<Zone>(&old.body)) {
    return ApplyZone(*zone, entry);
  } else if (const auto* site = std::get_if<ZoneBasedSite>(&old.body)) {
    return ApplySite(*site, entry);
  } else if (const auto* direct = std::get_if<DirectSiteCalibration>(&old.body)) {
    return ApplyDirectSite(*direct, entry);
  }
  // Reached by grid geoids, inclined planes and zone groups; a zone group has nothing beyond its
  // header.
  return ResultCode::Ok;
}

ResultCode Import::ApplyDatum(const Datum& old, Entry& entry) {
  auto& datum = static_cast<DatumRecord&>(*entry.record);
  datum.SetSelectable(old.datumFlag);
  // Only noted here, as the ellipsoid may come later in the file; ResolveReferences makes the
  // link.
  entry.refers.ellipsoid = old.ellipsoid;
  const DatumDirection direction = old.reversed ? DatumDirection::Wgs84ToLocal : DatumDirection::LocalToWgs84;
  if (auto* molodensky = dynamic_cast<MolodenskyDatumRecord*>(&datum)) {
    molodensky->SetDirection(direction);
    // No inversion here, unlike the branch below: Molodensky values already arrive as the forward
    // transformation, whatever the direction flag says.
    molodensky->SetShifts({old.values[0], old.values[1], old.values[2]});
  } else if (auto* seven = dynamic_cast<SevenParameterDatumRecord*>(&datum)) {
    // A reversed datum's values are stored as those of the other direction.
    geodesy::SevenParameters parameters = SevenParametersOf(old.values);
    if (old.reversed) parameters = parameters.Inverted();
    seven->SetDirection(direction);
    seven->SetShifts(parameters.translation);
    seven->SetRotations(parameters.rotation);
    seven->SetScale(parameters.scale);
  } else if (auto* regression = dynamic_cast<MultipleRegressionDatumRecord*>(&datum)) {
    regression->SetParameterFile(old.files[0]);
  } else if (auto* grid = dynamic_cast<GridDatumRecord*>(&datum)) {
    grid->SetLatitudeFile(old.files[0]);
    grid->SetLongitudeFile(old.files[1]);
    grid->SetVerticalFile(old.files[2]);
    // The vertical file is optional, and an empty third name means that there is none.
    grid->SetHasVerticalFile(!old.files[2].isEmpty());
  }
  return ResultCode::Ok;
}

// An index takes precedence over a separation. Any index other than -1 is noted unchecked, so -5
// passes here and makes the file Damaged when references are resolved.
ResultCode Import::ReadGeoidReference(const GeoidReference& geoid, CoordinateSystemRecord& system, References& refers) {
  if (geoid.index != -1) {
    refers.geoid = geoid.index;
    return ResultCode::Ok;
  }
  // kNone is a marker rather than a measurement, hence the exact comparison. A separation of 0 is
  // a real value and gets its geoid.
  if (geoid.separation == kNone) return ResultCode::Ok;
  return CreateSeparationGeoid(geoid.separation, system);
}

// The geoid goes into the database and onto the system at once. It gets no entry in m_entries,
// where it would shift the file's indexes.
ResultCode Import::CreateSeparationGeoid(double height, CoordinateSystemRecord& system) {
  auto separation = std::make_shared<ConstantSeparationGeoidRecord>();
  separation->SetSeparation(height);
  separation->SetName(Format("%s %d", QString(kSeparationGeoidName), m_separationCounter++));
  separation->SetSystem(false);
  // A geoid of this name may already be in the list, perhaps from the file itself; this one then
  // becomes, for example, "Constant Separation 0 (1)".
  const ResultCode added = AddWithUniqueName(separation, m_database.GetGeoidList());
  if (Failed(added)) return added;
  system.SetGeoid(separation);
  return ResultCode::Ok;
}

ResultCode Import::ApplyZone(const Zone& old, Entry& entry) {
  auto& zone = static_cast<ZoneRecord&>(*entry.record);
  zone.GetDisplaySettings() = ReadUnitsBlock(old.units);
  zone.SetExtent(ReadAreaBlock(old.area));
  entry.refers.datum = old.datum;
  entry.refers.zoneGroup = old.zoneGroup;
  if (const ResultCode geoid = ReadGeoidReference(old.geoid, zone, entry.refers); Failed(geoid)) return geoid;
  for (const ProjectionValue& value : old.values) {
    ZoneParameter* parameter = zone.GetParameters().GetParameter(value.name);
    // A name that the projection does not have fails the whole zone, which is then left out
    // instead of being imported with a value missing.
    if (!parameter) return ResultCode::InvalidValue;
    ZoneParameter::Value converted = std::visit([](const auto& v) { return ZoneParameter::Value(v); }, value.value);
    // The file stores flags as integers, while a flag parameter takes a bool: 0 becomes false, and
    // any other number true.
    if (const auto* code = std::get_if<std::int32_t>(&value.value); code && parameter->GetFlag())
      converted = *code != 0;
    if (const ResultCode set = parameter->SetValue(converted); Failed(set)) return set;
  }
  return ResultCode::Ok;
}

ResultCode Import::ApplySite(const ZoneBasedSite& old, Entry& entry) {
  auto& site = static_cast<ZoneBasedSiteRecord&>(*entry.record);
  site.GetDisplaySettings() = ReadUnitsBlock(old.units);
  site.SetExtent(ReadAreaBlock(old.area));
  entry.refers.datum = old.datum;
  entry.refers.zone = old.zone;
  if (const ResultCode geoid = ReadGeoidReference(old.geoid, site, entry.refers); Failed(geoid)) return geoid;

  if (const auto& a = old.projectionAdjustment) {
    site.SetLlhAdjustment(geodesy::SevenParameters{{(*a)[0], (*a)[1], (*a)[2]}, {(*a)[3], (*a)[4], (*a)[5]}, (*a)[6]});
  }
  if (const auto& e = old.extension) site.SetGroundSetup(GroundSetupOf(*e, old.extensionFlags));
  const auto& h = old.horizontal;
  constexpr std::size_t kShiftsAndRotation = 5;
  // The values 0, 0, 0, 0, 0, 1 change nothing, so the site gets no horizontal adjustment. A scale
  // of 1.0002 with five zeros does set one.
  if (AnyNonZero(h, kShiftsAndRotation) || h[5] != 1) {
    // The file puts the rotation between origin and translation, so h[2] is the rotation and h[3]
    // and h[4] are the translation.
    site.SetHorizontalAdjustment(geodesy::HorizontalAdjustment{
        .origin = {h[0], h[1]}, .translation = {h[3], h[4]}, .rotation = h[2], .scale = h[5]});
  }
  const auto& z = old.vertical;
  if (AnyNonZero(z, z.size())) site.SetVerticalAdjustment(geodesy::VerticalAdjustment{{z[0], z[1]}, z[2], z[3], z[4]});
  site.SetFollowsZoneGeoid(old.geoidFromZone);
  // Comes last because the scale check reads what was set above. A NaN passes the non-zero tests
  // and is caught here, and the site is left out.
  return IsUsable(old, site) ? ResultCode::Ok : ResultCode::InvalidValue;
}

ResultCode Import::ApplyDirectSite(const DirectSiteCalibration& old, Entry& entry) {
  auto& site = static_cast<DirectCalibratedSiteRecord&>(*entry.record);
  site.GetDisplaySettings() = ReadUnitsBlock(old.units);
  site.SetExtent(ReadAreaBlock(old.area));
  // A direct calibration stores neither datum nor zone, so a geoid index is the one reference it
  // can leave for the second pass.
  if (const ResultCode geoid = ReadGeoidReference(old.geoid, site, entry.refers); Failed(geoid)) return geoid;
  site.SetTransformation(DirectCalibrationOf(old.values));
  return ResultCode::Ok;
}

// The two ways to find nothing differ for the callers: false ends the import as Damaged, while
// true with a null target drops just the referring record. With 10 entries, -1 and 10 give false;
// the index of a skipped record gives true and null.
bool Import::Target(std::int32_t index, std::shared_ptr<Record>& target) const {
  if (index < 0 || index >= static_cast<std::int32_t>(m_entries.size())) return false;
  target = m_entries[static_cast<std::size_t>(index)].record;
  return true;
}

void Import::Drop(Entry& entry) {
  // Zones and sites are dropped before they are added to a list, so clearing the slot is enough
  // for them. A datum was added in the first pass and has to be taken out again. The entry must
  // still hold its record.
  if (entry.record->GetFamily() != RecordFamily::Zone && entry.record->GetFamily() != RecordFamily::Site) {
    // A record of the database in memory; the import writes nothing to a file.
    (void)m_database.DeleteRecord(entry.record);
  }
  entry.record.reset();
}

// The order of the loops carries a loss down the chain: a datum without its ellipsoid is dropped,
// then the zones on that datum, then the sites on those zones. Each loop passes over slots emptied
// by an earlier one.
Result Import::ResolveReferences() {
  // Datums to their ellipsoids first, so that a datum that is dropped takes the systems on it along.
  for (Entry& entry : m_entries) {
    const auto datum = RecordAs<DatumRecord>(entry.record);
    if (!datum) continue;
    std::shared_ptr<Record> target;
    if (!Target(entry.refers.ellipsoid, target)) return Result::Damaged;
    if (const auto ellipsoid = RecordAs<EllipsoidRecord>(target)) {
      datum->SetEllipsoid(ellipsoid);
    } else {
      // The index is valid here, but its slot is empty or holds another kind of record.
      Drop(entry);
    }
  }
  for (Entry& entry : m_entries) {
    // Covers zones and sites alike, before either is added to the database.
    const auto system = RecordAs<CoordinateSystemRecord>(entry.record);
    if (!system) continue;
    std::shared_ptr<Record> target;
    if (entry.refers.datum != -1) {
      if (!Target(entry.refers.datum, target)) return Result::Damaged;
      const auto datum = RecordAs<DatumRecord>(target);
      if (!datum) {
        Drop(entry);
        // The slot is now empty; going on to the geoid could call Drop again, which would go
        // through a null record.
        continue;
      }
      system->SetDatum(datum);
    }
    // A system with a constant separation got its geoid in the first pass and still has -1 here,
    // so that geoid is not overwritten.
    if (entry.refers.geoid != -1) {
      if (!Target(entry.refers.geoid, target)) return Result::Damaged;
      const auto geoid = RecordAs<GeoidRecord>(target);
      if (!geoid) {
        Drop(entry);
        continue;
      }
      system->SetGeoid(geoid);
    }
  }
  for (Entry& entry : m_entries) {
    const auto zone = RecordAs<ZoneRecord>(entry.record);
    if (!zone) continue;
    std::shared_ptr<Record> target;
    if (!Target(entry.refers.zoneGroup, target)) return Result::Damaged;
    const auto group = RecordAs<ZoneGroupRecord>(target);
    if (!group) {
      Drop(entry);
      continue;
    }
    zone->SetZoneGroup(group);
    // Each group has its own zone list, so names are made unique within the group, and two groups
    // may hold zones of the same name. A refusal at this point ends the import, unlike a refused
    // value in the first pass.
    if (Failed(AddWithUniqueName(zone, m_database.GetZoneList(*group)))) return Result::Damaged;
  }
  for (Entry& entry : m_entries) {
    const auto site = RecordAs<SiteRecord>(entry.record);
    if (!site) continue;
    // Direct calibrations refer to no zone and go straight to being added.
    if (const auto zoneSite = RecordAs<ZoneBasedSiteRecord>(site)) {
      std::shared_ptr<Record> target;
      if (!Target(entry.refers.zone, target)) return Result::Damaged;
      const auto zone = RecordAs<ZoneRecord>(target);
      if (!zone) {
        Drop(entry);
        continue;
      }
      zoneSite->SetZone(zone);
      // The three direction flags follow the zone and replace those read from the site's own
      // block. Units, display code and height reference stay the site's own.
      DisplaySettings& display = zoneSite->GetDisplaySettings();
      display.southAzimuth = zone->GetDisplaySettings().southAzimuth;
      display.southGrid = zone->GetDisplaySettings().southGrid;
      display.westGrid = zone->GetDisplaySettings().westGrid;
    }
    if (const ResultCode added = AddWithUniqueName(site, m_database.GetSiteList()); Failed(added))
      return static_cast<Result>(added);
  }
  return Result::Ok;
}

// Either name alone is enough for a clash. Empty export names are exempt, or a second record
// without one could never be added.
bool FindClash(const Record& record, const RecordList& list) {
  if (list.GetItem(record.GetName())) return true;
  const QString& wanted = record.GetShortName();
  return !wanted.isEmpty() && std::ranges::any_of(list.GetItems(), [&wanted](const auto& item) {
    return SameText(item->GetShortName(), wanted);
  });
}

/// Adds the record under its names, or else under the first pair "name (n)" and "export name (n)" that no record of
/// the list has. An empty export name stays empty.
ResultCode Import::AddWithUniqueName(const std::shared_ptr<Record>& record, RecordList list) {
  // The original names are kept aside so that suffixes do not pile up: "Zone" is followed by "Zone
  // (1)" and "Zone (2)", not "Zone (1) (2)". Both names take the same number, even when one of
  // them was free.
  const QString name = record->GetName();
  const QString exportName = record->GetShortName();
  for (int n = 1; FindClash(*record, list); ++n) {
    const QString suffix = Format(" (%d)", n);
    record->SetName(name + suffix);
    if (!exportName.isEmpty()) record->SetShortName(exportName + suffix);
  }
  return list.Add(record);
}

}  // namespace

// On failure the database keeps what was added up to then, so a caller should pass one that it can
// discard.
Result ImportOldDatabase(const OldDatabase& file, Database& database) {
  return Import(database).ReadDatabaseFile(file);
}

Result ImportOldDatabase(const QString& path, std::shared_ptr<Database>& database) {
  // Cleared first, so that the caller holds null after any failure below.
  database.reset();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result::FileUnreadable;
  const QByteArray bytes = file.readAll();
  // readAll returns the bytes it got and does not report an error itself; without this check a
  // partly read file would go on to the parser.
  if (file.error() != QFileDevice::NoError) return Result::FileUnreadable;

  OldDatabase old;
  if (const Result read = ReadOldDatabase(bytes, old); Failed(read)) return read;
  // The import fills a database of its own, which is simply released if a later step fails.
  auto imported = std::make_shared<Database>();
  const Result result = ImportOldDatabase(old, *imported);
  if (Failed(result)) return result;

  const QDateTime written = QFileInfo(file).lastModified();
  if (!written.isValid()) return Result::Fail;
  imported->SetSourceFile(path);
  imported->SetFileTime(written);
  // Handed over once nothing can fail any more. The result may still be a non-zero success such as
  // RecordsDropped, so callers must test with Failed and not compare with Ok.
  database = std::move(imported);
  return result;
}

}  // namespace oldcsfile
