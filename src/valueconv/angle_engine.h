#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class rxfAngleUnits : int {
  rxfCustomAngleUnit = -1,
  rxfRadians,
  rxfDegrees,
  rxfGrads,
  rxfMils,
  rxfArcMinutes,
  rxfArcSeconds
};
enum class rxfDegreesFormats : int { rxfDecimalDegrees, rxfDecimalMinutes, rxfDecimalSeconds };

/// Angles, in radians across the interface. Degrees, arc minutes and arc seconds are written sexagesimally with
/// their own symbols, degrees optionally as a quadrant bearing; the other units as a number with its unit symbol.
/// The base of the azimuth, latitude and longitude engines.
class CAngleEngine : public CUnitEngine {
 public:
  CAngleEngine();

  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double radians, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& radians, bool& success) override;
  /// The angle in the current unit, before the unit symbol and the conversion to radians.
  Result ParseAngle(CTextCursor& cursor, double& value, bool& success);
  /// Angle numbers are never grouped: nothing changes, and the answer says so.
  Result SetGroupingSize(int size) override;

  [[nodiscard]] int DegreesFormat() const { return m_degreesFormat; }
  Result SetDegreesFormat(int format);
  [[nodiscard]] bool QuadrantBearing() const { return m_quadrantBearing; }
  void SetQuadrantBearing(bool quadrant) { m_quadrantBearing = quadrant; }

  // Never empty.
  [[nodiscard]] const QString& DegreesSymbol() const { return m_degreesSymbol; }
  Result SetDegreesSymbol(const QString& symbol);
  [[nodiscard]] const QString& MinutesSymbol() const { return m_minutesSymbol; }
  Result SetMinutesSymbol(const QString& symbol);
  [[nodiscard]] const QString& SecondsSymbol() const { return m_secondsSymbol; }
  Result SetSecondsSymbol(const QString& symbol);
  // The quadrant letters. The latitude and longitude engines put their hemisphere symbols here instead.
  [[nodiscard]] virtual QString NorthSymbol() const { return m_northSymbol; }
  virtual Result SetNorthSymbol(const QString& symbol);
  [[nodiscard]] virtual QString SouthSymbol() const { return m_southSymbol; }
  virtual Result SetSouthSymbol(const QString& symbol);
  [[nodiscard]] virtual QString EastSymbol() const { return m_eastSymbol; }
  virtual Result SetEastSymbol(const QString& symbol);
  [[nodiscard]] virtual QString WestSymbol() const { return m_westSymbol; }
  virtual Result SetWestSymbol(const QString& symbol);

 private:
  static constexpr int kDegrees = static_cast<int>(rxfAngleUnits::rxfDegrees);
  static constexpr int kArcMinutes = static_cast<int>(rxfAngleUnits::rxfArcMinutes);
  static constexpr int kArcSeconds = static_cast<int>(rxfAngleUnits::rxfArcSeconds);
  static constexpr int kDecimalDegrees = static_cast<int>(rxfDegreesFormats::rxfDecimalDegrees);
  static constexpr int kDecimalMinutes = static_cast<int>(rxfDegreesFormats::rxfDecimalMinutes);
  static constexpr int kDecimalSeconds = static_cast<int>(rxfDegreesFormats::rxfDecimalSeconds);

  struct Parts;
  class PartWriter;
  Result FormatDegrees(double degrees, PartWriter& writer);
  Result FormatArcMinutes(double minutes, PartWriter& writer);
  Result FormatArcSeconds(double seconds, PartWriter& writer);
  /// Folds the degrees into their quadrant and writes the north or south letter; the east or west letter follows.
  void ApplyQuadrant(Parts& parts, CTextBuilder& builder) const;
  /// The symbol or a space after a number part; leniently, any character but a letter may stand for the symbol.
  bool AcceptMark(CTextCursor& cursor, const QString& symbol, bool anyCharacter) const;

  int m_degreesFormat = static_cast<int>(rxfDegreesFormats::rxfDecimalSeconds);
  QString m_degreesSymbol{" "};
  QString m_minutesSymbol{" "};
  QString m_secondsSymbol{" "};
  QString m_northSymbol{"N"};
  QString m_southSymbol{"S"};
  QString m_westSymbol{"W"};
  QString m_eastSymbol{"E"};
  bool m_quadrantBearing = false;
};

/// Azimuths: angles brought into 0 to 2π, optionally counted from south.
class CAzimuthEngine : public CAngleEngine {
 public:
  /// 2π stays 2π.
  [[nodiscard]] static double NormalizeAzimuth(double radians);

  Result FormatTo(double radians, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& radians, bool& success) override;

  [[nodiscard]] bool IsSouthAzimuth() const { return m_isSouthAzimuth; }
  void SetIsSouthAzimuth(bool south) { m_isSouthAzimuth = south; }

 private:
  /// A south azimuth is written and read counted from south, unless the angle is a quadrant bearing.
  [[nodiscard]] bool CountsFromSouth() const { return m_isSouthAzimuth && !QuadrantBearing(); }

  bool m_isSouthAzimuth = false;
};

}  // namespace valueconv
