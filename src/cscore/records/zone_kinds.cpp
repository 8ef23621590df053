/*
 * Stores, compares and exchanges the parameters of the concrete zone kinds and checks their
 * ranges. A record built from a stream lets its base class read the shared data, then reads its
 * own part behind a version byte; WriteKindPart writes the same layout, so the two must change
 * together. ImportParameters and ExportParameters move the fields by name from and to the outside
 * component and stop at the first failure. Some kinds also set a minimum version, which Mercator
 * and Krovak derive from their values. The range checks are free functions that report a failure
 * by the index of the parameter.
 */
#include "cscore/records/zone_kinds.h"

#include <numbers>

#include "components/database/zone_parameters.h"

namespace cscore {
namespace {

// Version byte for the parts that have a single layout; their readers take another value as a
// stream error.
constexpr std::uint8_t kPartVersion = 0;
/// The Mercator and Krovak parts carry their central latitude and Ferro constant from this version on.
constexpr std::uint8_t kFullPartVersion = 1;

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kTwoPi = 2 * std::numbers::pi;

/// 17°40', the longitude of Ferro west of Greenwich.
constexpr double kDefaultFerroConstant = 0.3083415011856649;
constexpr double kOldMercatorVersion = 1.1;
/// The version that first holds a Mercator zone off the equator, or a Krovak zone with another Ferro constant.
constexpr double kGeneralVersion = 1.4;
constexpr double kKrovakVersion = 1.1;
constexpr double kAlbersVersion = 1.1;
constexpr double kUnitedKingdomVersion = 1.1;
constexpr double kNationalVersion = 1.2;
// Set for a grid projection whose part carries the flag for the combined grid, whichever files the
// flag then selects.
constexpr double kGridProjectionVersion = 10.3;
/// A grid projection that was written without the combined grid.
constexpr double kOldGridProjectionVersion = 10.1;

/// The transverse Mercator system that a Danish part writes in front of its choice, which readers skip.
constexpr double kDanishLongitude = 0.1570796326795;
// 15° in radians, written instead of the 9° of the constant above when the choice is Bornholm.
constexpr double kBornholmLongitude = 0.2617993877991;
constexpr double kDanishFalseEasting = 500000.0;
constexpr double kDanishScaleFactor = 0.9996;

namespace name {
// These texts are the keys under which parameters are looked up in the outside zone, so changing
// one breaks both the import and the export of that parameter.
constexpr char kCentralLatitude[] = "Central Latitude";
constexpr char kCentralLongitude[] = "Central Longitude";
constexpr char kFalseNorthing[] = "False Northing";
constexpr char kFalseEasting[] = "False Easting";
constexpr char kScaleFactor[] = "Scale Factor";
constexpr char kNorthernParallel[] = "Northern Parallel";
constexpr char kSouthernParallel[] = "Southern Parallel";
constexpr char kFerroConstant[] = "Ferro Constant";
constexpr char kHeightAboveEllipsoid[] = "Height Above Ellipsoid";
constexpr char kHeightAboveGeoid[] = "Height Above Geoid";
constexpr char kRotationAboutOrigin[] = "Rotation About Origin";
constexpr char kAzimuth[] = "Azimuth";
// An enumeration in the outside zone: index 0 stands for an azimuth at the centre, and the import
// takes any other index as the opposite.
constexpr char kAzimuthType[] = "Azimuth Type";
constexpr char kPointOneLatitude[] = "Point One Latitude";
constexpr char kPointOneLongitude[] = "Point One Longitude";
constexpr char kPointTwoLatitude[] = "Point Two Latitude";
constexpr char kPointTwoLongitude[] = "Point Two Longitude";
constexpr char kLatitudeGridFile[] = "Latitude Grid File Name";
constexpr char kLongitudeGridFile[] = "Longitude Grid File Name";
constexpr char kCombinedGridFile[] = "Combined Projection Grid File Name";
constexpr char kUsesCombinedGridFile[] = "Uses Combined Grid File";
constexpr char kNorthShiftGridFile[] = "North Shift Grid File Name";
constexpr char kEastShiftGridFile[] = "East Shift Grid File Name";
constexpr char kSystemType[] = "System Type";
}  // namespace name

/// The first index of a two-way choice stands for the flag being set.
constexpr std::int32_t IndexOfFlag(bool flag) {
  // A set flag gives 0 and a clear one gives 1. This is the reverse of the stream form, where 1
  // means set, so the two must not be mixed.
  return flag ? 0 : 1;
}

// Consumes one byte and turns an unexpected version into a stream error, so that a caller needs
// only the return value to decide whether the values behind it may be read.
bool ReadPartVersion(tInputStream& stream, std::uint8_t expected = kPartVersion) {
  if (stream.ReadByte() != expected) stream.SetError();
  return !stream.Failed();
}

/// A named double of the outside zone and the field that holds it.
struct Named {
  const char* name;
  double* field;
};
struct NamedValue {
  const char* name;
  double value;
};

// Fills the fields in list order and stops at the first failure. Fields ahead of the failing one
// already hold their new values then, so a failed import can leave the record partly changed.
ResultCode ImportNumbers(const components::ZoneParameters& parameters, std::initializer_list<Named> numbers) {
  for (const Named& number : numbers) {
    if (const ResultCode result = GetDoubleParameter(parameters, number.name, *number.field); Failed(result))
      return result;
  }
  return ResultCode::Ok;
}

// Sets the parameters in list order and gives back the first failure; those set before it are not
// taken back.
ResultCode ExportNumbers(components::ZoneParameters& parameters, std::initializer_list<NamedValue> numbers) {
  for (const NamedValue& number : numbers) {
    if (const ResultCode result = SetDoubleParameter(parameters, number.name, number.value); Failed(result))
      return result;
  }
  return ResultCode::Ok;
}

// Reads the doubles in the order of the list, which must be the order in which the matching writer
// lists them. It does not look at the stream state between values, so a caller that cares must ask
// the stream afterwards.
void ReadNumbers(tInputStream& stream, std::initializer_list<double*> fields) {
  for (double* field : fields) *field = stream.ReadDouble();
}

void WriteNumbers(tOutputStream& stream, std::initializer_list<double> values) {
  for (double value : values) stream.WriteDouble(value);
}

// The cast is not checked at run time, so the caller must already know that the other zone is of
// this kind; with another kind the comparison would read fields that are not there.
template <class Kind>
const Kind& As(const tZoneRecord& other) {
  return static_cast<const Kind&>(other);
}

}  // namespace

// Five parameters.

tFiveParameterZoneRecord::tFiveParameterZoneRecord(const tZoneIdentity& identity, double centralLatitude,
                                                   double centralLongitude, double falseNorthing, double falseEasting,
                                                   double scaleFactor)
    : tZoneRecord(identity),
      m_CentralLatitude(centralLatitude),
      m_CentralLongitude(centralLongitude),
      m_FalseNorthing(falseNorthing),
      m_FalseEasting(falseEasting),
      m_ScaleFactor(scaleFactor) {}

// Only Part::Read takes the version byte and the five values here. With Part::LeftToKind the
// stream stays right behind the base record, so that a derived kind such as Mercator can read a
// version of its own.
tFiveParameterZoneRecord::tFiveParameterZoneRecord(tInputStream& stream, Part part) : tZoneRecord(stream) {
  if (part == Part::Read && !stream.Failed() && ReadPartVersion(stream)) ReadFiveValues(stream);
}

void tFiveParameterZoneRecord::ReadFiveValues(tInputStream& stream) {
  ReadNumbers(stream, {&m_CentralLatitude, &m_CentralLongitude, &m_FalseNorthing, &m_FalseEasting, &m_ScaleFactor});
}

// Writes the values without a version byte, which the calling kind must write first.
void tFiveParameterZoneRecord::WriteFiveValues(tOutputStream& stream) const {
  WriteNumbers(stream, {m_CentralLatitude, m_CentralLongitude, m_FalseNorthing, m_FalseEasting, m_ScaleFactor});
}

void tFiveParameterZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  WriteFiveValues(stream);
}

// Compares the doubles exactly, with no tolerance, so values that differ only by rounding make two
// zones unequal.
bool tFiveParameterZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tFiveParameterZoneRecord>(other);
  return m_CentralLatitude == zone.m_CentralLatitude && m_CentralLongitude == zone.m_CentralLongitude &&
         m_FalseNorthing == zone.m_FalseNorthing && m_FalseEasting == zone.m_FalseEasting &&
         m_ScaleFactor == zone.m_ScaleFactor;
}

ResultCode tFiveParameterZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  return ReadFiveParameters(parameters, m_CentralLatitude, m_CentralLongitude, m_FalseNorthing, m_FalseEasting,
                            m_ScaleFactor);
}

ResultCode tFiveParameterZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return WriteFiveParameters(parameters, m_CentralLatitude, m_CentralLongitude, m_FalseNorthing, m_FalseEasting,
                             m_ScaleFactor);
}

// Mercator.

tMercatorZoneRecord::tMercatorZoneRecord() {
  SetMinimumVersion(kOldMercatorVersion);
}

tMercatorZoneRecord::tMercatorZoneRecord(const tZoneIdentity& identity, double centralLongitude, double falseNorthing,
                                         double falseEasting, double scaleFactor)
    : tZoneKind(identity, 0, centralLongitude, falseNorthing, falseEasting, scaleFactor) {
  // The latitude handed to the base is 0, so the version for zones on the equator fits without a
  // call of UpdateMinimumVersion.
  SetMinimumVersion(kOldMercatorVersion);
}

// Accepts two layouts: version 1 holds all five values with the latitude first, version 0 holds
// four and no latitude. The base is told to leave the part alone, since its own check accepts
// version 0 only and expects five values behind it.
tMercatorZoneRecord::tMercatorZoneRecord(tInputStream& stream) : tZoneKind(stream, Part::LeftToKind) {
  if (stream.Failed()) return;
  const std::uint8_t version = stream.ReadByte();
  // Versions 0 and 1 pass; a 2, for example, marks the stream as failed and the values stay
  // unread.
  if (version > kFullPartVersion) stream.SetError();
  if (stream.Failed()) return;
  if (version == kFullPartVersion) {
    ReadFiveValues(stream);
    UpdateMinimumVersion();
    return;
  }
  // The oldest form lies on the equator, and its minimum version is the base's.
  m_CentralLatitude = 0;
  // Four values, not five: reading one more would take the first bytes of whatever follows in the
  // stream.
  ReadNumbers(stream, {&m_CentralLongitude, &m_FalseNorthing, &m_FalseEasting, &m_ScaleFactor});
}

void tMercatorZoneRecord::WriteKindPart(tOutputStream& stream) const {
  // The newest layout is written even for a zone on the equator, so a latitude of 0 goes into the
  // stream explicitly.
  stream.WriteByte(kFullPartVersion);
  WriteFiveValues(stream);
}

ResultCode tMercatorZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  const ResultCode result = tFiveParameterZoneRecord::ImportParameters(parameters);
  // An import can move the zone on or off the equator, so the minimum version has to follow the
  // new latitude.
  if (Succeeded(result)) UpdateMinimumVersion();
  return result;
}

void tMercatorZoneRecord::UpdateMinimumVersion() {
  // A latitude of exactly 0 gives 1.1, and any other, such as 0.1, gives 1.4. The latitude must
  // have its final value before this call.
  SetMinimumVersion(m_CentralLatitude != 0 ? kGeneralVersion : kOldMercatorVersion);
}

// Krovak.

tKrovakZoneRecord::tKrovakZoneRecord() : m_FerroConstant(kDefaultFerroConstant) {
  SetMinimumVersion(kKrovakVersion);
}

tKrovakZoneRecord::tKrovakZoneRecord(const tZoneIdentity& identity)
    : tZoneKind(identity), m_FerroConstant(kDefaultFerroConstant) {
  SetMinimumVersion(kKrovakVersion);
}

// The constant gets its default before the part is read, because a version 0 part consists of the
// version byte alone and leaves the default standing.
tKrovakZoneRecord::tKrovakZoneRecord(tInputStream& stream) : tZoneKind(stream), m_FerroConstant(kDefaultFerroConstant) {
  if (stream.Failed()) return;
  const std::uint8_t version = stream.ReadByte();
  if (version > kFullPartVersion) stream.SetError();
  // Stops for a failure and for version 0 alike; only version 1 has a double behind the byte.
  if (stream.Failed() || version != kFullPartVersion) return;
  m_FerroConstant = stream.ReadDouble();
  UpdateMinimumVersion();
}

void tKrovakZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kFullPartVersion);
  stream.WriteDouble(m_FerroConstant);
}

bool tKrovakZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  return m_FerroConstant == As<tKrovakZoneRecord>(other).m_FerroConstant;
}

ResultCode tKrovakZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  const ResultCode result = GetDoubleParameter(parameters, name::kFerroConstant, m_FerroConstant);
  if (Succeeded(result)) UpdateMinimumVersion();
  return result;
}

ResultCode tKrovakZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return SetDoubleParameter(parameters, name::kFerroConstant, m_FerroConstant);
}

void tKrovakZoneRecord::UpdateMinimumVersion() {
  // The comparison is exact: the default constant gives 1.1, while one rounded to 0.30834 counts
  // as another constant and gives 1.4.
  SetMinimumVersion(m_FerroConstant == kDefaultFerroConstant ? kKrovakVersion : kGeneralVersion);
}

// Albers.

tAlbersZoneRecord::tAlbersZoneRecord() {
  SetMinimumVersion(kAlbersVersion);
}

tAlbersZoneRecord::tAlbersZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                     double northernParallel, double southernParallel, double falseNorthing,
                                     double falseEasting)
    : tZoneKind(identity),
      m_CentralLatitude(centralLatitude),
      m_CentralLongitude(centralLongitude),
      m_NorthernParallel(northernParallel),
      m_SouthernParallel(southernParallel),
      m_FalseNorthing(falseNorthing),
      m_FalseEasting(falseEasting) {
  SetMinimumVersion(kAlbersVersion);
}

tAlbersZoneRecord::tAlbersZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  // Set ahead of the checks, so the record has this minimum version even when the stream fails or
  // the part cannot be read.
  SetMinimumVersion(kAlbersVersion);
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  // The parallels stand in front of the false northing and easting here, unlike in the lists of
  // names below; this order must match WriteKindPart.
  ReadNumbers(stream, {&m_CentralLatitude, &m_CentralLongitude, &m_NorthernParallel, &m_SouthernParallel,
                       &m_FalseNorthing, &m_FalseEasting});
}

void tAlbersZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  // Six doubles follow the version byte with no length or count, so an added value needs a new
  // version for the reader to notice it.
  WriteNumbers(stream, {m_CentralLatitude, m_CentralLongitude, m_NorthernParallel, m_SouthernParallel, m_FalseNorthing,
                        m_FalseEasting});
}

bool tAlbersZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tAlbersZoneRecord>(other);
  return m_CentralLatitude == zone.m_CentralLatitude && m_CentralLongitude == zone.m_CentralLongitude &&
         m_NorthernParallel == zone.m_NorthernParallel && m_SouthernParallel == zone.m_SouthernParallel &&
         m_FalseNorthing == zone.m_FalseNorthing && m_FalseEasting == zone.m_FalseEasting;
}

// The parameters are found by name, so this order need not follow the stream; it only decides
// which failure is reported first.
ResultCode tAlbersZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  return ImportNumbers(parameters, {{name::kCentralLatitude, &m_CentralLatitude},
                                    {name::kCentralLongitude, &m_CentralLongitude},
                                    {name::kFalseNorthing, &m_FalseNorthing},
                                    {name::kFalseEasting, &m_FalseEasting},
                                    {name::kNorthernParallel, &m_NorthernParallel},
                                    {name::kSouthernParallel, &m_SouthernParallel}});
}

ResultCode tAlbersZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return ExportNumbers(parameters, {{name::kCentralLatitude, m_CentralLatitude},
                                    {name::kCentralLongitude, m_CentralLongitude},
                                    {name::kFalseNorthing, m_FalseNorthing},
                                    {name::kFalseEasting, m_FalseEasting},
                                    {name::kNorthernParallel, m_NorthernParallel},
                                    {name::kSouthernParallel, m_SouthernParallel}});
}

// Lambert with one parallel.

tLambertOneParallelZoneRecord::tLambertOneParallelZoneRecord(const tZoneIdentity& identity, double centralLatitude,
                                                             double centralLongitude, double falseNorthing,
                                                             double falseEasting, double scaleFactor)
    : tZoneKind(identity, centralLatitude, centralLongitude, falseNorthing, falseEasting), m_ScaleFactor(scaleFactor) {}

// The part common to the Lambert kinds has to be consumed by the base constructor before this; a
// version byte of this kind's own and the scale factor follow.
tLambertOneParallelZoneRecord::tLambertOneParallelZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  if (!stream.Failed() && ReadPartVersion(stream)) m_ScaleFactor = stream.ReadDouble();
}

void tLambertOneParallelZoneRecord::WriteKindPart(tOutputStream& stream) const {
  // The Lambert part goes first, since this override has to write the common values itself and the
  // reader expects them ahead of the scale factor.
  WriteLambertPart(stream);
  stream.WriteByte(kPartVersion);
  stream.WriteDouble(m_ScaleFactor);
}

bool tLambertOneParallelZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tLambertOneParallelZoneRecord>(other);
  return IsLambertPartEqual(zone) && m_ScaleFactor == zone.m_ScaleFactor;
}

ResultCode tLambertOneParallelZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  const ResultCode result = tLambertConformalConicZoneRecord::ImportParameters(parameters);
  // The scale factor is asked for only once the common Lambert parameters have arrived; a failure
  // there is passed on unchanged.
  return Failed(result) ? result : GetDoubleParameter(parameters, name::kScaleFactor, m_ScaleFactor);
}

ResultCode tLambertOneParallelZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  const ResultCode result = tLambertConformalConicZoneRecord::ExportParameters(parameters);
  return Failed(result) ? result : SetDoubleParameter(parameters, name::kScaleFactor, m_ScaleFactor);
}

// Lambert with two parallels.

tLambertTwoParallelZoneRecord::tLambertTwoParallelZoneRecord(const tZoneIdentity& identity, double centralLatitude,
                                                             double centralLongitude, double northernParallel,
                                                             double southernParallel, double falseNorthing,
                                                             double falseEasting)
    : tZoneKind(identity, centralLatitude, centralLongitude, falseNorthing, falseEasting),
      m_NorthernParallel(northernParallel),
      m_SouthernParallel(southernParallel) {}

tLambertTwoParallelZoneRecord::tLambertTwoParallelZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  // Two doubles follow this kind's own version byte, the northern parallel first; changing the
  // order on one side only would exchange the parallels.
  if (!stream.Failed() && ReadPartVersion(stream)) ReadNumbers(stream, {&m_NorthernParallel, &m_SouthernParallel});
}

void tLambertTwoParallelZoneRecord::WriteKindPart(tOutputStream& stream) const {
  WriteLambertPart(stream);
  stream.WriteByte(kPartVersion);
  WriteNumbers(stream, {m_NorthernParallel, m_SouthernParallel});
}

bool tLambertTwoParallelZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tLambertTwoParallelZoneRecord>(other);
  return IsLambertPartEqual(zone) && m_NorthernParallel == zone.m_NorthernParallel &&
         m_SouthernParallel == zone.m_SouthernParallel;
}

ResultCode tLambertTwoParallelZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  const ResultCode result = tLambertConformalConicZoneRecord::ImportParameters(parameters);
  if (Failed(result)) return result;
  return ImportNumbers(
      parameters, {{name::kNorthernParallel, &m_NorthernParallel}, {name::kSouthernParallel, &m_SouthernParallel}});
}

ResultCode tLambertTwoParallelZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  const ResultCode result = tLambertConformalConicZoneRecord::ExportParameters(parameters);
  if (Failed(result)) return result;
  return ExportNumbers(parameters,
                       {{name::kNorthernParallel, m_NorthernParallel}, {name::kSouthernParallel, m_SouthernParallel}});
}

// Plane.

tPlaneZoneRecord::tPlaneZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                   double heightAboveEllipsoid, double heightAboveGeoid, double rotationAboutOrigin,
                                   double falseNorthing, double falseEasting, double scaleFactor)
    : tZoneKind(identity),
      m_CentralLatitude(centralLatitude),
      m_CentralLongitude(centralLongitude),
      m_HeightAboveEllipsoid(heightAboveEllipsoid),
      m_HeightAboveGeoid(heightAboveGeoid),
      m_RotationAboutOrigin(rotationAboutOrigin),
      m_FalseNorthing(falseNorthing),
      m_FalseEasting(falseEasting),
      m_ScaleFactor(scaleFactor) {}

// Reads eight values behind one version byte. If the stream has failed or the version is unknown,
// the fields are left as they were initialised.
tPlaneZoneRecord::tPlaneZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  ReadNumbers(stream, {&m_CentralLatitude, &m_CentralLongitude, &m_HeightAboveEllipsoid, &m_HeightAboveGeoid,
                       &m_RotationAboutOrigin, &m_FalseNorthing, &m_FalseEasting, &m_ScaleFactor});
}

void tPlaneZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  // The heights and the rotation stand between the origin and the false northing, the same order
  // as in the constructor and in CheckPlaneParameters.
  WriteNumbers(stream, {m_CentralLatitude, m_CentralLongitude, m_HeightAboveEllipsoid, m_HeightAboveGeoid,
                        m_RotationAboutOrigin, m_FalseNorthing, m_FalseEasting, m_ScaleFactor});
}

bool tPlaneZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tPlaneZoneRecord>(other);
  return m_CentralLatitude == zone.m_CentralLatitude && m_CentralLongitude == zone.m_CentralLongitude &&
         m_HeightAboveEllipsoid == zone.m_HeightAboveEllipsoid && m_HeightAboveGeoid == zone.m_HeightAboveGeoid &&
         m_RotationAboutOrigin == zone.m_RotationAboutOrigin && m_FalseNorthing == zone.m_FalseNorthing &&
         m_FalseEasting == zone.m_FalseEasting && m_ScaleFactor == zone.m_ScaleFactor;
}

ResultCode tPlaneZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  return ImportNumbers(parameters, {{name::kCentralLatitude, &m_CentralLatitude},
                                    {name::kCentralLongitude, &m_CentralLongitude},
                                    {name::kFalseNorthing, &m_FalseNorthing},
                                    {name::kFalseEasting, &m_FalseEasting},
                                    {name::kScaleFactor, &m_ScaleFactor},
                                    {name::kHeightAboveEllipsoid, &m_HeightAboveEllipsoid},
                                    {name::kHeightAboveGeoid, &m_HeightAboveGeoid},
                                    {name::kRotationAboutOrigin, &m_RotationAboutOrigin}});
}

ResultCode tPlaneZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  return ExportNumbers(parameters, {{name::kCentralLatitude, m_CentralLatitude},
                                    {name::kCentralLongitude, m_CentralLongitude},
                                    {name::kFalseNorthing, m_FalseNorthing},
                                    {name::kFalseEasting, m_FalseEasting},
                                    {name::kScaleFactor, m_ScaleFactor},
                                    {name::kHeightAboveEllipsoid, m_HeightAboveEllipsoid},
                                    {name::kHeightAboveGeoid, m_HeightAboveGeoid},
                                    {name::kRotationAboutOrigin, m_RotationAboutOrigin}});
}

// Oblique Mercator by azimuth.

tObliqueMercatorAngleZoneRecord::tObliqueMercatorAngleZoneRecord(const tZoneIdentity& identity, double centralLatitude,
                                                                 double centralLongitude, bool azimuthAtCentre,
                                                                 double azimuth, double falseNorthing,
                                                                 double falseEasting, double scaleFactor,
                                                                 bool rectified, bool originAtEquator)
    : tZoneKind(identity, centralLatitude, falseNorthing, falseEasting, scaleFactor, rectified, originAtEquator),
      m_CentralLongitude(centralLongitude),
      m_AzimuthAtCentre(azimuthAtCentre),
      m_Azimuth(azimuth) {}

// The base constructor must have consumed the oblique Mercator part, which WriteKindPart puts
// first; the longitude, the azimuth type and the azimuth follow behind this kind's own version
// byte.
tObliqueMercatorAngleZoneRecord::tObliqueMercatorAngleZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  m_CentralLongitude = stream.ReadDouble();
  // Any non-zero integer counts as set, though the writer stores only 1 or 0.
  m_AzimuthAtCentre = stream.ReadInt32() != 0;
  m_Azimuth = stream.ReadDouble();
}

void tObliqueMercatorAngleZoneRecord::WriteKindPart(tOutputStream& stream) const {
  WriteObliqueMercatorPart(stream);
  stream.WriteByte(kPartVersion);
  stream.WriteDouble(m_CentralLongitude);
  // Stored as 1 for an azimuth at the centre, while the export sends index 0 for the same state.
  stream.WriteInt32(m_AzimuthAtCentre ? 1 : 0);
  stream.WriteDouble(m_Azimuth);
}

bool tObliqueMercatorAngleZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tObliqueMercatorAngleZoneRecord>(other);
  return IsObliqueMercatorPartEqual(zone) && m_CentralLongitude == zone.m_CentralLongitude &&
         m_Azimuth == zone.m_Azimuth;
}

ResultCode tObliqueMercatorAngleZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  // One result runs through the whole import, and each later step runs only while it is still a
  // success, so the first failure is what the caller gets.
  ResultCode result = tObliqueMercatorZoneRecord::ImportParameters(parameters);
  if (Succeeded(result))
    result = ImportNumbers(parameters, {{name::kCentralLongitude, &m_CentralLongitude}, {name::kAzimuth, &m_Azimuth}});
  std::int32_t azimuthType = 0;
  if (Succeeded(result)) result = GetEnumParameter(parameters, name::kAzimuthType, azimuthType);
  // Index 0 sets the flag and every other index clears it; on a failure the flag keeps its value.
  if (Succeeded(result)) m_AzimuthAtCentre = azimuthType == IndexOfFlag(true);
  return result;
}

ResultCode tObliqueMercatorAngleZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  ResultCode result = tObliqueMercatorZoneRecord::ExportParameters(parameters);
  if (Succeeded(result))
    result = ExportNumbers(parameters, {{name::kCentralLongitude, m_CentralLongitude}, {name::kAzimuth, m_Azimuth}});
  return Failed(result) ? result : SetEnumParameter(parameters, name::kAzimuthType, IndexOfFlag(m_AzimuthAtCentre));
}

// Oblique Mercator by two points.

tObliqueMercatorTwoPointsZoneRecord::tObliqueMercatorTwoPointsZoneRecord(
    const tZoneIdentity& identity, double centralLatitude, double pointOneLatitude, double pointOneLongitude,
    double pointTwoLatitude, double pointTwoLongitude, double falseNorthing, double falseEasting, double scaleFactor,
    bool rectified, bool originAtEquator)
    : tZoneKind(identity, centralLatitude, falseNorthing, falseEasting, scaleFactor, rectified, originAtEquator),
      m_PointOneLatitude(pointOneLatitude),
      m_PointOneLongitude(pointOneLongitude),
      m_PointTwoLatitude(pointTwoLatitude),
      m_PointTwoLongitude(pointTwoLongitude) {}

tObliqueMercatorTwoPointsZoneRecord::tObliqueMercatorTwoPointsZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  ReadNumbers(stream, {&m_PointOneLatitude, &m_PointOneLongitude, &m_PointTwoLatitude, &m_PointTwoLongitude});
}

void tObliqueMercatorTwoPointsZoneRecord::WriteKindPart(tOutputStream& stream) const {
  WriteObliqueMercatorPart(stream);
  stream.WriteByte(kPartVersion);
  WriteNumbers(stream, {m_PointOneLatitude, m_PointOneLongitude, m_PointTwoLatitude, m_PointTwoLongitude});
}

// The points are compared in their places, so the same line given with its two points swapped is
// not equal.
bool tObliqueMercatorTwoPointsZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tObliqueMercatorTwoPointsZoneRecord>(other);
  return IsObliqueMercatorPartEqual(zone) && m_PointOneLatitude == zone.m_PointOneLatitude &&
         m_PointOneLongitude == zone.m_PointOneLongitude && m_PointTwoLatitude == zone.m_PointTwoLatitude &&
         m_PointTwoLongitude == zone.m_PointTwoLongitude;
}

ResultCode tObliqueMercatorTwoPointsZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  // The shared oblique Mercator values come first, and a failure there leaves the four point
  // fields untouched.
  const ResultCode result = tObliqueMercatorZoneRecord::ImportParameters(parameters);
  if (Failed(result)) return result;
  return ImportNumbers(parameters, {{name::kPointOneLatitude, &m_PointOneLatitude},
                                    {name::kPointOneLongitude, &m_PointOneLongitude},
                                    {name::kPointTwoLatitude, &m_PointTwoLatitude},
                                    {name::kPointTwoLongitude, &m_PointTwoLongitude}});
}

ResultCode tObliqueMercatorTwoPointsZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  const ResultCode result = tObliqueMercatorZoneRecord::ExportParameters(parameters);
  if (Failed(result)) return result;
  return ExportNumbers(parameters, {{name::kPointOneLatitude, m_PointOneLatitude},
                                    {name::kPointOneLongitude, m_PointOneLongitude},
                                    {name::kPointTwoLatitude, m_PointTwoLatitude},
                                    {name::kPointTwoLongitude, m_PointTwoLongitude}});
}

// Projection by grid files.

tGridProjectionZoneRecord::tGridProjectionZoneRecord() {
  SetMinimumVersion(kGridProjectionVersion);
}

// Reads either layout: version 0 holds the two separate file names, and version 1 puts a flag in
// front that selects between the combined name and the separate ones.
tGridProjectionZoneRecord::tGridProjectionZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  // Cleared first, because version 0 has no flag and the branch below then has to take the
  // separate files.
  m_UsesCombinedGridFile = false;
  if (stream.Failed()) return;
  const std::uint8_t version = stream.ReadByte();
  if (version > kFullPartVersion) stream.SetError();
  if (stream.Failed()) return;
  // Follows from the layout that was read: version byte 1 gives 10.3 and byte 0 gives 10.1.
  SetMinimumVersion(version == kFullPartVersion ? kGridProjectionVersion : kOldGridProjectionVersion);
  // Only exactly 1 selects the combined file; any other integer leads to the separate names.
  if (version == kFullPartVersion) m_UsesCombinedGridFile = stream.ReadInt32() == 1;
  if (m_UsesCombinedGridFile) {
    m_CombinedGridFile = stream.ReadWideString();
  } else {
    m_LatitudeGridFile = stream.ReadWideString();
    m_LongitudeGridFile = stream.ReadWideString();
  }
}

void tGridProjectionZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kFullPartVersion);
  // The flag must precede the names, since the reader needs it to know whether one or two strings
  // follow.
  stream.WriteInt32(m_UsesCombinedGridFile ? 1 : 0);
  if (m_UsesCombinedGridFile) {
    stream.WriteWideString(m_CombinedGridFile);
  } else {
    stream.WriteWideString(m_LatitudeGridFile);
    stream.WriteWideString(m_LongitudeGridFile);
  }
}

bool tGridProjectionZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tGridProjectionZoneRecord>(other);
  // All three names count, including those that the flag puts out of use.
  return m_LatitudeGridFile == zone.m_LatitudeGridFile && m_LongitudeGridFile == zone.m_LongitudeGridFile &&
         m_CombinedGridFile == zone.m_CombinedGridFile && m_UsesCombinedGridFile == zone.m_UsesCombinedGridFile;
}

ResultCode tGridProjectionZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  std::int32_t index = 0;
  // The outside zone is asked for all three names whatever its flag says, whereas the stream holds
  // only the names in use.
  ResultCode result = GetTextParameter(parameters, name::kLatitudeGridFile, m_LatitudeGridFile);
  if (Succeeded(result)) result = GetTextParameter(parameters, name::kLongitudeGridFile, m_LongitudeGridFile);
  if (Succeeded(result)) result = GetTextParameter(parameters, name::kCombinedGridFile, m_CombinedGridFile);
  if (Succeeded(result)) result = GetEnumParameter(parameters, name::kUsesCombinedGridFile, index);
  if (Succeeded(result)) m_UsesCombinedGridFile = index == IndexOfFlag(true);
  return result;
}

ResultCode tGridProjectionZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  ResultCode result = SetTextParameter(parameters, name::kLatitudeGridFile, m_LatitudeGridFile);
  if (Succeeded(result)) result = SetTextParameter(parameters, name::kLongitudeGridFile, m_LongitudeGridFile);
  if (Succeeded(result)) result = SetTextParameter(parameters, name::kCombinedGridFile, m_CombinedGridFile);
  if (Succeeded(result))
    result = SetEnumParameter(parameters, name::kUsesCombinedGridFile, IndexOfFlag(m_UsesCombinedGridFile));
  return result;
}

// United Kingdom National Grid.

tUKNationalGridZoneRecord::tUKNationalGridZoneRecord() {
  SetMinimumVersion(kUnitedKingdomVersion);
}

tUKNationalGridZoneRecord::tUKNationalGridZoneRecord(const tZoneIdentity& identity, const QString& northShiftGridFile,
                                                     const QString& eastShiftGridFile)
    : tZoneKind(identity), m_NorthShiftGridFile(northShiftGridFile), m_EastShiftGridFile(eastShiftGridFile) {
  SetMinimumVersion(kUnitedKingdomVersion);
}

tUKNationalGridZoneRecord::tUKNationalGridZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  // Fixed for the kind and set before the checks, so a failed read still leaves the record with
  // this version.
  SetMinimumVersion(kUnitedKingdomVersion);
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  // North shift before east shift, as in the writer; both are plain strings, so a swap would not
  // show up as a read error.
  m_NorthShiftGridFile = stream.ReadWideString();
  m_EastShiftGridFile = stream.ReadWideString();
}

void tUKNationalGridZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  stream.WriteWideString(m_NorthShiftGridFile);
  stream.WriteWideString(m_EastShiftGridFile);
}

bool tUKNationalGridZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  const auto& zone = As<tUKNationalGridZoneRecord>(other);
  return m_NorthShiftGridFile == zone.m_NorthShiftGridFile && m_EastShiftGridFile == zone.m_EastShiftGridFile;
}

ResultCode tUKNationalGridZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  const ResultCode result = GetTextParameter(parameters, name::kNorthShiftGridFile, m_NorthShiftGridFile);
  return Failed(result) ? result : GetTextParameter(parameters, name::kEastShiftGridFile, m_EastShiftGridFile);
}

ResultCode tUKNationalGridZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  const ResultCode result = SetTextParameter(parameters, name::kNorthShiftGridFile, m_NorthShiftGridFile);
  return Failed(result) ? result : SetTextParameter(parameters, name::kEastShiftGridFile, m_EastShiftGridFile);
}

// Denmark.

tDenmarkZoneRecord::tDenmarkZoneRecord() {
  SetMinimumVersion(kNationalVersion);
}

tDenmarkZoneRecord::tDenmarkZoneRecord(const tZoneIdentity& identity, std::uint8_t systemType)
    : tZoneKind(identity), m_SystemType(systemType) {
  SetMinimumVersion(kNationalVersion);
}

tDenmarkZoneRecord::tDenmarkZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  SetMinimumVersion(kNationalVersion);
  if (stream.Failed() || !ReadPartVersion(stream)) return;
  // The transverse Mercator values in front of the choice follow from it.
  constexpr int kSkippedValues = 5;
  // The values are read only to move the stream on to the choice; their number must equal the five
  // that WriteKindPart writes in front of it.
  for (int value = 0; value < kSkippedValues; ++value) stream.ReadDouble();
  m_SystemType = stream.ReadByte();
}

void tDenmarkZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
  // Latitude, longitude, false northing, false easting and scale factor, in the order of the
  // five-parameter kinds. Only the longitude depends on the choice: Bornholm gets 15°, every other
  // type 9°.
  WriteNumbers(stream, {0.0, m_SystemType == kBornholm ? kBornholmLongitude : kDanishLongitude, 0.0,
                        kDanishFalseEasting, kDanishScaleFactor});
  // The only value of this part that the reader keeps, so it alone carries the choice through the
  // stream.
  stream.WriteByte(m_SystemType);
}

bool tDenmarkZoneRecord::IsKindPartEqual(const tZoneRecord& other) const {
  return m_SystemType == As<tDenmarkZoneRecord>(other).m_SystemType;
}

ResultCode tDenmarkZoneRecord::ImportParameters(const components::ZoneParameters& parameters) {
  std::int32_t index = 0;
  const ResultCode result = GetEnumParameter(parameters, name::kSystemType, index);
  // The outside index counts from 0 and the stored type from 1, so index 0 becomes type 1.
  if (Succeeded(result)) m_SystemType = static_cast<std::uint8_t>(index + 1);
  return result;
}

ResultCode tDenmarkZoneRecord::ExportParameters(components::ZoneParameters& parameters) const {
  // Undoes the shift of the import: type 1 goes out as index 0, type 2 as index 1.
  return SetEnumParameter(parameters, name::kSystemType, m_SystemType - 1);
}

// The fixed kinds.

tFixedZoneRecord::tFixedZoneRecord(tInputStream& stream) : tZoneRecord(stream) {
  // The result can be ignored, because no values follow. The byte still has to be consumed to
  // leave the stream behind the record, and a wrong version has already marked the stream as
  // failed.
  if (!stream.Failed()) ReadPartVersion(stream);
}

void tFixedZoneRecord::WriteKindPart(tOutputStream& stream) const {
  stream.WriteByte(kPartVersion);
}

tHungarianZoneRecord::tHungarianZoneRecord() {
  SetMinimumVersion(kNationalVersion);
}

tHungarianZoneRecord::tHungarianZoneRecord(const tZoneIdentity& identity) : tZoneKind(identity) {
  SetMinimumVersion(kNationalVersion);
}

tHungarianZoneRecord::tHungarianZoneRecord(tInputStream& stream) : tZoneKind(stream) {
  SetMinimumVersion(kNationalVersion);
}

// Range checks.

tRangeResult CheckPolarStereographicParameters(double centralLongitude, double falseNorthing, double falseEasting,
                                               double scaleFactor) {
  // This kind has no latitude parameter, so 0 fills its place. The failure index is not shifted
  // and still counts that place: the longitude is 1 and the scale factor 4.
  return CheckFiveParameters(0, centralLongitude, falseNorthing, falseEasting, scaleFactor);
}

tRangeResult CheckDoubleStereographicParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                                double falseEasting, double scaleFactor) {
  constexpr double kSmallestScale = 0.75;
  constexpr double kLargestScale = 1.25;
  tRangeResult result = CheckOriginParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting);
  // The origin check uses the indexes 0 to 3, so the scale factor gets 4; a factor of 0.7 lies
  // outside the limits.
  CheckWithin(result, scaleFactor, 4, kSmallestScale, kLargestScale);
  return result;
}

tRangeResult CheckKrovakParameters(double ferroConstant) {
  tRangeResult result;
  // The only parameter, so its index is 0; the default constant of about 0.308 lies well within
  // ±π.
  CheckWithin(result, ferroConstant, 0, -kPi, kPi);
  return result;
}

tRangeResult CheckTwoParallelParameters(double centralLatitude, double centralLongitude, double northernParallel,
                                        double southernParallel, double falseNorthing, double falseEasting) {
  // Opposite parallels give no cone.
  constexpr double kOppositeTolerance = 1e-10;
  tRangeResult result = CheckOriginParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting);
  // The origin check numbers the false northing 2 and the false easting 3. The parallels take
  // those places here, so indexes above 1 move up by 2, to 4 and 5. This has to come before the
  // checks of the parallels, whose own failures must not move.
  ShiftFailureIndex(result, 1, 2);
  CheckWithin(result, northernParallel, 2, -kHalfPi, kHalfPi);
  CheckWithin(result, southernParallel, 3, -kHalfPi, kHalfPi);
  // The comparisons below replace the result, so an earlier failure must leave here or it would be
  // lost.
  if (!result.IsValid()) return result;
  // The northern parallel must lie strictly north of the southern one; equal parallels fail as
  // well.
  if (northernParallel <= southernParallel) {
    // The southern parallel is reported as the lower limit: with 0.7 north and 0.8 south, index 2
    // fails as below a minimum of 0.8.
    result = {RangeCode::BelowMinimum, 2, kHalfPi, southernParallel, kUnset};
  } else if (std::abs(northernParallel + southernParallel) < kOppositeTolerance) {
    // With 0.5 and -0.5 the sum is 0, and the northern value itself is reported as the excluded
    // one, within limits of ±π/2.
    result = {RangeCode::Excluded, 2, kHalfPi, -kHalfPi, northernParallel};
  }
  return result;
}

tRangeResult CheckOneParallelParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                        double falseEasting, double scaleFactor) {
  // The five indexes already match this kind's parameter order, so no shift is needed; the
  // latitude is then checked a second time to bar 0.
  tRangeResult result =
      CheckFiveParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // A cone that touches the equator is a cylinder.
  CheckWithin(result, centralLatitude, 0, -kHalfPi, kHalfPi, 0);
  return result;
}

tRangeResult CheckPlaneParameters(double centralLatitude, double centralLongitude, double heightAboveEllipsoid,
                                  double heightAboveGeoid, double rotationAboutOrigin, double falseNorthing,
                                  double falseEasting, double scaleFactor) {
  constexpr double kLargestHeight = 10000;
  tRangeResult result =
      CheckFiveParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // The two heights and the rotation take the indexes 2 to 4, so the false northing moves from 2
  // to 5, the false easting from 3 to 6 and the scale factor from 4 to 7. The shift precedes the
  // checks below, whose indexes are already final.
  ShiftFailureIndex(result, 1, 3);
  CheckWithin(result, heightAboveEllipsoid, 2, -kLargestHeight, kLargestHeight);
  CheckWithin(result, heightAboveGeoid, 3, -kLargestHeight, kLargestHeight);
  CheckWithin(result, rotationAboutOrigin, 4, -kTwoPi, kTwoPi);
  return result;
}

tRangeResult CheckObliqueMercatorAngleParameters(double centralLatitude, double centralLongitude, double azimuth,
                                                 double falseNorthing, double falseEasting, double scaleFactor) {
  tRangeResult result =
      CheckFiveParameters(centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor);
  // The azimuth sits at index 2, right behind the longitude, so the three parameters after it move
  // up by one, the false northing from 2 to 3.
  ShiftFailureIndex(result, 1, 1);
  CheckWithin(result, azimuth, 2, -kTwoPi, kTwoPi);
  return result;
}

tRangeResult CheckObliqueMercatorTwoPointsParameters(double centralLatitude, double pointOneLatitude,
                                                     double pointOneLongitude, double pointTwoLatitude,
                                                     double pointTwoLongitude, double falseNorthing,
                                                     double falseEasting, double scaleFactor) {
  // The shared check takes no longitude, so it numbers the latitude 0, the false northing 1, the
  // false easting 2 and the scale factor 3.
  tRangeResult result = CheckObliqueMercatorParameters(centralLatitude, falseNorthing, falseEasting, scaleFactor);
  // The two points take the indexes 1 to 4, so everything behind the latitude moves up by 4: false
  // northing 5, false easting 6 and scale factor 7.
  ShiftFailureIndex(result, 0, 4);
  CheckWithin(result, pointOneLatitude, 1, -kHalfPi, kHalfPi);
  CheckWithin(result, pointTwoLatitude, 3, -kHalfPi, kHalfPi);
  CheckWithin(result, pointOneLongitude, 2, -kPi, kPi);
  CheckWithin(result, pointTwoLongitude, 4, -kPi, kPi);
  return result;
}

}  // namespace cscore
