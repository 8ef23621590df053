/*
 * Converts between coordinate-system records and byte blocks, in both directions by way of a
 * tCsibDefinition. To write, DescribeSystem() fills a definition from the main record and then
 * from its datum and geoid, and WriteBlock() encodes it. To read, ReadBlock() yields a definition,
 * from which an ellipsoid, a datum and then a zone or site are built. The Describe and Make
 * functions mirror one another, so a change on one side usually needs its counterpart. The only
 * state kept between calls is the version, which a successful read passes on to later writes.
 */
#include "components/database/csib.h"

#include <algorithm>

#include "platform/text/code_pages.h"

namespace components {
namespace {

using geodesy::DatumMethod;
using geodesy::DisplaySetting;
using geodesy::GeoidMethod;
using geodesy::Item;
using geodesy::ProjectionKind;
using geodesy::tCsibDefinition;

/// In the order of a block's unit codes, which count from 1.
constexpr std::array kUnitsByBlockCode{
    LengthUnit::Metre,      LengthUnit::InternationalFoot, LengthUnit::UsSurveyFoot, LengthUnit::Inch,
    LengthUnit::Yard,       LengthUnit::Kilometre,         LengthUnit::StatuteMile,  LengthUnit::NauticalMile,
    LengthUnit::Millimetre, LengthUnit::NamibianMetre,     LengthUnit::Chain,        LengthUnit::Link,
    LengthUnit::Centimetre};

/// What a block holds for a system without an area of use.
constexpr geodesy::Extent kWholeEarth{-geodesy::kHalfPi, -geodesy::kPi, geodesy::kHalfPi, geodesy::kPi};

std::string Narrow(const QString& text) {
  return platform::EncodeText(text).toStdString();
}

// From records to a definition.

void DescribeName(const Record* record, geodesy::ItemTexts& texts) {
  // A missing record leaves both texts empty. Otherwise the name is kept twice, as encoded bytes
  // and as UTF-16; NameOf() prefers the second when reading.
  if (!record) return;
  texts.name = Narrow(record->GetName());
  texts.unicodeName = record->GetName().toStdU16String();
}

void DescribeDatum(const DatumRecord& record, tCsibDefinition& system) {
  DescribeName(&record, system[Item::Datum]);
  DescribeName(record.GetEllipsoid().get(), system[Item::Ellipsoid]);
  if (record.GetEllipsoid()) system.ellipsoid = record.GetEllipsoid()->GetAxes();

  geodesy::DatumParameters& datum = system.datum;
  // The class of the record selects the method and which parameters are filled. A class that
  // matches no branch leaves the datum parameters at their defaults.
  if (const auto* helmert = dynamic_cast<const HelmertDatumRecord*>(&record)) {
    // Both kinds of Helmert datum arrive through the same base class, so only the record's kind
    // tells them apart.
    datum.method =
        record.GetType() == RecordKind::MolodenskyDatum ? DatumMethod::Molodensky : DatumMethod::SevenParameter;
    datum.helmert = helmert->GetParameters(DatumDirection::LocalToWgs84);
  } else if (const auto* regression = dynamic_cast<const MultipleRegressionDatumRecord*>(&record)) {
    datum.method = DatumMethod::MultipleRegression;
    datum.fileName = Narrow(regression->GetParameterFile());
  } else if (const auto* grid = dynamic_cast<const GridDatumRecord*>(&record)) {
    datum.method = DatumMethod::Grid;
    datum.latitudeGrid.fileName = Narrow(grid->GetLatitudeFile());
    datum.longitudeGrid.fileName = Narrow(grid->GetLongitudeFile());
    // The flag decides, not the name: a vertical file name on a record whose flag is off is left
    // out, and the height grid stays empty.
    if (grid->GetHasVerticalFile()) datum.heightGrid = geodesy::GridReference{Narrow(grid->GetVerticalFile())};
  }
}

void DescribeGeoid(const GeoidRecord& record, tCsibDefinition& system) {
  DescribeName(&record, system[Item::GeoidModel]);
  if (const auto* grid = dynamic_cast<const GridGeoidRecord*>(&record)) {
    system.geoid = {.method = GeoidMethod::Grid, .grid = {Narrow(grid->GetGridFile())}};
  } else if (const auto* constant = dynamic_cast<const ConstantSeparationGeoidRecord*>(&record)) {
    system.geoid = {.method = GeoidMethod::Constant, .separation = constant->GetSeparation()};
  } else if (const auto* plane = dynamic_cast<const SiteCalibratedGeoidRecord*>(&record)) {
    system.geoid = {.method = GeoidMethod::SiteCalibrated, .calibration = plane->GetTransformation()};
  }
}

// Gives the position in the table plus one: InternationalFoot stands at index 1 and becomes 2. A
// unit that the table lacks is written as 1, the code for metres. UnitOf() is the inverse, so the
// order of the table is part of the block format.
std::uint8_t BlockCode(LengthUnit unit) {
  const auto* found = std::find(kUnitsByBlockCode.begin(), kUnitsByBlockCode.end(), unit);
  return static_cast<std::uint8_t>(found == kUnitsByBlockCode.end() ? 1 : found - kUnitsByBlockCode.begin() + 1);
}

void DescribeDisplay(const CoordinateSystemRecord& record, tCsibDefinition& system) {
  const DisplaySettings& display = record.GetDisplaySettings();
  const auto direction = [](bool reversed) { return reversed ? geodesy::kSouthOrWest : geodesy::kNorthOrEast; };
  system[DisplaySetting::HorizontalUnit] = BlockCode(display.horizontalUnit);
  system[DisplaySetting::VerticalUnit] = BlockCode(display.verticalUnit);
  system[DisplaySetting::DisplayCode] = static_cast<std::uint8_t>(display.displayCode);
  system[DisplaySetting::NorthingDirection] = direction(display.southGrid);
  system[DisplaySetting::EastingDirection] = direction(display.westGrid);
  system[DisplaySetting::AzimuthOrigin] = direction(display.southAzimuth);
  system[DisplaySetting::HeightReference] = static_cast<std::uint8_t>(display.heightReference);
  // A record without an extent is written as an all-default one, which FillCoordinateSystem()
  // reads back as no extent.
  system.extent = record.GetExtent().value_or(geodesy::Extent{});
}

void DescribeZone(const ZoneRecord& zone, tCsibDefinition& system) {
  DescribeName(zone.GetZoneGroup().get(), system[Item::ZoneGroup]);
  DescribeName(&zone, system[Item::Zone]);
  system[Item::ProjectionExtra].name = Narrow(zone.GetSecondText());
  system.projection = zone.GetParameters().ToProjection();
  system.shiftGridFile = Narrow(zone.GetShiftGridFile());
  DescribeDisplay(zone, system);
}

void DescribeSite(const ZoneBasedSiteRecord& site, tCsibDefinition& system) {
  // The zone is dereferenced unchecked; DescribeGrid() calls this only for a site that has one. It
  // must come first, since the lines below replace parts of what the zone filled in.
  DescribeZone(*site.GetZone(), system);
  // The zone's extent stands unless the site has its own.
  system.extent = site.GetExtent().value_or(system.extent);
  system.ground = site.GetGroundSetup();
  system.horizontalAdjustment = site.GetHorizontalAdjustment();
  system.verticalAdjustment = site.GetVerticalAdjustment();
  // The adjustment moves the elevation as it moves the height.
  if (const auto& llh = site.GetLlhAdjustment()) system.localHelmert = geodesy::LocalHelmert{*llh, *llh};
}

/// False for a record that is no coordinate system.
bool DescribeGrid(const Record& record, tCsibDefinition& system) {
  // The branches that fail write nothing, so after a false return the definition is still empty
  // and DescribeSystem() can use it for a datum or geoid.
  if (const auto* zone = dynamic_cast<const ZoneRecord*>(&record)) {
    DescribeZone(*zone, system);
  } else if (const auto* site = dynamic_cast<const ZoneBasedSiteRecord*>(&record); site && site->GetZone()) {
    DescribeSite(*site, system);
  } else if (const auto* direct = dynamic_cast<const DirectCalibratedSiteRecord*>(&record)) {
    system.projection = {.kind = ProjectionKind::DirectCalibration, .calibration = direct->GetTransformation()};
    DescribeDisplay(*direct, system);
  } else {
    return false;
  }
  // A zone thus writes its name twice, as zone and as site. IsSite() compares the two names and,
  // finding them equal, does not take the block for a site on that account.
  DescribeName(&record, system[Item::Site]);
  return true;
}

// From a definition to records.

QString NameOf(const geodesy::ItemTexts& texts) {
  return texts.unicodeName.empty() ? platform::DecodeText(texts.name) : QString::fromStdU16String(texts.unicodeName);
}

template <class Class, class... Arguments>
std::shared_ptr<Class> MakeNamed(const geodesy::ItemTexts& texts, Arguments... arguments) {
  auto record = std::make_shared<Class>(arguments...);
  record->SetName(NameOf(texts));
  // The short name comes from the encoded bytes, which may differ from the UTF-16 name; without
  // them it repeats the full name.
  record->SetShortName(texts.name.empty() ? record->GetName() : platform::DecodeText(texts.name));
  return record;
}

std::shared_ptr<DatumRecord> MakeDatum(const geodesy::DatumParameters& datum, const geodesy::ItemTexts& texts) {
  switch (datum.method) {
    case DatumMethod::Molodensky: {
      auto record = MakeNamed<MolodenskyDatumRecord>(texts);
      record->SetShifts(datum.helmert.translation);
      return record;
    }
    case DatumMethod::SevenParameter: {
      auto record = MakeNamed<SevenParameterDatumRecord>(texts);
      record->SetShifts(datum.helmert.translation);
      record->SetRotations(datum.helmert.rotation);
      record->SetScale(datum.helmert.scale);
      return record;
    }
    case DatumMethod::MultipleRegression: {
      auto record = MakeNamed<MultipleRegressionDatumRecord>(texts);
      record->SetParameterFile(platform::DecodeText(datum.fileName));
      return record;
    }
    case DatumMethod::Grid: {
      auto record = MakeNamed<GridDatumRecord>(texts);
      record->SetLatitudeFile(platform::DecodeText(datum.latitudeGrid.fileName));
      record->SetLongitudeFile(platform::DecodeText(datum.longitudeGrid.fileName));
      record->SetHasVerticalFile(datum.heightGrid.has_value());
      if (datum.heightGrid) record->SetVerticalFile(platform::DecodeText(datum.heightGrid->fileName));
      return record;
    }
    default:
      // Methods without a record class of their own, broadcast among them, become a WGS84 datum.
      // The result is therefore never null, and CreateRecordFromCsib() relies on that when it sets
      // the ellipsoid.
      return MakeNamed<WGS84DatumRecord>(texts);
  }
}

std::shared_ptr<GeoidRecord> MakeGeoid(const geodesy::GeoidParameters& geoid, const geodesy::ItemTexts& texts) {
  switch (geoid.method) {
    case GeoidMethod::Grid: {
      auto record = MakeNamed<GridGeoidRecord>(texts);
      record->SetGridFile(platform::DecodeText(geoid.grid.fileName));
      return record;
    }
    case GeoidMethod::Constant: {
      auto record = MakeNamed<ConstantSeparationGeoidRecord>(texts);
      record->SetSeparation(geoid.separation);
      return record;
    }
    case GeoidMethod::SiteCalibrated: {
      auto record = MakeNamed<SiteCalibratedGeoidRecord>(texts);
      record->SetTransformation(geoid.calibration);
      return record;
    }
    default:
      // A null geoid means that the system has none; FillCoordinateSystem() passes it on as it is.
      return nullptr;
  }
}

LengthUnit UnitOf(std::uint8_t code) {
  // The range test comes before the subtraction, as code 0 would otherwise index far outside the
  // table. Code 13 gives index 12, Centimetre; 0, 14 and above give metres.
  return code >= 1 && code <= kUnitsByBlockCode.size() ? kUnitsByBlockCode[code - 1U] : LengthUnit::Metre;
}

// Sets what zones and directly calibrated sites have in common: datum, geoid, display settings and
// area of use.
void FillCoordinateSystem(const tCsibDefinition& system, std::shared_ptr<DatumRecord> datum,
                          CoordinateSystemRecord& record) {
  record.SetDatum(std::move(datum));
  record.SetGeoid(MakeGeoid(system.geoid, system[Item::GeoidModel]));
  record.GetDisplaySettings() = {.southAzimuth = system[DisplaySetting::AzimuthOrigin] == geodesy::kSouthOrWest,
                                 .southGrid = system[DisplaySetting::NorthingDirection] == geodesy::kSouthOrWest,
                                 .westGrid = system[DisplaySetting::EastingDirection] == geodesy::kSouthOrWest,
                                 .horizontalUnit = UnitOf(system[DisplaySetting::HorizontalUnit]),
                                 .verticalUnit = UnitOf(system[DisplaySetting::VerticalUnit]),
                                 .displayCode = system[DisplaySetting::DisplayCode],
                                 .heightReference = system[DisplaySetting::HeightReference]};
  const auto [south, west, north, east] = system.extent;
  // Both the whole earth and an all-default extent mean that no area of use is known, so the
  // record keeps none. The test uses the limits as the block holds them, before the longitudes are
  // folded.
  if (system.extent == kWholeEarth || system.extent == geodesy::Extent{}) return;
  record.SetExtent(geodesy::Extent{south, geodesy::FoldLongitude(west), north, geodesy::FoldLongitude(east)});
}

bool IsSite(const tCsibDefinition& system) {
  const geodesy::GroundSetup& ground = system.ground;
  const QString name = NameOf(system[Item::Site]);
  // Any one of these is something that a zone record cannot hold. The scale and offset are
  // compared exactly, so even a scale of 1.0000001 makes a site. A name counts only when it is not
  // empty and differs from the zone's.
  return system.horizontalAdjustment || system.verticalAdjustment || system.localHelmert || ground.projectPoint ||
         ground.scale != 1 || ground.offset != geodesy::GridPoint{} ||
         (!name.isEmpty() && name != NameOf(system[Item::Zone]));
}

std::shared_ptr<Record> MakeGrid(const tCsibDefinition& system, std::shared_ptr<DatumRecord> datum) {
  // A direct calibration takes the place of a projection, so this site has no zone and carries the
  // datum, geoid and display settings itself.
  if (system.projection.kind == ProjectionKind::DirectCalibration) {
    auto site = MakeNamed<DirectCalibratedSiteRecord>(system[Item::Site]);
    site->SetTransformation(system.projection.calibration);
    FillCoordinateSystem(system, std::move(datum), *site);
    return site;
  }
  auto zone = MakeNamed<ZoneRecord>(system[Item::Zone], ZoneKindOf(system.projection));
  zone->SetZoneGroup(MakeNamed<ZoneGroupRecord>(system[Item::ZoneGroup]));
  zone->GetParameters().SetFromProjection(system.projection);
  zone->SetShiftGridFile(platform::DecodeText(system.shiftGridFile));
  // The zone receives these even when a site is built on top of it; the site below reaches them
  // through its zone.
  FillCoordinateSystem(system, std::move(datum), *zone);
  if (!IsSite(system)) return zone;

  auto site = MakeNamed<ZoneBasedSiteRecord>(system[Item::Site]);
  site->SetZone(zone);
  // The geoid was set on the zone above and none is set on the site, so the site has to follow the
  // zone's.
  site->SetFollowsZoneGeoid(true);
  site->SetGroundSetup(system.ground);
  site->SetHorizontalAdjustment(system.horizontalAdjustment);
  site->SetVerticalAdjustment(system.verticalAdjustment);
  if (system.localHelmert) site->SetLlhAdjustment(system.localHelmert->position);
  return site;
}

/// A broadcast datum has no record: the field program names its file, without the extension, in the notes.
QString BroadcastNotes(const geodesy::DatumParameters& datum) {
  const QString file = platform::DecodeText(datum.fileName);
  // Cuts at the last dot only: "north.v2.rtd" gives "RTDFile,north.v2". Without a dot
  // lastIndexOf() returns -1, for which left() returns the whole name.
  return "RTDFile," + file.left(file.lastIndexOf('.'));
}

}  // namespace

ResultCode CSIB::CreateRecordFromCsib(QByteArrayView block, std::shared_ptr<Record>& record) {
  // Cleared first, so that each early return below leaves the caller with null.
  record.reset();
  const auto decoded = geodesy::ReadBlock(geodesy::Bytes(block.begin(), block.end()));
  if (!decoded) return ResultCode::InvalidValue;
  const tCsibDefinition& system = decoded->definition;

  auto ellipsoid = MakeNamed<EllipsoidRecord>(system[Item::Ellipsoid]);
  const ResultCode defined =
      ellipsoid->SetDefinition(system.ellipsoid.a, EllipsoidDefinition::SemiMinorAxis, system.ellipsoid.b);
  // The axes come from the block and may be refused; the code from SetDefinition() is then passed
  // on unchanged.
  if (Failed(defined)) return defined;
  auto datum = MakeDatum(system.datum, system[Item::Datum]);
  datum->SetEllipsoid(std::move(ellipsoid));

  // The datum is copied rather than moved, since it is either the result itself or a part of the
  // zone or site.
  record = system.projection.kind == ProjectionKind::None ? datum : MakeGrid(system, datum);
  // The notes go on the returned record: the datum when there is no projection, otherwise the zone
  // or site and not its datum.
  if (system.datum.method == DatumMethod::Broadcast) record->SetNotes(BroadcastNotes(system.datum));
  // Set only on success, so a block that fails to read does not change the version used for
  // writing.
  m_version = decoded->version;
  return ResultCode::Ok;
}

std::optional<tCsibDefinition> DescribeSystem(const Record& main, const DatumRecord* datum, const GeoidRecord* geoid) {
  tCsibDefinition system;
  if (DescribeGrid(main, system)) {
    // The cast holds because DescribeGrid() returns true only for classes that DescribeDisplay()
    // or DescribeSite() accepted, all of them coordinate systems.
    const auto& record = static_cast<const CoordinateSystemRecord&>(main);
    if (record.GetDatum()) datum = record.GetDatum().get();
    if (!geoid) geoid = record.GetGeoid().get();
  } else if (main.GetFamily() == RecordFamily::Datum) {
    // The main record displaces a datum passed as argument, while a geoid passed along is still
    // written into the same block. The geoid branch works the same way round.
    datum = static_cast<const DatumRecord*>(&main);
  } else if (main.GetFamily() == RecordFamily::Geoid) {
    geoid = static_cast<const GeoidRecord*>(&main);
  } else {
    return std::nullopt;
  }
  if (datum) DescribeDatum(*datum, system);
  if (geoid) DescribeGeoid(*geoid, system);
  return system;
}

ResultCode CSIB::CreateCsib(const Record& main, const DatumRecord* datum, const GeoidRecord* geoid,
                            QByteArray& block) const {
  const auto system = DescribeSystem(main, datum, geoid);
  if (!system) return ResultCode::WrongRecordKind;
  const auto bytes = geodesy::WriteBlock(*system, m_version);
  if (!bytes) return ResultCode::InvalidValue;
  // Makes a deep copy, since the view points into a local buffer. On both failures above, the
  // caller's block is left untouched.
  block = QByteArrayView(*bytes).toByteArray();
  return ResultCode::Ok;
}

}  // namespace components
