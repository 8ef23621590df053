/*
 * Holds the small writers that the larger record writers share: antenna heights, grid, geodetic
 * and earth-centred positions, and circle readings with their standard errors. Each fills a parent
 * element that the caller has opened and leaves closing it to the caller. Angles come in as
 * radians and go out through WriteDegrees. Missing values pass through as unset, except antenna
 * offsets, which become 0. For the errors of a circle reading, a caller first fetches the
 * instrument's precisions and then works out the distance error from them.
 */
#include <cmath>
#include <numbers>

#include "converter/geometry/earth_centred.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

constexpr int kHeightDecimals = 4;
constexpr int kCoordinateDecimals = 4;
// Eleven decimals of a degree resolve about a thousandth of a millimetre on the ground, as one
// degree of latitude is some 111 km.
constexpr int kLatitudeDecimals = 11;
// A millionth of a degree is 0.0036 arc seconds.
constexpr int kCircleDecimals = 6;
constexpr int kDistanceDecimals = 11;
constexpr double kPartsPerMillion = 1e-6;

// Tests a range of the enumeration, so it depends on the robotic types standing together between
// Prism360 and TrackingActive. A type inserted between them counts as robotic too.
bool IsRoboticPrism(std::int32_t prismType) {
  return prismType >= static_cast<std::int32_t>(PrismType::Prism360) &&
         prismType <= static_cast<std::int32_t>(PrismType::TrackingActive);
}

/// Face 2 when the zenith lies beyond the horizon of face 1.
int FaceOf(int face, double vertical) {
  // A recorded face wins; 0 means none was recorded. With no vertical angle either, face 1 is
  // assumed.
  if (face != 0) return face;
  if (!IsSet(vertical)) return 1;
  // Brings the angle into one full turn before the comparison. fmod keeps the sign of its input,
  // so -0.1 stays -0.1 and needs the added turn to become about 6.18, which is face 2. A zenith of
  // 4.71 (270 degrees) also gives face 2, while 1.57 gives face 1, and so does exactly pi.
  double turned = std::fmod(vertical, 2 * std::numbers::pi);
  if (turned < 0) turned += 2 * std::numbers::pi;
  return turned > std::numbers::pi ? 2 : 1;
}

}  // namespace

void CQwfJobWriter::WriteAntennaHeight(const Element& parent, std::int32_t method, double measured,
                                       double horizontalOffset, double verticalOffset) {
  WriteText(parent, "MeasurementMethod", HeightMethodToText(static_cast<HeightMethod>(method)));
  WriteNumber(parent, "MeasuredHeight", measured, kHeightDecimals);
  // An unset offset counts as no offset and is written as 0, while an unset measured height is
  // passed on as unset, so that it is not mistaken for a height of 0.
  WriteNumber(parent, "HorizontalOffset", OrZero(horizontalOffset), kHeightDecimals);
  WriteNumber(parent, "VerticalOffset", OrZero(verticalOffset), kHeightDecimals);
}

void CQwfJobWriter::WriteNorthEastElevation(const Element& parent, double north, double east, double elevation) {
  WriteNumber(parent, "North", north, kCoordinateDecimals);
  WriteNumber(parent, "East", east, kCoordinateDecimals);
  WriteNumber(parent, "Elevation", elevation, kCoordinateDecimals);
}

void CQwfJobWriter::WriteLatitudeLongitudeHeight(const Element& parent, double latitude, double longitude,
                                                 double height) {
  WriteDegrees(parent, "Latitude", latitude, kLatitudeDecimals);
  WriteDegrees(parent, "Longitude", longitude, kLatitudeDecimals);
  // Empty when unset, as an elevation is: written as 0, it gave a point that has no height one of 0 m where it is read.
  WriteNumber(parent, "Height", height, kHeightDecimals);
}

void CQwfJobWriter::WriteEarthCentredXyz(const Element& parent, double latitude, double longitude, double height) {
  // The height goes into all three coordinates, so unlike in the geodetic form above it cannot be
  // left empty by itself.
  const CartesianPosition position = GeodeticToCartesian(latitude, longitude, height);
  WriteNumber(parent, "X", position.x, kCoordinateDecimals);
  WriteNumber(parent, "Y", position.y, kCoordinateDecimals);
  WriteNumber(parent, "Z", position.z, kCoordinateDecimals);
}

void CQwfJobWriter::WriteCircleObservation(const Element& parent, const CircleObservation& circle) {
  WriteDegrees(parent, "HorizontalCircle", circle.horizontal, kCircleDecimals);
  WriteDegrees(parent, "VerticalCircle", circle.vertical, kCircleDecimals);
  WriteNumber(parent, "EDMDistance", circle.distance, kDistanceDecimals);
  // The face is judged from the same vertical angle that was just written, so the two agree when
  // no face was recorded.
  WriteText(parent, "Face", FaceToText(FaceOf(circle.face, circle.vertical)));
  WriteDegrees(parent, "HorizontalCircleStandardError", circle.horizontalError, kCircleDecimals);
  WriteDegrees(parent, "VerticalCircleStandardError", circle.verticalError, kCircleDecimals);
  WriteNumber(parent, "EDMDistanceStandardError", circle.distanceError, kDistanceDecimals);
  // Only the robotic prisms have readings of their own to keep.
  if (IsRoboticPrism(circle.prismType)) {
    WriteDegrees(parent, "RawVerticalCircle", circle.rawVertical, kCircleDecimals);
    WriteNumber(parent, "RawEDMDistance", circle.rawDistance, kDistanceDecimals);
  }
}

// Follows the setup to its instrument. On false the caller's precisions are left as they were, so
// they must not be used.
bool CQwfJobWriter::GetInstrumentPrecisions(const CDbId& setupId, InstrumentPrecisions& precisions) const {
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(setupId);
  if (!setup) return false;
  const auto* instrument = Lookup<CSurveyFileRecordConventionalInstrument>(setup->m_instrument);
  if (!instrument) return false;
  // Filled by position: horizontal angle, vertical angle, distance, parts per million. Reordering
  // the members of InstrumentPrecisions would swap values without an error from the compiler,
  // since they are plain numbers.
  precisions = {instrument->m_HorizontalAnglePrecision, instrument->m_VerticalAnglePrecision,
                instrument->m_EdmPrecision, instrument->m_EdmPpm};
  return true;
}

// Adds a fixed part and a part that grows with the distance, as a plain sum and not as a root of
// squares. With a precision of 0.002, 2 ppm and a distance of 500, the result is 0.002 + 500 * 2 *
// 0.000001 = 0.003. If one of the three is unset, so is the result.
double EdmStandardError(double distance, double precision, double ppm) {
  if (!IsSet(distance) || !IsSet(precision) || !IsSet(ppm)) return kUnset;
  return precision + distance * ppm * kPartsPerMillion;
}

}  // namespace converter
