/*
 * Implements what zones of all kinds share: the zone part with datum, geoid, group, area and shift
 * grid, its streaming and comparison, and the exchange with outside component objects. Write() and
 * IsEqual() handle the zone part and then call the kind's virtual hook; import and export do
 * likewise through ImportParameters() and ExportParameters(). Multi-step exchanges run through
 * InOrder(), which stops at the first failure without undoing earlier steps. The intermediate
 * Lambert and oblique Mercator bases stream a versioned part of their own, which their kinds must
 * include. Range checks and access to named parameters are free functions used alongside the
 * records.
 */
#include "cscore/records/zone_record.h"

#include <numbers>

#include "components/database/zone_records.h"
#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_group_record.h"

namespace cscore {
namespace {

// Written to every zone part. The reader accepts this version and 0 and treats anything higher as
// an error, so a new field at the end needs a higher number and a branch in the reader.
constexpr std::uint8_t kZonePartVersion = 1;
/// Version 0 had no shift grid.
constexpr std::uint8_t kZonePartWithoutShiftGrid = 0;
// Shared by the oblique Mercator and the Lambert part. Their readers accept exactly this value, so
// raising it affects both and makes earlier data unreadable unless the readers learn the old
// layout.
constexpr std::uint8_t kIntermediatePartVersion = 0;
/// Blocks up to this version cannot count northings south or eastings west.
constexpr double kLastVersionWithoutDirections = 1.0;
/// Blocks up to this version have no projection shift grid.
constexpr double kLastVersionWithoutShiftGrid = 10.2;

// Limits in radians: latitudes go to a quarter turn either way, longitudes to a half turn.
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kPi = std::numbers::pi;
// Metres, applied in both directions: northings may reach 20 000 km and eastings 30 000 km from
// zero.
constexpr double kLargestFalseNorthing = 2e7;
constexpr double kLargestFalseEasting = 3e7;
// The limits lie symmetrically about 1, at 0.95 below and above it.
constexpr double kSmallestScaleFactor = 0.05;
constexpr double kLargestScaleFactor = 1.95;

// These names are the lookup keys in the component's parameter set. They must match its spelling,
// including the space, since a name that is not found ends in InvalidValue.
constexpr char kCentralLatitude[] = "Central Latitude";
constexpr char kCentralLongitude[] = "Central Longitude";
constexpr char kFalseNorthing[] = "False Northing";
constexpr char kFalseEasting[] = "False Easting";
constexpr char kScaleFactor[] = "Scale Factor";
constexpr char kRectified[] = "Rectified";
constexpr char kOriginType[] = "Origin Type";
/// The indices of the origin type.
constexpr std::int32_t kOriginAtEquatorIndex = 0;
// Written for an origin at the centre. On import any index other than 0 counts as this one.
constexpr std::int32_t kOriginAtCentreIndex = 1;

/// Runs the steps in order until one fails.
template <class... Steps>
ResultCode InOrder(Steps&&... steps) {
  // Starting with Ok makes an empty list succeed and lets the first step run. The fold visits the
  // steps from left to right; after a failure the conditional yields the old result without
  // calling the step. If the second of four steps fails, the third and fourth are never executed
  // and the second's code is returned.
  ResultCode result = ResultCode::Ok;
  ((result = Failed(result) ? result : steps()), ...);
  return result;
}

}  // namespace

// The zone record.

tZoneRecord::tZoneRecord(const tZoneIdentity& identity)
    : tGeolibDatabaseRecord(identity.m_Identity),
      m_DefaultParameters(identity.m_DefaultParameters),
      m_HasArea(identity.m_HasArea),
      m_Area{identity.m_AreaSouth, identity.m_AreaNorth, identity.m_AreaWest, identity.m_AreaEast},
      m_ShiftGridFile(identity.m_ShiftGridFile),
      m_Datum{tRecordReference::kNone, identity.m_Datum},
      m_Geoid{tRecordReference::kNone, identity.m_Geoid},
      m_ZoneGroup{tRecordReference::kNone, identity.m_ZoneGroup},
      m_GeoidSeparation(identity.m_Geoid ? kUnset : identity.m_GeoidSeparation) {}

// Reads the fields in exactly the order of WriteZonePart(). The base constructor has consumed the
// base part before the version byte is reached.
tZoneRecord::tZoneRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  const std::uint8_t version = stream.ReadByte();
  // A higher version may have a different layout, so the stream is marked as failed instead of
  // being read on. The next line then also catches a failure from the base part, and the members
  // keep their initial values.
  if (version > kZonePartVersion) stream.SetError();
  if (stream.Failed()) return;
  m_DefaultParameters = tAziParameters(stream);
  m_HasArea = stream.ReadInt32() != 0;
  m_Area.south = stream.ReadDouble();
  m_Area.north = stream.ReadDouble();
  m_Area.west = stream.ReadDouble();
  m_Area.east = stream.ReadDouble();
  // Only the indices are known at this point; the record pointers are not set here.
  m_Datum.m_Index = stream.ReadInt32();
  m_Geoid.m_Index = stream.ReadInt32();
  m_GeoidSeparation = stream.ReadDouble();
  // A geoid and a constant separation exclude each other, and the geoid wins. The number still had
  // to be read above to keep the stream in position.
  if (m_Geoid.m_Index != tRecordReference::kNone) m_GeoidSeparation = kUnset;
  m_ZoneGroup.m_Index = stream.ReadInt32();
  // Version 0 data ends before this string. Reading it regardless would consume bytes of the
  // kind's part that follows.
  if (version != kZonePartWithoutShiftGrid) m_ShiftGridFile = stream.ReadWideString();
}

// The order is fixed by construction: when a record is read, the zone part is consumed by the base
// constructor before the kind's constructor gets to its own values.
void tZoneRecord::Write(tOutputStream& stream) const {
  WriteZonePart(stream);
  WriteKindPart(stream);
}

// References are written as indices, not pointers. The identity constructor sets the pointers and
// leaves the indices at kNone, so the indices must be assigned before writing.
void tZoneRecord::WriteZonePart(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kZonePartVersion);
  m_DefaultParameters.Write(stream);
  // The four limits follow even when there is no area, so that the layout has a fixed length here.
  stream.WriteInt32(m_HasArea ? 1 : 0);
  stream.WriteDouble(m_Area.south);
  stream.WriteDouble(m_Area.north);
  stream.WriteDouble(m_Area.west);
  stream.WriteDouble(m_Area.east);
  stream.WriteInt32(m_Datum.m_Index);
  stream.WriteInt32(m_Geoid.m_Index);
  // Applies the same rule as the reader: with a geoid index present, the constant separation is
  // written as unset.
  stream.WriteDouble(m_Geoid.m_Index != tRecordReference::kNone ? kUnset : m_GeoidSeparation);
  stream.WriteInt32(m_ZoneGroup.m_Index);
  stream.WriteWideString(m_ShiftGridFile);
}

// Also drops the constant separation when the geoid is null, so passing null leaves the zone with
// neither of the two.
void tZoneRecord::SetGeoid(tGeoidConversionRecord* geoid) {
  m_Geoid.m_Record = geoid;
  m_GeoidSeparation = kUnset;
}

// An unset value only removes the separation and keeps the geoid. A set value, including 0,
// replaces the geoid.
void tZoneRecord::SetGeoidSeparation(double separation) {
  m_GeoidSeparation = separation;
  if (IsSet(separation)) m_Geoid.Clear();
}

// The limits are stored even when defined is false; m_HasArea decides whether the export hands
// them over.
void tZoneRecord::SetArea(bool defined, const tArea& area) {
  m_HasArea = defined;
  m_Area = area;
}

// Builds a key from the kind's prefix and the group, or returns an empty array if either is
// missing. The zone's own name, datum and geoid are not added here.
QByteArray tZoneRecord::GetKey() const {
  QByteArray key = KindKey('6', '2');
  const tZoneGroupRecord* group = GetZoneGroup();
  if (key.isEmpty() || !group) return {};
  if (group->IsSystem()) {
    // Marks the key as belonging to a system group, so that the digits that follow cannot be taken
    // for a name length.
    key[3] = '1';
    // The cast to unsigned gives eight hexadecimal digits without a sign: 42 becomes "0000002A"
    // and -1 becomes "FFFFFFFF".
    return key +
           QByteArray::number(static_cast<std::uint32_t>(group->GetSystemId()), 16).rightJustified(8, '0').toUpper();
  }
  const QByteArray& name = group->GetExportName();
  constexpr qsizetype kLongestKeyedName = 255;
  // The length has to fit two hexadecimal digits: 255 is "FF", while 256 would need three and
  // shift the name behind it.
  if (name.isEmpty() || name.size() > kLongestKeyedName) return {};
  // The size counts bytes, not characters. A name of 12 bytes gives "0C" and then the name itself;
  // only the digits are put in upper case, the name stays as it is.
  return key + QByteArray::number(name.size(), 16).rightJustified(2, '0').toUpper() + name;
}

// Shift grid, group and datum always count. The display defaults and the area limits are skipped
// with ignoreDefaults, geoid and separation without includeGeoid. Numbers are compared exactly,
// without a tolerance.
bool tZoneRecord::IsZonePartEqual(const tZoneRecord& other, bool ignoreDefaults, bool includeGeoid) const {
  if (!ignoreDefaults && (!m_DefaultParameters.IsEqual(other.m_DefaultParameters) || m_Area != other.m_Area))
    return false;
  if (includeGeoid && (!IsSameRecord(GetGeoid(), other.GetGeoid()) || m_GeoidSeparation != other.m_GeoidSeparation))
    return false;
  return m_ShiftGridFile == other.m_ShiftGridFile && IsSameRecord(GetZoneGroup(), other.GetZoneGroup()) &&
         IsSameRecord(GetDatum(), other.GetDatum());
}

bool tZoneRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const {
  // Has to come first: it makes the cast below valid and gives IsKindPartEqual() a record of its
  // own class. Two zones of different kinds are unequal even if their numbers agree.
  if (typeid(*this) != typeid(other)) return false;
  const auto& zone = static_cast<const tZoneRecord&>(other);
  return IsZonePartEqual(zone, ignoreDefaults, includeGeoid) && IsKindPartEqual(zone);
}

// One reference of the wrong kind, such as a datum record where the geoid belongs, is enough to
// make the result false.
bool tZoneRecord::HasReferencesOfTheirKinds() const {
  return PointsAtKind<tZoneGroupRecord>(m_ZoneGroup) && PointsAtKind<tDatumConversionRecord>(m_Datum) &&
         PointsAtKind<tGeoidConversionRecord>(m_Geoid);
}

// Appends to the list without clearing it or looking for duplicates, so a caller collecting from
// several zones can find the same datum more than once.
void tZoneRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  if (GetGeoid()) records.push_back(GetGeoid());
  if (GetDatum()) {
    records.push_back(GetDatum());
    // Only the datum is followed further; geoid and group are added without asking for references
    // of their own.
    GetDatum()->CollectReferences(records);
  }
  if (GetZoneGroup()) records.push_back(GetZoneGroup());
}

// A zone fits a block only if the record itself, its datum and its geoid do, and if the block can
// express the directions and the shift grid in use.
bool tZoneRecord::IsAvailableInVersion(double version) const {
  if (!tGeolibDatabaseRecord::IsAvailableInVersion(version)) return false;
  if (GetDatum() && !GetDatum()->IsAvailableInVersion(version)) return false;
  if (GetGeoid() && !GetGeoid()->IsAvailableInVersion(version)) return false;
  // The limit is inclusive: in a 1.0 block a zone that counts northings south is refused, in a 1.1
  // block it passes.
  if (version <= kLastVersionWithoutDirections &&
      (m_DefaultParameters.GetNorthingSouth() != 0 || m_DefaultParameters.GetEastingWest() != 0))
    return false;
  // A shift grid needs a version above 10.2. With 10.2 itself the zone is available only if the
  // file name is empty.
  return version > kLastVersionWithoutShiftGrid || m_ShiftGridFile.isEmpty();
}

// Fills the component object step by step: group, datum, geoid, the kind's parameters, then the
// remaining settings. If a step fails, the object keeps what the earlier steps have set, so a
// caller must look at the result before using it.
ResultCode tZoneRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  // The base has to have supplied the object before this cast; an object that is no zone component
  // gives null and ends in WrongRecordKind.
  auto* zone = dynamic_cast<components::ZoneRecord*>(object.get());
  if (!zone) return ResultCode::WrongRecordKind;
  return InOrder(
      [&] {
        // The component keeps no zone without its group.
        if (!GetZoneGroup()) return ResultCode::RecordIncomplete;
        std::shared_ptr<components::Record> group;
        const ResultCode result = GetZoneGroup()->ExportToOutside(group);
        zone->SetZoneGroup(std::dynamic_pointer_cast<components::ZoneGroupRecord>(group));
        return result;
      },
      [&] {
        std::shared_ptr<components::Record> datum;
        // A zone without a datum is no error: the null pointer is passed on and the step succeeds.
        const ResultCode result = GetDatum() ? GetDatum()->ExportToOutside(datum) : ResultCode::Ok;
        zone->SetDatum(std::dynamic_pointer_cast<components::DatumRecord>(datum));
        return result;
      },
      [&] {
        std::shared_ptr<components::Record> geoid;
        ResultCode result = ResultCode::Ok;
        // A zone's geoid can be a record or just a number. The component takes geoid objects, so a
        // separation of 48 m is wrapped in one; if neither is set, null is handed over.
        if (GetGeoid())
          result = GetGeoid()->ExportToOutside(geoid);
        else if (IsSet(m_GeoidSeparation))
          result = CreateConstantSeparationGeoid(m_GeoidSeparation, geoid);
        zone->SetGeoid(std::dynamic_pointer_cast<components::GeoidRecord>(geoid));
        return result;
      },
      [&] { return ExportParameters(zone->GetParameters()); },
      [&] {
        zone->GetDisplaySettings() = ToOutsideDisplay(m_DefaultParameters);
        // Extent lists south, west, north, east, whereas tArea goes south, north, west, east. The
        // field names keep the two orders apart.
        zone->SetExtent(
            m_HasArea ? std::optional(geodesy::Extent{
                            .south = m_Area.south, .west = m_Area.west, .north = m_Area.north, .east = m_Area.east})
                      : std::nullopt);
        zone->SetShiftGridFile(m_ShiftGridFile);
        return ResultCode::Ok;
      });
}

// The reverse of the export, with the kind's parameters last. Steps that succeeded before a
// failure are not undone, so the record may be partly changed when an error comes back.
ResultCode tZoneRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* zone = OutsideAs<components::ZoneRecord>(object);
  if (!zone) return ResultCode::WrongRecordKind;
  return InOrder(
      [&] {
        // Without a datum in the component the step succeeds and leaves the record's current datum
        // alone.
        if (!zone->GetOwnDatum()) return ResultCode::Ok;
        tGeolibDatabaseRecord* datum = nullptr;
        const ResultCode result = database.FindRecordForOutsideObject(*zone->GetOwnDatum(), datum);
        // The datum is looked up in the given database and set only on success, so a failed search
        // does not replace the reference.
        if (Succeeded(result)) SetDatum(RecordAs<tDatumConversionRecord>(datum));
        return result;
      },
      [&] {
        const auto& geoid = zone->GetOwnGeoid();
        if (!geoid) return ResultCode::Ok;
        // Undoes the wrapping of the export: a geoid that is only a constant becomes a number
        // again and needs no record in the database.
        if (const auto* constant = dynamic_cast<const components::ConstantSeparationGeoidRecord*>(geoid.get())) {
          SetGeoidSeparation(constant->GetSeparation());
          // SetGeoidSeparation() drops the geoid only for a set value; this also drops it when the
          // component's separation is unset.
          m_Geoid.Clear();
          return ResultCode::Ok;
        }
        tGeolibDatabaseRecord* found = nullptr;
        const ResultCode result = database.FindRecordForOutsideObject(*geoid, found);
        if (Succeeded(result)) SetGeoid(RecordAs<tGeoidConversionRecord>(found));
        return result;
      },
      [&] {
        m_DefaultParameters = FromOutsideDisplay(zone->GetDisplaySettings());
        m_HasArea = zone->GetExtent().has_value();
        // The braces fill tArea by position, so the order south, north, west, east matters.
        // Without an extent the old limits stay, with m_HasArea false.
        if (const auto& extent = zone->GetExtent()) m_Area = {extent->south, extent->north, extent->west, extent->east};
        m_ShiftGridFile = zone->GetShiftGridFile();
        return ResultCode::Ok;
      },
      [&] { return ImportParameters(zone->GetParameters()); });
}

// The intermediate bases.

tObliqueMercatorZoneRecord::tObliqueMercatorZoneRecord(const tZoneIdentity& identity, double centralLatitude,
                                                       double falseNorthing, double falseEasting, double scaleFactor,
                                                       bool rectified, bool originAtEquator)
    : tZoneRecord(identity),
      m_CentralLatitude(centralLatitude),
      m_FalseNorthing(falseNorthing),
      m_FalseEasting(falseEasting),
      m_ScaleFactor(scaleFactor),
      m_Rectified(rectified),
      m_OriginAtEquator(originAtEquator) {}

// The zone part has been read by the base when this starts. Every version but the current one is
// an error, and after any failure the values below keep their initial state.
tObliqueMercatorZoneRecord::tObliqueMercatorZoneRecord(tInputStream& stream) : tZoneRecord(stream) {
  if (stream.ReadByte() != kIntermediatePartVersion) stream.SetError();
  if (stream.Failed()) return;
  m_CentralLatitude = stream.ReadDouble();
  m_FalseNorthing = stream.ReadDouble();
  m_FalseEasting = stream.ReadDouble();
  m_ScaleFactor = stream.ReadDouble();
  // The flags are stored as 32-bit integers, and any value other than 0 counts as true.
  m_Rectified = stream.ReadInt32() != 0;
  m_OriginAtEquator = stream.ReadInt32() != 0;
}

// Write() does not call this; a kind's WriteKindPart() must do so before its own values, because
// the stream constructor above reads this part first.
void tObliqueMercatorZoneRecord::WriteObliqueMercatorPart(tOutputStream& stream) const {
  stream.WriteByte(kIntermediatePartVersion);
  stream.WriteDouble(m_CentralLatitude);
  stream.WriteDouble(m_FalseNorthing);
  stream.WriteDouble(m_FalseEasting);
  stream.WriteDouble(m_ScaleFactor);
  stream.WriteInt32(m_Rectified ? 1 : 0);
  stream.WriteInt32(m_OriginAtEquator ? 1 : 0);
}

bool tObliqueMercatorZoneRecord::IsObliqueMercatorPartEqual(const tObliqueMercatorZoneRecord& other) const {
  return m_CentralLatitude == other.m_CentralLatitude && m_FalseNorthing == other.m_FalseNorthing &&
         m_FalseEasting == other.m_FalseEasting && m_ScaleFactor == other.m_ScaleFactor;
}

// Imports what both oblique Mercator kinds have in common. There is no longitude among the names,
// since only the azimuth kind has one; the kinds have to fetch their own values.
ResultCode tObliqueMercatorZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  bool rectified = false;
  std::int32_t originType = 0;
  return InOrder([&] { return GetDoubleParameter(parameters, kCentralLatitude, m_CentralLatitude); },
                 [&] { return GetDoubleParameter(parameters, kFalseNorthing, m_FalseNorthing); },
                 [&] { return GetDoubleParameter(parameters, kFalseEasting, m_FalseEasting); },
                 [&] { return GetDoubleParameter(parameters, kScaleFactor, m_ScaleFactor); },
                 [&] {
                   const ResultCode result = GetBooleanParameter(parameters, kRectified, rectified);
                   // The member changes only after a successful read, so a missing flag leaves the
                   // previous setting.
                   if (Succeeded(result)) m_Rectified = rectified;
                   return result;
                 },
                 [&] {
                   const ResultCode result = GetEnumParameter(parameters, kOriginType, originType);
                   // Index 0 means the equator; 1, or any other index, puts the origin at the
                   // centre.
                   if (Succeeded(result)) m_OriginAtEquator = originType == kOriginAtEquatorIndex;
                   return result;
                 });
}

// A component lacking one of these names stops the export with InvalidValue, and the parameters
// set before it stay set.
ResultCode tObliqueMercatorZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return InOrder([&] { return SetDoubleParameter(parameters, kCentralLatitude, m_CentralLatitude); },
                 [&] { return SetDoubleParameter(parameters, kFalseNorthing, m_FalseNorthing); },
                 [&] { return SetDoubleParameter(parameters, kFalseEasting, m_FalseEasting); },
                 [&] { return SetBooleanParameter(parameters, kRectified, m_Rectified); },
                 [&] { return SetDoubleParameter(parameters, kScaleFactor, m_ScaleFactor); },
                 [&] {
                   return SetEnumParameter(parameters, kOriginType,
                                           m_OriginAtEquator ? kOriginAtEquatorIndex : kOriginAtCentreIndex);
                 });
}

tLambertConformalConicZoneRecord::tLambertConformalConicZoneRecord(const tZoneIdentity& identity,
                                                                   double centralLatitude, double centralLongitude,
                                                                   double falseNorthing, double falseEasting)
    : tZoneRecord(identity),
      m_CentralLatitude(centralLatitude),
      m_CentralLongitude(centralLongitude),
      m_FalseNorthing(falseNorthing),
      m_FalseEasting(falseEasting) {}

// Follows the pattern of the oblique Mercator part: its own version byte after the zone part, then
// the values, which stay at their initial state if the stream has failed.
tLambertConformalConicZoneRecord::tLambertConformalConicZoneRecord(tInputStream& stream) : tZoneRecord(stream) {
  if (stream.ReadByte() != kIntermediatePartVersion) stream.SetError();
  if (stream.Failed()) return;
  m_CentralLatitude = stream.ReadDouble();
  m_CentralLongitude = stream.ReadDouble();
  m_FalseNorthing = stream.ReadDouble();
  m_FalseEasting = stream.ReadDouble();
}

// Must be called by a kind's WriteKindPart() before the kind's own values, and must keep the order
// in which the constructor above reads.
void tLambertConformalConicZoneRecord::WriteLambertPart(tOutputStream& stream) const {
  stream.WriteByte(kIntermediatePartVersion);
  stream.WriteDouble(m_CentralLatitude);
  stream.WriteDouble(m_CentralLongitude);
  stream.WriteDouble(m_FalseNorthing);
  stream.WriteDouble(m_FalseEasting);
}

// Compares exactly, so an angle that was converted to degrees and back may count as different. The
// scale factor or the parallels are for the kinds to compare.
bool tLambertConformalConicZoneRecord::IsLambertPartEqual(const tLambertConformalConicZoneRecord& other) const {
  return m_CentralLatitude == other.m_CentralLatitude && m_CentralLongitude == other.m_CentralLongitude &&
         m_FalseNorthing == other.m_FalseNorthing && m_FalseEasting == other.m_FalseEasting;
}

// Reads only what both Lambert kinds share; scale factor and standard parallels are not looked up
// here.
ResultCode tLambertConformalConicZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  return InOrder([&] { return GetDoubleParameter(parameters, kCentralLatitude, m_CentralLatitude); },
                 [&] { return GetDoubleParameter(parameters, kCentralLongitude, m_CentralLongitude); },
                 [&] { return GetDoubleParameter(parameters, kFalseNorthing, m_FalseNorthing); },
                 [&] { return GetDoubleParameter(parameters, kFalseEasting, m_FalseEasting); });
}

ResultCode tLambertConformalConicZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return InOrder([&] { return SetDoubleParameter(parameters, kCentralLatitude, m_CentralLatitude); },
                 [&] { return SetDoubleParameter(parameters, kCentralLongitude, m_CentralLongitude); },
                 [&] { return SetDoubleParameter(parameters, kFalseNorthing, m_FalseNorthing); },
                 [&] { return SetDoubleParameter(parameters, kFalseEasting, m_FalseEasting); });
}

// Stores each value as soon as it is read. If "False Easting" is missing, latitude, longitude and
// northing already hold the new values, while easting and scale keep the old ones.
ResultCode tZoneRecord::ReadFiveParameters(const components::ZoneParameters& parameters, double& latitude,
                                           double& longitude, double& northing, double& easting, double& scale) {
  return InOrder([&] { return GetDoubleParameter(parameters, kCentralLatitude, latitude); },
                 [&] { return GetDoubleParameter(parameters, kCentralLongitude, longitude); },
                 [&] { return GetDoubleParameter(parameters, kFalseNorthing, northing); },
                 [&] { return GetDoubleParameter(parameters, kFalseEasting, easting); },
                 [&] { return GetDoubleParameter(parameters, kScaleFactor, scale); });
}

// Takes its five values in the same order as ReadFiveParameters(), so a kind can pass its fields
// alike in both directions.
ResultCode tZoneRecord::WriteFiveParameters(components::ZoneParameters& parameters, double latitude, double longitude,
                                            double northing, double easting, double scale) {
  return InOrder([&] { return SetDoubleParameter(parameters, kCentralLatitude, latitude); },
                 [&] { return SetDoubleParameter(parameters, kCentralLongitude, longitude); },
                 [&] { return SetDoubleParameter(parameters, kFalseNorthing, northing); },
                 [&] { return SetDoubleParameter(parameters, kFalseEasting, easting); },
                 [&] { return SetDoubleParameter(parameters, kScaleFactor, scale); });
}

// Range checks.

tRangeResult CheckArea(double south, double north, double west, double east) {
  tRangeResult result;
  // The number after each value is the position of the argument, by which a failure is reported.
  CheckWithin(result, south, 0, -kHalfPi, kHalfPi);
  // The lower bound is the given south limit, not -90°. With south at 10° a north limit of 5°
  // fails.
  CheckWithin(result, north, 1, south, kHalfPi);
  // West and east are checked independently, so an area across the 180° meridian, from 170° to
  // -170°, is accepted.
  CheckWithin(result, west, 2, -kPi, kPi);
  CheckWithin(result, east, 3, -kPi, kPi);
  return result;
}

// Covers the four values that the five-parameter check builds on. Their positions 0 to 3 must stay
// as they are, because that check adds the scale factor as 4.
tRangeResult CheckOriginParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                   double falseEasting) {
  tRangeResult result;
  CheckWithin(result, centralLatitude, 0, -kHalfPi, kHalfPi);
  CheckWithin(result, centralLongitude, 1, -kPi, kPi);
  CheckWithin(result, falseNorthing, 2, -kLargestFalseNorthing, kLargestFalseNorthing);
  CheckWithin(result, falseEasting, 3, -kLargestFalseEasting, kLargestFalseEasting);
  return result;
}

tRangeResult CheckFiveParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                 double falseEasting, double scaleFactor) {
  tRangeResult result = CheckOriginParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting);
  // Accepts factors from 0.05 to 1.95, so 0 and negative factors are refused.
  CheckWithin(result, scaleFactor, 4, kSmallestScaleFactor, kLargestScaleFactor);
  return result;
}

tRangeResult CheckObliqueMercatorParameters(double centralLatitude, double falseNorthing, double falseEasting,
                                            double scaleFactor) {
  // There is no longitude to check, so 0 is passed as one that lies within the limits and cannot
  // fail.
  tRangeResult result = CheckFiveParameters(centralLatitude, 0, falseNorthing, falseEasting, scaleFactor);
  // Closes the gap left by that longitude: positions from 1 on move down by one, so the false
  // northing is reported as 1 instead of 2 and the scale factor as 3 instead of 4.
  ShiftFailureIndex(result, 1, -1);
  return result;
}

// The named parameters.

namespace {

// Looks up the parameter by name and lets the setter store the value. The setter's own result is
// passed on, so a value refused by the parameter is reported as well as an unknown name.
template <class Setter>
ResultCode SetParameter(components::ZoneParameters& parameters, const char* name, Setter set) {
  components::ZoneParameter* parameter = parameters.GetParameter(QLatin1String(name));
  return parameter ? set(*parameter) : ResultCode::InvalidValue;
}

// Fails with InvalidValue both for an unknown name and for a parameter that gives no value of the
// requested type.
template <class Type, class Getter>
ResultCode GetParameter(const components::ZoneParameters& parameters, const char* name, Type& value, Getter get) {
  const components::ZoneParameter* parameter = parameters.GetParameter(QLatin1String(name));
  if (!parameter) return ResultCode::InvalidValue;
  const std::optional<Type> read = get(*parameter);
  if (!read) return ResultCode::InvalidValue;
  // Reached only after both tests, so on failure the caller's variable is unchanged and an import
  // keeps the field's former value.
  value = *read;
  return ResultCode::Ok;
}

}  // namespace

ResultCode SetDoubleParameter(components::ZoneParameters& parameters, const char* name, double value) {
  return SetParameter(parameters, name,
                      [value](components::ZoneParameter& parameter) { return parameter.SetNumber(value); });
}

ResultCode GetDoubleParameter(const components::ZoneParameters& parameters, const char* name, double& value) {
  return GetParameter(parameters, name, value,
                      [](const components::ZoneParameter& parameter) { return parameter.GetNumber(); });
}

// The text is captured by reference, which is valid because the lambda runs before this function
// returns.
ResultCode SetTextParameter(components::ZoneParameters& parameters, const char* name, const QString& value) {
  return SetParameter(parameters, name,
                      [&value](components::ZoneParameter& parameter) { return parameter.SetText(value); });
}

ResultCode GetTextParameter(const components::ZoneParameters& parameters, const char* name, QString& value) {
  return GetParameter(parameters, name, value,
                      [](const components::ZoneParameter& parameter) { return parameter.GetText(); });
}

ResultCode SetBooleanParameter(components::ZoneParameters& parameters, const char* name, bool value) {
  return SetParameter(parameters, name,
                      [value](components::ZoneParameter& parameter) { return parameter.SetFlag(value); });
}

// The flag is read as a bool of its own; a parameter that yields none gives InvalidValue and not
// false.
ResultCode GetBooleanParameter(const components::ZoneParameters& parameters, const char* name, bool& value) {
  return GetParameter(parameters, name, value,
                      [](const components::ZoneParameter& parameter) { return parameter.GetFlag(); });
}

ResultCode SetEnumParameter(components::ZoneParameters& parameters, const char* name, std::int32_t index) {
  return SetParameter(parameters, name,
                      [index](components::ZoneParameter& parameter) { return parameter.SetCode(index); });
}

// Delivers the bare index without checking its range. Its meaning is left to the caller, as with
// the origin type above.
ResultCode GetEnumParameter(const components::ZoneParameters& parameters, const char* name, std::int32_t& index) {
  return GetParameter(parameters, name, index,
                      [](const components::ZoneParameter& parameter) { return parameter.GetCode(); });
}

}  // namespace cscore
