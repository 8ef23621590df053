/*
 * Turns the bits of RTCM datum messages into transformation parameters or a residual grid, with
 * angles in radians and lengths in metres. DecodeRtcmDatumMessage picks the decoder by message
 * number, lets it fill a local record and copies that to the caller only on success. The decoders
 * rewind the parser and read the fields in the order they are sent; a read added, left out or
 * moved shifts every field behind it. Values are checked before the longitude is wrapped and the
 * receipt tick is set.
 */
#include "rtk/decoders/datum_decoding.h"

#include <cmath>
#include <numbers>

#include "framework/system/tick_count.h"
#include "platform/text/control_characters.h"
#include "rtk/earth_centred.h"

namespace rtk {
namespace {

constexpr double kArcSecond = std::numbers::pi / (180.0 * 3600.0);
constexpr double kMillimetre = 0.001;
constexpr double kCentimetre = 0.01;
constexpr double kPpm = 1e-6;

constexpr double kGrs80SemiMajor = 6378137.0;
constexpr double kGrs80SemiMinor = 6356752.3142;
// The axes are sent as millimetres above these bases, which fits them into 24 and 25 bits: the
// semi-major axis of GRS 80 travels as 8137000 and comes back as 8137 + 6370000 = 6378137 m.
constexpr double kSemiMajorBase = 6370000.0;
constexpr double kSemiMinorBase = 6350000.0;
constexpr double kSourceAxisTolerance = 0.1;

constexpr int kComputationByParameters = 1;
constexpr int kMaxComputationIndicator = 3;
constexpr int kMaxHeightIndicator = 2;
constexpr int kTransformationMessageBits = 0x7;
constexpr int kGridPoints = 16;

// Brings an angle into [-half, half). Cutting off whole periods towards zero leaves less than one
// period on either side, so a single correction is enough. With a period of 360, 540 becomes 180
// and then -180.
double Wrap(double angle, double period) {
  const double half = period / 2;
  if (angle >= -half && angle < half) return angle;
  angle -= period * std::trunc(angle / period);
  if (angle >= half) angle -= period;
  if (angle < -half) angle += period;
  return angle;
}

Vector3 ReadVector(BitParser& parser, int bits, double scale) {
  const double x = parser.ReadScaledSigned(bits, scale);
  const double y = parser.ReadScaledSigned(bits, scale);
  return {x, y, parser.ReadScaledSigned(bits, scale)};
}

/// False when the axes are not sound. Axes left out (0) are allowed only where the transformation is by parameters.
bool ReadEllipsoids(BitParser& parser, CDatumRTCMParameters& p) {
  // All four fields are read before any is judged, so that the parser stands at the quality fields
  // even when the axes are left out.
  const double sourceMajor = parser.ReadScaledUnsigned(24, kMillimetre);
  const double sourceMinor = parser.ReadScaledUnsigned(25, kMillimetre);
  const double targetMajor = parser.ReadScaledUnsigned(24, kMillimetre);
  const double targetMinor = parser.ReadScaledUnsigned(25, kMillimetre);
  // One missing axis replaces all four, so sent and assumed axes are never mixed; source and
  // target are then the same ellipsoid.
  if (sourceMajor == 0 || sourceMinor == 0 || targetMajor == 0 || targetMinor == 0) {
    if (p.m_computationIndicator != kComputationByParameters) return false;
    p.m_sourceSemiMajorAxis = p.m_targetSemiMajorAxis = kGrs80SemiMajor;
    p.m_sourceSemiMinorAxis = p.m_targetSemiMinorAxis = kGrs80SemiMinor;
    return true;
  }
  // Only the target's shape is tested below, because IsSound holds the source to GRS 80 within
  // kSourceAxisTolerance.
  p.m_sourceSemiMajorAxis = sourceMajor + kSemiMajorBase;
  p.m_sourceSemiMinorAxis = sourceMinor + kSemiMinorBase;
  p.m_targetSemiMajorAxis = targetMajor + kSemiMajorBase;
  p.m_targetSemiMinorAxis = targetMinor + kSemiMinorBase;
  // An ellipsoid is flattened at its poles; one longer through them than across is no ellipsoid of a datum.
  return p.m_targetSemiMinorAxis < p.m_targetSemiMajorAxis;
}

/// A Molodenski-Badekas rotation point is a place of the network, at the centre of the earth at the most: one farther
/// out than any place on the earth turns the whole area about a point in space.
bool IsRotationPointSound(const CDatumRTCMParameters& p) {
  if (!IsSet(p.m_rotationPoint.x)) return true;
  const double fromCentre = std::hypot(p.m_rotationPoint.x, p.m_rotationPoint.y, p.m_rotationPoint.z);
  return fromCentre <= kGrs80SemiMajor + kFarthestFromTheEllipsoid;
}

// Must run after ReadEllipsoids, which fills in the axes compared here.
bool IsSound(const CDatumRTCMParameters& p) {
  // The names are shown as the datum's and name its transformation file.
  if (!platform::IsPlainLine(p.m_sourceName) || !platform::IsPlainLine(p.m_targetName) || !IsRotationPointSound(p))
    return false;
  // The area of validity must be a place on the earth that has a size.
  const bool hasArea = IsLatitude(p.m_originLatitude) && p.m_latitudeExtension > 0 && p.m_longitudeExtension > 0;
  // The indicators are read unsigned, so an upper limit is enough. Any computation other than by
  // parameters also needs bit 0 of the transformation messages: 0b010 fails, 0b011 passes. A
  // source semi-major axis of 6378137.05 m passes, one of 6378137.5 m does not.
  return hasArea && p.m_computationIndicator <= kMaxComputationIndicator &&
         p.m_heightIndicator <= kMaxHeightIndicator &&
         (p.m_computationIndicator == kComputationByParameters || (p.m_transformationMessages & 1) != 0) &&
         std::abs(p.m_sourceSemiMajorAxis - kGrs80SemiMajor) <= kSourceAxisTolerance &&
         std::abs(p.m_sourceSemiMinorAxis - kGrs80SemiMinor) <= kSourceAxisTolerance;
}

}  // namespace

double NormalizeAngle(double angle) {
  return Wrap(angle, 2 * std::numbers::pi);
}

// Both poles count as latitudes; a NaN fails the comparison and gives false.
bool IsLatitude(double latitude) {
  return std::abs(latitude) <= std::numbers::pi / 2;
}

int GetRtcmMessageNumber(BitParser& parser) {
  parser.Rewind();
  return static_cast<int>(parser.ReadUnsigned(12));
}

// Clears the record and fills it while reading, so after a failure it holds whatever was read so
// far. A caller that wants to keep earlier parameters must pass a separate record.
bool DecodeRtcmDatumParameters(BitParser& parser, CDatumRTCMParameters& p, bool withRotationPoint) {
  parser.Rewind();
  p.InitData();
  p.m_messageNumber = static_cast<int>(parser.ReadUnsigned(12));
  // The inner read takes the character count, at most 31, before ReadText takes the characters.
  p.m_sourceName = parser.ReadText(static_cast<int>(parser.ReadUnsigned(5)));
  p.m_targetName = parser.ReadText(static_cast<int>(parser.ReadUnsigned(5)));
  p.m_systemIdentification = static_cast<int>(parser.ReadUnsigned(8));
  p.m_transformationMessages = static_cast<int>(parser.ReadUnsigned(10));
  p.m_plateNumber = static_cast<int>(parser.ReadUnsigned(5));
  p.m_computationIndicator = static_cast<int>(parser.ReadUnsigned(4));
  p.m_heightIndicator = static_cast<int>(parser.ReadUnsigned(2));
  // 19 signed bits in steps of 2 arc seconds reach about 145.6 degrees, beyond the poles, which is
  // why IsSound tests the latitude. The 20 bits of the longitude reach about 291 degrees, so it is
  // wrapped at the end.
  p.m_originLatitude = parser.ReadScaledSigned(19, 2 * kArcSecond);
  p.m_originLongitude = parser.ReadScaledSigned(20, 2 * kArcSecond);
  p.m_latitudeExtension = parser.ReadScaledUnsigned(14, 2 * kArcSecond);
  p.m_longitudeExtension = parser.ReadScaledUnsigned(14, 2 * kArcSecond);
  p.m_translation = ReadVector(parser, 23, kMillimetre);
  p.m_rotation = ReadVector(parser, 32, 0.00002 * kArcSecond);
  // Sent as the difference from 1 in steps of 0.00001 ppm: 100000 means 1 ppm and gives the factor
  // 1.000001.
  p.m_scale = 1 + parser.ReadScaledSigned(25, 0.00001) * kPpm;
  // These 105 bits lie between scale and axes in 1022 only; with the wrong flag the axes would be
  // read from the wrong place.
  if (withRotationPoint) p.m_rotationPoint = ReadVector(parser, 35, kMillimetre);
  p.m_transformationMessages &= kTransformationMessageBits;
  if (!ReadEllipsoids(parser, p) || !IsSound(p)) return false;
  p.m_horizontalQuality = static_cast<std::uint8_t>(parser.ReadUnsigned(3));
  p.m_verticalQuality = static_cast<std::uint8_t>(parser.ReadUnsigned(3));
  if (parser.Overrun()) return false;
  p.m_rotation = {NormalizeAngle(p.m_rotation.x), NormalizeAngle(p.m_rotation.y), NormalizeAngle(p.m_rotation.z)};
  p.m_originLongitude = NormalizeAngle(p.m_originLongitude);
  p.m_receiptTick = GetTickCountNoWrap();
  return true;
}

// A rejected grid is cleared again, so no half-read residuals stay behind in it.
bool DecodeRtcmResidualGrid(BitParser& parser, CDatumRTCMResGrid& grid) {
  parser.Rewind();
  grid.InitData();
  grid.m_messageNumber = static_cast<int>(parser.ReadUnsigned(12));
  grid.m_systemIdentification = static_cast<std::uint8_t>(parser.ReadUnsigned(8));
  grid.m_horizontalShift = parser.ReadFlag();
  grid.m_verticalShift = parser.ReadFlag();
  grid.m_originLatitude = parser.ReadScaledSigned(21, 0.5 * kArcSecond);
  grid.m_originLongitude = parser.ReadScaledSigned(22, 0.5 * kArcSecond);
  grid.m_latitudeSpacing = parser.ReadScaledUnsigned(12, 0.5 * kArcSecond);
  grid.m_longitudeSpacing = parser.ReadScaledUnsigned(12, 0.5 * kArcSecond);
  grid.m_meanLatitudeOffset = parser.ReadScaledSigned(8, 0.001 * kArcSecond);
  grid.m_meanLongitudeOffset = parser.ReadScaledSigned(8, 0.001 * kArcSecond);
  grid.m_meanHeightOffset = parser.ReadScaledSigned(15, kCentimetre);
  // The residuals come point by point as latitude, longitude and height, each relative to its
  // mean. A mean height of 12 cm and a residual of -30 mm are stored as 0.12 - 0.03 = 0.09 m.
  for (int i = 0; i < kGridPoints; ++i) {
    const auto index = static_cast<std::size_t>(i);
    grid.m_latitudeResiduals[index] = grid.m_meanLatitudeOffset + parser.ReadScaledSigned(9, 0.00003 * kArcSecond);
    grid.m_longitudeResiduals[index] = grid.m_meanLongitudeOffset + parser.ReadScaledSigned(9, 0.00003 * kArcSecond);
    grid.m_heightResiduals[index] = grid.m_meanHeightOffset + parser.ReadScaledSigned(9, kMillimetre);
  }
  grid.m_horizontalInterpolation = static_cast<std::uint8_t>(parser.ReadUnsigned(2));
  grid.m_verticalInterpolation = static_cast<std::uint8_t>(parser.ReadUnsigned(2));
  grid.m_horizontalQuality = static_cast<std::uint8_t>(parser.ReadUnsigned(3));
  grid.m_verticalQuality = static_cast<std::uint8_t>(parser.ReadUnsigned(3));
  grid.m_modifiedJulianDay = static_cast<std::uint16_t>(parser.ReadUnsigned(16));
  // A short grid, or one of no size or off the earth, would give a wrong transformation.
  if (parser.Overrun() || !IsLatitude(grid.m_originLatitude) || grid.m_latitudeSpacing <= 0 ||
      grid.m_longitudeSpacing <= 0) {
    grid.InitData();
    return false;
  }
  grid.m_originLongitude = NormalizeAngle(grid.m_originLongitude);
  grid.m_receiptTick = GetTickCountNoWrap();
  return true;
}

DatumMessage DecodeRtcmDatumMessage(std::span<const std::uint8_t> message, CDatumRTCMParameters& parameters,
                                    CDatumRTCMResGrid& grid) {
  BitParser parser;
  parser.SetData(message);
  const int number = GetRtcmMessageNumber(parser);
  switch (number) {
    case kHelmertMessage:
    case kMolodenskiBadekasMessage: {
      // The decoder clears its record first, so decoding straight into the caller's would lose the
      // last good parameters when a message fails.
      CDatumRTCMParameters decoded;
      if (!DecodeRtcmDatumParameters(parser, decoded, number == kMolodenskiBadekasMessage)) return DatumMessage::None;
      parameters = decoded;
      return DatumMessage::Parameters;
    }
    case kResidualGridMessage: {
      CDatumRTCMResGrid decoded;
      if (!DecodeRtcmResidualGrid(parser, decoded)) return DatumMessage::None;
      grid = decoded;
      return DatumMessage::ResidualGrid;
    }
    default:
      return DatumMessage::None;
  }
}

}  // namespace rtk
