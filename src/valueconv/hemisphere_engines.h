#pragma once

#include "valueconv/angle_engine.h"

namespace valueconv {

/// An angle whose sign is written and read as a hemisphere symbol instead of a minus sign, and which is brought
/// into its range. A lenient text without a symbol may be taken as the negative hemisphere. The shared design of
/// the latitude and longitude engines.
class CHemisphereEngine : public CAngleEngine {
 public:
  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double radians, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& radians, bool& success) override;

  /// Into the range of the kind.
  [[nodiscard]] virtual double Fold(double radians) const = 0;

  /// Before the angle instead of after it.
  [[nodiscard]] bool UsePrefix() const { return m_usePrefix; }
  void SetUsePrefix(bool prefix) { m_usePrefix = prefix; }

 protected:
  CHemisphereEngine(QString positiveSymbol, QString negativeSymbol);

  // Empty or none is allowed.
  QString m_positiveSymbol;
  QString m_negativeSymbol;
  bool m_negativeByDefault = false;

 private:
  enum class Found { None, Positive, Negative };
  [[nodiscard]] Found MatchHemisphere(CTextCursor& cursor) const;

  QString m_defaultPositive;
  QString m_defaultNegative;
  bool m_usePrefix = false;
};

/// Latitudes: north positive, in -π/2 to π/2; a latitude past a pole comes back on the other side of it.
class CLatitudeEngine : public CHemisphereEngine {
 public:
  CLatitudeEngine() : CHemisphereEngine("N", "S") {}

  [[nodiscard]] double Fold(double radians) const override;

  [[nodiscard]] QString NorthSymbol() const override { return m_positiveSymbol; }
  Result SetNorthSymbol(const QString& symbol) override;
  [[nodiscard]] QString SouthSymbol() const override { return m_negativeSymbol; }
  Result SetSouthSymbol(const QString& symbol) override;
  [[nodiscard]] bool IsSouthLatitude() const { return m_negativeByDefault; }
  void SetIsSouthLatitude(bool south) { m_negativeByDefault = south; }
};

/// Longitudes: east positive, in -π to π.
class CLongitudeEngine : public CHemisphereEngine {
 public:
  CLongitudeEngine() : CHemisphereEngine("E", "W") {}

  [[nodiscard]] double Fold(double radians) const override;

  [[nodiscard]] QString EastSymbol() const override { return m_positiveSymbol; }
  Result SetEastSymbol(const QString& symbol) override;
  [[nodiscard]] QString WestSymbol() const override { return m_negativeSymbol; }
  Result SetWestSymbol(const QString& symbol) override;
  [[nodiscard]] bool IsWestLongitude() const { return m_negativeByDefault; }
  void SetIsWestLongitude(bool west) { m_negativeByDefault = west; }
};

}  // namespace valueconv
