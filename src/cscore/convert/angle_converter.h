#pragma once

#include "cscore/convert/real_converter.h"

namespace cscore {

/// Turns the directions of this system into those that a zone displays, and back: the same transformation both
/// ways. Its quadrant and false origin travel with it for its users.
class tZoneOrientation {
 public:
  static constexpr std::int32_t kUnchanged = 1;
  /// From the opposite direction.
  static constexpr std::int32_t kHalfTurn = 2;
  /// In the opposite sense, from a quarter turn.
  static constexpr std::int32_t kReversed = 3;

  virtual ~tZoneOrientation() = default;

  /// In [0, 2π); the unset value stays unset.
  double ToDisplay(double direction) const;
  double ToInternal(double direction) const { return ToDisplay(direction); }

  std::int32_t m_Kind = kUnchanged;
  /// Of positive grid directions: 1 south and west, 2 north and east, 3 south and east, 4 north and west.
  std::int32_t m_Quadrant = 2;
  double m_FalseNorthing = 0;
  double m_FalseEasting = 0;
};

/// An angle, held in radians, shown and read as degrees, minutes and seconds, a latitude or longitude, a direction
/// of the zone, a quadrant bearing, grads, mils, arc seconds or radians.
class tAngleConverter : public tRealConverter {
 public:
  static constexpr std::uint16_t kKind = 9;

  enum Format : std::int32_t {
    kDms = 0,
    kLatitude = 1,
    kLongitude = 2,
    kGrads = 3,
    kAzimuth = 4,
    kBearing = 5,
    kArcSeconds = 6,
    kMils = 7,
    kRadians = 8,
  };
  enum DmsStyle : std::int32_t { kDegreesMinutesSeconds = 0, kDecimalMinutes = 1, kDecimalDegrees = 2 };

  explicit tAngleConverter(double radians = kUnset) : tRealConverter(radians) {}

  std::uint16_t GetKind() const override { return kKind; }
  std::unique_ptr<tConverter> Clone() const override { return std::make_unique<tAngleConverter>(*this); }
  tConverterStatus FromWideText(const QString& text) override;
  QString ToWideText() const override;

  /// Latitudes and longitudes always show their hemisphere.
  void SetFormat(std::int32_t format);
  std::int32_t GetFormat() const { return m_Format; }
  void SetOrientation(const tZoneOrientation& orientation) { m_Orientation = orientation; }
  tZoneOrientation GetOrientation() const { return m_Orientation; }

  tConverterStatus FromDmsWideText(const QString& text);
  QString ToDmsWideText() const;
  QString DegreesToDmsWideText(double degrees) const;
  tConverterStatus FromArcSecondsWideText(const QString& text);
  QString ToArcSecondsWideText() const;
  tConverterStatus FromGradsWideText(const QString& text);
  QString ToGradsWideText() const;
  tConverterStatus FromMilsWideText(const QString& text);
  QString ToMilsWideText() const;
  tConverterStatus FromLatitudeWideText(const QString& text);
  QString ToLatitudeWideText() const { return ToDmsWideText(); }
  tConverterStatus FromLongitudeWideText(const QString& text);
  QString ToLongitudeWideText() const { return ToDmsWideText(); }
  tConverterStatus FromAzimuthWideText(const QString& text);
  QString ToAzimuthWideText() const;
  tConverterStatus FromBearingWideText(const QString& text);
  QString ToBearingWideText() const;
  /// A letter of north or south and one of east or west at either end.
  tConverterStatus FromQuadrantBearingWideText(const QString& text);

  /// Reading ignores hemisphere and quadrant letters and the orientation.
  bool m_PlainParse = false;
  /// Minutes and seconds have two digits at least.
  bool m_TwoDigitParts = true;
  std::int32_t m_DmsStyle = kDegreesMinutesSeconds;
  /// The bearing format shows quadrant bearings, and azimuths without this.
  bool m_QuadrantBearing = false;

 private:
  /// Degrees, minutes and seconds in this converter's style, in degrees; leaves the converter as it is.
  tConverterStatus ParseDms(const QString& text, double& degrees) const;
  tConverterStatus FromHemisphereText(const QString& text, const QString& negativeLetter,
                                      const QString& positiveLetter);
  tConverterStatus FromScaledText(const QString& text, double toRadians);
  QString ToScaledText(double fromRadians) const;
  QString DmsOfDirection(double degrees) const;

  std::int32_t m_Format = kBearing;
  tZoneOrientation m_Orientation;
};

double RadiansToArcSeconds(double radians);
double ArcSecondsToRadians(double seconds);
double RadiansToGrads(double radians);
double GradsToRadians(double grads);

}  // namespace cscore
