/*
 * Stores, compares and converts site records: a common part with display settings, area, geoid and
 * calibration points, followed by a part that depends on the kind of site. Writing and comparing
 * start in tSiteRecord, which handles the common part and then calls WriteKindPart or
 * IsKindPartEqual of the derived class. Reading runs through the constructors in the same order,
 * base class first, so both sides must change together. A geoid record and a constant geoid
 * separation exclude each other throughout. The functions at the end test plain numbers against
 * limits and touch no record.
 */
#include "cscore/records/site_record.h"

#include <numbers>

#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"

namespace cscore {
namespace {

// The version that Write puts out and the highest one the reading constructor accepts. A change to
// the layout needs a higher number here and a branch for the older layout in that constructor.
constexpr std::uint8_t kSitePartVersion = 1;
/// Version 0 had no calibration points.
constexpr std::uint8_t kSitePartWithoutPoints = 0;
// Version of the parts nested inside a record. Unlike the site part, these have no older layouts:
// ReadPartVersion takes this value alone.
constexpr std::uint8_t kPartVersion = 0;
constexpr double kDirectCalibrationVersion = 1.1;

constexpr double kLargestOrigin = 6'500'000;
constexpr double kLargestHorizontalTranslation = 2e7;
constexpr double kLargestVerticalTranslation = 1000;
// A full turn in radians, allowed in either direction.
constexpr double kLargestRotation = 2 * std::numbers::pi;
constexpr double kSmallestScale = 0.75;
constexpr double kLargestScale = 1.25;

/// A stream holds the grid coordinates of a pair before its WGS 84 ones.
constexpr std::size_t kGridCoordinatesFirst[] = {3, 4, 5, 0, 1, 2};

// Names, coordinates, use and usage code must match exactly; there is no tolerance for
// coordinates.
bool ArePairsEqual(const tCalibrationPointPair& first, const tCalibrationPointPair& second) {
  return first.firstName == second.firstName && first.secondName == second.secondName &&
         first.coordinates == second.coordinates && first.used == second.used && first.usageCode == second.usageCode;
}

// A wrong version marks the whole stream as failed, so whoever reads the record sees the error
// even though constructors return no result. Also gives false when the stream had failed before.
bool ReadPartVersion(tInputStream& stream) {
  if (stream.ReadByte() != kPartVersion) stream.SetError();
  return !stream.Failed();
}

// The order of the list is the order in the stream, so rearranging a caller's list changes the
// file format.
void WriteNumbers(tOutputStream& stream, std::initializer_list<double> values) {
  for (double value : values) stream.WriteDouble(value);
}

}  // namespace

// The site part.

tSiteRecord::tSiteRecord(const tSiteRecordData& data)
    : tGeolibDatabaseRecord(data.m_Identity),
      m_AziParameters(data.m_AziParameters),
      m_HasArea(data.m_HasArea),
      m_Area(data.m_Area),
      m_Geoid{tRecordReference::kNone, data.m_Geoid},
      m_GeoidSeparation(data.m_Geoid ? kUnset : data.m_GeoidSeparation) {}

// Reads in exactly the order in which Write puts the values out. On a failed stream the remaining
// members keep their initial values, and derived constructors test the stream again before reading
// their own part.
tSiteRecord::tSiteRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  const std::uint8_t version = stream.ReadByte();
  // The layout of a newer version is unknown, so reading on would take wrong bytes for the values.
  if (version > kSitePartVersion) stream.SetError();
  if (stream.Failed()) return;
  m_AziParameters = tAziParameters(stream);
  m_HasArea = stream.ReadInt32() != 0;
  m_Area.south = stream.ReadDouble();
  m_Area.north = stream.ReadDouble();
  m_Area.west = stream.ReadDouble();
  m_Area.east = stream.ReadDouble();
  // The stream identifies the geoid by index. This constructor does not set the pointer m_Record.
  m_Geoid.m_Index = stream.ReadInt32();
  m_GeoidSeparation = stream.ReadDouble();
  // A geoid record wins over a separation: an index other than kNone together with a separation of
  // 30.5 gives the geoid and an unset separation.
  if (m_Geoid.m_Index != tRecordReference::kNone) m_GeoidSeparation = kUnset;
  // In a version 0 stream the kind part follows the separation directly; reading a count here
  // would consume its bytes.
  if (version != kSitePartWithoutPoints) ReadCalibrationPoints(stream);
}

// The calibration points must come before the kind part, because the base constructor reads them
// before the derived constructor starts.
void tSiteRecord::Write(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kSitePartVersion);
  m_AziParameters.Write(stream);
  stream.WriteInt32(m_HasArea ? 1 : 0);
  WriteNumbers(stream, {m_Area.south, m_Area.north, m_Area.west, m_Area.east});
  stream.WriteInt32(m_Geoid.m_Index);
  // Goes by m_Index, not m_Record. SetGeoid changes only the pointer, so the index must be brought
  // up to date before writing, or the separation and index written will not describe the current
  // geoid.
  stream.WriteDouble(m_Geoid.m_Index != tRecordReference::kNone ? kUnset : m_GeoidSeparation);
  WriteCalibrationPoints(stream);
  WriteKindPart(stream);
}

void tSiteRecord::WriteCalibrationPoints(tOutputStream& stream) const {
  stream.WriteUInt32(static_cast<std::uint32_t>(m_CalibrationPoints.size()));
  for (const tCalibrationPointPair& pair : m_CalibrationPoints) {
    stream.WriteWideString(pair.firstName);
    stream.WriteWideString(pair.secondName);
    // Puts out elements 3, 4, 5 and then 0, 1, 2, whatever their order in memory.
    for (std::size_t index : kGridCoordinatesFirst) stream.WriteDouble(pair.coordinates[index]);
    stream.WriteInt32(pair.used ? 1 : 0);
    stream.WriteByte(pair.usageCode);
  }
}

// Replaces the points held so far.
void tSiteRecord::ReadCalibrationPoints(tInputStream& stream) {
  // A damaged count ends with the stream, which fails at its end.
  const std::uint32_t count = stream.ReadUInt32();
  m_CalibrationPoints.clear();
  for (std::uint32_t index = 0; index < count && !stream.Failed(); ++index) {
    tCalibrationPointPair pair;
    pair.firstName = stream.ReadWideString();
    pair.secondName = stream.ReadWideString();
    // The table gives the destination here: the first number read goes to coordinates[3], the
    // fourth to coordinates[0]. Using the same table as the writer restores the original order.
    for (std::size_t coordinate : kGridCoordinatesFirst) pair.coordinates[coordinate] = stream.ReadDouble();
    // Only 1 counts as used, while the area flag of the site part accepts any value but 0.
    pair.used = stream.ReadInt32() == 1;
    pair.usageCode = stream.ReadByte();
    // Drops a pair that the stream's end cut short. With a count of 5 and data for two and a half
    // pairs, two pairs remain and the stream is failed.
    if (!stream.Failed()) m_CalibrationPoints.push_back(std::move(pair));
  }
}

// Takes the base key and overwrites its third character with the digit that marks a site. An empty
// key stays empty, since it has no character to overwrite; any other must have at least three.
QByteArray tSiteRecord::GetKey() const {
  QByteArray key = BaseKey();
  if (!key.isEmpty()) key[2] = '7';
  return key;
}

// Unsets the separation even when the geoid is null, so passing null leaves the site with neither.
void tSiteRecord::SetGeoid(tGeoidConversionRecord* geoid) {
  m_Geoid.m_Record = geoid;
  m_GeoidSeparation = kUnset;
}

// Drops the geoid reference, the counterpart of SetGeoid, so that the two never hold at once.
void tSiteRecord::SetGeoidSeparation(double separation) {
  m_GeoidSeparation = separation;
  m_Geoid.Clear();
}

// The bounds are stored even when the area is not defined; ExportToOutside then leaves them out.
void tSiteRecord::SetArea(bool defined, const tArea& area) {
  m_HasArea = defined;
  m_Area = area;
}

// The order counts: the same pairs in another sequence, or a different number of pairs, make the
// lists unequal.
bool tSiteRecord::CalibrationPointsAreEqual(const tSiteRecord& other) const {
  return std::ranges::equal(m_CalibrationPoints, other.m_CalibrationPoints, ArePairsEqual);
}

// With ignoreDefaults, display settings, area and calibration points may differ. The geoid and the
// separation are compared in either case.
bool tSiteRecord::SitePartIsEqual(const tSiteRecord& other, bool ignoreDefaults) const {
  if (!ignoreDefaults &&
      (!m_AziParameters.IsEqual(other.m_AziParameters) || m_Area != other.m_Area || !CalibrationPointsAreEqual(other)))
    return false;
  return IsSameRecord(GetGeoid(), other.GetGeoid()) && m_GeoidSeparation == other.m_GeoidSeparation;
}

bool tSiteRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  // Requires the same dynamic type, not just a common base. The static casts in the
  // IsKindPartEqual overrides depend on this test having passed.
  if (typeid(*this) != typeid(other)) return false;
  const auto& site = static_cast<const tSiteRecord&>(other);
  return SitePartIsEqual(site, ignoreDefaults) && IsKindPartEqual(site, ignoreDefaults);
}

bool tSiteRecord::HasReferencesOfTheirKinds() const {
  return PointsAtKind<tGeoidConversionRecord>(m_Geoid);
}

// Adds nothing for a site without a geoid record of its own, such as one with a constant
// separation.
void tSiteRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  if (OwnGeoid()) records.push_back(OwnGeoid());
}

// The base class supplies the object, and this step fills in the site's share. If the object is
// null or no site, the cast gives null and the result is WrongRecordKind.
ResultCode tSiteRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  auto* site = dynamic_cast<components::SiteRecord*>(object.get());
  if (!site) return ResultCode::WrongRecordKind;
  site->GetCalibrationPoints() = m_CalibrationPoints;
  site->GetDisplaySettings() = ToOutsideDisplay(m_AziParameters);
  // An undefined area becomes an empty optional, so stale bounds never leave the record.
  site->SetExtent(m_HasArea
                      ? std::optional(geodesy::Extent{
                            .south = m_Area.south, .west = m_Area.west, .north = m_Area.north, .east = m_Area.east})
                      : std::nullopt);
  return ResultCode::Ok;
}

ResultCode tSiteRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* site = OutsideAs<components::SiteRecord>(object);
  if (!site) return ResultCode::WrongRecordKind;
  m_AziParameters = FromOutsideDisplay(site->GetDisplaySettings());
  m_HasArea = site->GetExtent().has_value();
  // The area takes south, north, west, east, whereas an extent is listed as south, west, north,
  // east. An extent of south 10, west 20, north 30, east 40 therefore becomes {10, 30, 20, 40}.
  // Without an extent the old bounds stay and only m_HasArea turns false.
  if (const auto& extent = site->GetExtent()) m_Area = {extent->south, extent->north, extent->west, extent->east};
  m_CalibrationPoints = site->GetCalibrationPoints();
  return ResultCode::Ok;
}

// A geoid record is exported as itself, and a set separation as a constant-separation geoid
// created for it. With neither, the outside site gets a null geoid and the result is Ok.
ResultCode tSiteRecord::ExportOwnGeoid(components::CoordinateSystemRecord& site) const {
  std::shared_ptr<components::Record> geoid;
  ResultCode result = ResultCode::Ok;
  if (GetGeoid())
    result = GetGeoid()->ExportToOutside(geoid);
  else if (IsSet(GetGeoidSeparation()))
    result = CreateConstantSeparationGeoid(GetGeoidSeparation(), geoid);
  site.SetGeoid(std::dynamic_pointer_cast<components::GeoidRecord>(geoid));
  return result;
}

// Without an outside geoid, the current geoid and separation stay as they are. A constant
// separation is stored as a number and needs no database record; any other geoid is looked up in
// the database, not added to it.
ResultCode tSiteRecord::ImportOwnGeoid(const components::CoordinateSystemRecord& site,
                                       const tGeolibDatabase& database) {
  const auto& geoid = site.GetOwnGeoid();
  if (!geoid) return ResultCode::Ok;
  if (const auto* constant = dynamic_cast<const components::ConstantSeparationGeoidRecord*>(geoid.get())) {
    // The qualified name runs this class's own setter, whatever a derived class may override.
    tSiteRecord::SetGeoidSeparation(constant->GetSeparation());
    return ResultCode::Ok;
  }
  tGeolibDatabaseRecord* found = nullptr;
  const ResultCode result = database.FindRecordForOutsideObject(*geoid, found);
  // A failed search leaves the previous geoid or separation in place.
  if (Succeeded(result)) tSiteRecord::SetGeoid(RecordAs<tGeoidConversionRecord>(found));
  return result;
}

// Sites on a datum.

tLatLongSiteRecord::tLatLongSiteRecord(const tSiteRecordData& data)
    : tSiteKind(data), m_Datum{tRecordReference::kNone, data.m_Datum}, m_LlhAdjustment(data.m_LlhAdjustment) {}

tLatLongSiteRecord::tLatLongSiteRecord(tInputStream& stream) : tSiteKind(stream) {
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  m_Datum.m_Index = stream.ReadInt32();
  // The tests run from left to right and consume the stream: first the flag, then, only if an
  // adjustment follows, its own version byte.
  if (stream.ReadInt32() == 0 || stream.Failed() || !ReadPartVersion(stream)) return;
  tLlhAdjustment adjustment;
  adjustment.m_Translation.Read(stream);
  adjustment.m_Rotation.Read(stream);
  adjustment.m_Scale = stream.ReadDouble();
  // The values are gathered in a local object, so an adjustment that was only partly read is never
  // kept.
  if (!stream.Failed()) m_LlhAdjustment = adjustment;
}

void tLatLongSiteRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  stream.WriteInt32(m_Datum.m_Index);
  stream.WriteInt32(m_LlhAdjustment ? 1 : 0);
  // Without an adjustment the part ends at the flag, just where the reading constructor stops.
  if (!m_LlhAdjustment) return;
  stream.WriteByte(kPartVersion);
  m_LlhAdjustment->m_Translation.Write(stream);
  m_LlhAdjustment->m_Rotation.Write(stream);
  stream.WriteDouble(m_LlhAdjustment->m_Scale);
}

// The cast relies on the type test in IsEqual. Two sites without an adjustment are equal in that
// respect; one with and one without are not.
bool tLatLongSiteRecord::IsKindPartEqual(const tSiteRecord& other, bool) const {
  const auto& site = static_cast<const tLatLongSiteRecord&>(other);
  return IsSameRecord(GetDatum(), site.GetDatum()) && m_LlhAdjustment == site.m_LlhAdjustment;
}

// Gives pointers to the record's own members, so callers can change the references in place, but
// only while the record lives.
std::vector<tRecordReference*> tLatLongSiteRecord::References() {
  std::vector<tRecordReference*> references{&m_Datum};
  for (tRecordReference* reference : tSiteRecord::References()) references.push_back(reference);
  return references;
}

// An unchecked cast: m_Datum must point at a datum conversion record or be null, which is what
// HasReferencesOfTheirKinds tests.
tDatumConversionRecord* tLatLongSiteRecord::GetOwnDatum() const {
  return static_cast<tDatumConversionRecord*>(m_Datum.m_Record);
}

bool tLatLongSiteRecord::HasReferencesOfTheirKinds() const {
  return PointsAtKind<tDatumConversionRecord>(m_Datum) && tSiteRecord::HasReferencesOfTheirKinds();
}

// Lists the datum, then what the datum itself refers to, then the site's geoid. Nothing here
// removes duplicates, so a record reached in two ways appears twice.
void tLatLongSiteRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  if (GetOwnDatum()) {
    records.push_back(GetOwnDatum());
    GetOwnDatum()->CollectReferences(records);
  }
  tSiteRecord::CollectReferences(records);
}

// Sites with a projection of their own.

void tPlaneSiteRecord::WriteKindPart(tOutputStream& stream) const {
  // These eight numbers are the stream layout, and IsKindPartEqual compares the same eight. A new
  // value belongs in both, with a new part version.
  stream.WriteByte(kPartVersion);
  WriteNumbers(stream, {m_CentralLatitude, m_CentralLongitude, m_EllipsoidHeight, m_GeoidHeight, m_Rotation,
                        m_FalseNorthing, m_FalseEasting, m_Scale});
}

// Compares exactly, and the unnamed ignoreDefaults argument changes nothing: sites whose scales
// are 1 and 1.0000001 are different.
bool tPlaneSiteRecord::IsKindPartEqual(const tSiteRecord& other, bool) const {
  const auto& site = static_cast<const tPlaneSiteRecord&>(other);
  return m_CentralLatitude == site.m_CentralLatitude && m_CentralLongitude == site.m_CentralLongitude &&
         m_EllipsoidHeight == site.m_EllipsoidHeight && m_GeoidHeight == site.m_GeoidHeight &&
         m_Rotation == site.m_Rotation && m_FalseNorthing == site.m_FalseNorthing &&
         m_FalseEasting == site.m_FalseEasting && m_Scale == site.m_Scale;
}

void tTMSiteRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  // Five numbers, without the heights and the rotation that a plane site stores between longitude
  // and false northing.
  WriteNumbers(stream, {m_CentralLatitude, m_CentralLongitude, m_FalseNorthing, m_FalseEasting, m_Scale});
}

bool tTMSiteRecord::IsKindPartEqual(const tSiteRecord& other, bool) const {
  const auto& site = static_cast<const tTMSiteRecord&>(other);
  return m_CentralLatitude == site.m_CentralLatitude && m_CentralLongitude == site.m_CentralLongitude &&
         m_FalseNorthing == site.m_FalseNorthing && m_FalseEasting == site.m_FalseEasting && m_Scale == site.m_Scale;
}

// Direct calibration.

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord() {
  SetMinimumVersion(kDirectCalibrationVersion);
}

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(const tSiteRecordData& data,
                                                           const tSiteTransformationParameters& transformation)
    : tSiteKind(data), m_Transformation(transformation) {
  SetMinimumVersion(kDirectCalibrationVersion);
}

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(tInputStream& stream) : tSiteKind(stream) {
  // Set before the stream is tested, so that a record whose reading failed carries the minimum
  // version too.
  SetMinimumVersion(kDirectCalibrationVersion);
  if (!stream.Failed() && ReadPartVersion(stream)) m_Transformation = tSiteTransformationParameters(stream);
}

void tDirectSiteCalibrationRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  m_Transformation.Write(stream);
}

bool tDirectSiteCalibrationRecord::IsKindPartEqual(const tSiteRecord& other, bool) const {
  return m_Transformation.IsEqual(static_cast<const tDirectSiteCalibrationRecord&>(other).m_Transformation);
}

ResultCode tDirectSiteCalibrationRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  // Must come first, because it provides the object that the cast below examines.
  if (const ResultCode result = tSiteRecord::ExportToOutside(object); Failed(result)) return result;
  auto* site = dynamic_cast<components::DirectCalibratedSiteRecord*>(object.get());
  if (!site) return ResultCode::WrongRecordKind;
  if (const ResultCode result = ExportOwnGeoid(*site); Failed(result)) return result;
  const tSiteTransformationParameters& values = m_Transformation;
  site->SetTransformation(
      {.origin = {values.m_Origin.x, values.m_Origin.y, values.m_Origin.z},
       .helmert = {.translation = {values.m_TranslationX, values.m_TranslationY, values.m_TranslationZ},
                   .rotation = {values.m_RotationX, values.m_RotationY, values.m_RotationZ},
                   .scale = values.m_Scale}});
  return ResultCode::Ok;
}

// Works in steps without undoing them: if the geoid cannot be imported, the display settings, area
// and points have already been replaced while the transformation is still the old one.
ResultCode tDirectSiteCalibrationRecord::ImportFromOutside(const components::Record& object,
                                                           const tGeolibDatabase& database) {
  if (const ResultCode result = tSiteRecord::ImportFromOutside(object, database); Failed(result)) return result;
  const auto* site = OutsideAs<components::DirectCalibratedSiteRecord>(object);
  if (!site) return ResultCode::WrongRecordKind;
  if (const ResultCode result = ImportOwnGeoid(*site, database); Failed(result)) return result;
  const geodesy::SiteTransformation& values = site->GetTransformation();
  m_Transformation.SetOrigin(values.origin.x, values.origin.y, values.origin.z);
  m_Transformation.m_TranslationX = values.helmert.translation.x;
  m_Transformation.m_TranslationY = values.helmert.translation.y;
  m_Transformation.m_TranslationZ = values.helmert.translation.z;
  m_Transformation.m_RotationX = values.helmert.rotation.x;
  m_Transformation.m_RotationY = values.helmert.rotation.y;
  m_Transformation.m_RotationZ = values.helmert.rotation.z;
  m_Transformation.m_Scale = values.helmert.scale;
  return ResultCode::Ok;
}

// Range checks.

tRangeResult CheckSiteArea(double south, double north, double west, double east) {
  return CheckArea(south, north, west, east);
}

// The third argument of CheckWithin is the position of the value in the parameter list. The checks
// share one result and all run, even if x is already outside.
tRangeResult CheckCalibrationOrigin(double x, double y, double z) {
  tRangeResult result;
  CheckWithin(result, x, 0, -kLargestOrigin, kLargestOrigin);
  CheckWithin(result, y, 1, -kLargestOrigin, kLargestOrigin);
  CheckWithin(result, z, 2, -kLargestOrigin, kLargestOrigin);
  return result;
}

tRangeResult CheckSiteTransformation(double translationX, double translationY, double translationZ, double rotationX,
                                     double rotationY, double rotationZ, double scale) {
  tRangeResult result;
  CheckWithin(result, translationX, 0, -kLargestHorizontalTranslation, kLargestHorizontalTranslation);
  CheckWithin(result, translationY, 1, -kLargestHorizontalTranslation, kLargestHorizontalTranslation);
  // The height shift has a much tighter limit: 1500 is within range for translationX but not for
  // translationZ.
  CheckWithin(result, translationZ, 2, -kLargestVerticalTranslation, kLargestVerticalTranslation);
  CheckWithin(result, rotationX, 3, -kLargestRotation, kLargestRotation);
  CheckWithin(result, rotationY, 4, -kLargestRotation, kLargestRotation);
  CheckWithin(result, rotationZ, 5, -kLargestRotation, kLargestRotation);
  // The scale is a factor around 1, not a deviation from it: 1.00002 passes, while 0.00002 is
  // below 0.75 and does not.
  CheckWithin(result, scale, 6, kSmallestScale, kLargestScale);
  return result;
}

// Unpacks the adjustment in the order translation, rotation, scale, the same order of seven values
// as in CheckSiteTransformation, but the limits are those of CheckSevenParameters.
tRangeResult CheckLlhAdjustment(const tLlhAdjustment& adjustment) {
  const tVector3& shift = adjustment.m_Translation;
  const tVector3& rotation = adjustment.m_Rotation;
  return CheckSevenParameters(shift.x, shift.y, shift.z, rotation.x, rotation.y, rotation.z, adjustment.m_Scale);
}

}  // namespace cscore
