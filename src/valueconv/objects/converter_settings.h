#pragma once

#include <QString>

#include "valueconv/angle_engine.h"
#include "valueconv/objects/automation_types.h"

// The groups of members that the converter interfaces share. Each interface is made of the groups it offers; a
// converter object answers every group through one engine, so a member reached through two interfaces of one object
// is the same operation.
namespace valueconv {

/// Text to a value and back. Bad text is not an error: Parse answers Ok with `success` false and the value 0.
template <typename Value>
class ITextValue {
 public:
  virtual ~ITextValue() = default;
  virtual Result Format(Value value, QString& text) = 0;
  virtual Result Parse(const QString& text, Value& value, VariantBool& success) = 0;
  [[nodiscard]] virtual VariantBool LenientParsing() const = 0;
  virtual Result SetLenientParsing(VariantBool lenient) = 0;
};

/// The texts written before and after positive and negative numbers, and the signs read besides them.
class ISignTexts {
 public:
  virtual ~ISignTexts() = default;
  [[nodiscard]] virtual QString PositivePrefix() const = 0;
  virtual Result SetPositivePrefix(const QString& text) = 0;
  [[nodiscard]] virtual QString NegativePrefix() const = 0;
  virtual Result SetNegativePrefix(const QString& text) = 0;
  [[nodiscard]] virtual QString PositiveSuffix() const = 0;
  virtual Result SetPositiveSuffix(const QString& text) = 0;
  [[nodiscard]] virtual QString NegativeSuffix() const = 0;
  virtual Result SetNegativeSuffix(const QString& text) = 0;
  [[nodiscard]] virtual QString NegativeSign() const = 0;
  virtual Result SetNegativeSign(const QString& text) = 0;
  [[nodiscard]] virtual QString PositiveSign() const = 0;
  virtual Result SetPositiveSign(const QString& text) = 0;
};

/// Decimal places (-1 as many as possible), the decimal separator, and the leading and trailing zeros (-1 as many
/// as the decimal places).
class IDecimalSettings {
 public:
  virtual ~IDecimalSettings() = default;
  [[nodiscard]] virtual std::int32_t DecimalPlaces() const = 0;
  virtual Result SetDecimalPlaces(std::int32_t places) = 0;
  [[nodiscard]] virtual QString DecimalSeparator() const = 0;
  virtual Result SetDecimalSeparator(const QString& text) = 0;
  [[nodiscard]] virtual std::int32_t LeadingZeros() const = 0;
  virtual Result SetLeadingZeros(std::int32_t zeros) = 0;
  [[nodiscard]] virtual std::int32_t TrailingZeros() const = 0;
  virtual Result SetTrailingZeros(std::int32_t zeros) = 0;
};

/// The separator between groups of integer digits and the digits in a group.
class IGroupingSettings {
 public:
  virtual ~IGroupingSettings() = default;
  [[nodiscard]] virtual QString GroupingSeparator() const = 0;
  virtual Result SetGroupingSeparator(const QString& text) = 0;
  [[nodiscard]] virtual std::int32_t GroupingSize() const = 0;
  virtual Result SetGroupingSize(std::int32_t size) = 0;
};

/// Normal or scientific output, and whether lenient reading takes scientific notation.
class IRealFormatSettings {
 public:
  virtual ~IRealFormatSettings() = default;
  [[nodiscard]] virtual rxfRealFormats RealFormat() const = 0;
  virtual Result SetRealFormat(rxfRealFormats format) = 0;
  [[nodiscard]] virtual VariantBool ParseScientific() const = 0;
  virtual Result SetParseScientific(VariantBool scientific) = 0;
};

/// The unit that values are shown in (-1 the custom unit) and the unit symbols. Values cross in the base unit.
template <typename UnitEnum>
class IUnitSettings {
 public:
  virtual ~IUnitSettings() = default;
  [[nodiscard]] virtual UnitEnum Unit() const = 0;
  virtual Result SetUnit(UnitEnum unit) = 0;
  [[nodiscard]] virtual VariantBool UnitShown() const = 0;
  virtual Result SetUnitShown(VariantBool shown) = 0;
  [[nodiscard]] virtual VariantBool UnitSpaced() const = 0;
  virtual Result SetUnitSpaced(VariantBool spaced) = 0;
  /// The symbol of the current unit.
  [[nodiscard]] virtual QString UnitSymbol() const = 0;
  /// Every symbol in the order of the unit enumeration, separated by line feeds.
  [[nodiscard]] virtual QString UnitSymbols() const = 0;
  virtual Result SetUnitSymbols(const QString& lines) = 0;
  /// Custom units per base unit.
  [[nodiscard]] virtual double CustomUnitConversionFactor() const = 0;
  virtual Result SetCustomUnitConversionFactor(double factor) = 0;
  [[nodiscard]] virtual QString CustomUnitSymbol() const = 0;
  virtual Result SetCustomUnitSymbol(const QString& symbol) = 0;
};

template <typename UnitEnum>
class IUnitConversion {
 public:
  virtual ~IUnitConversion() = default;
  virtual Result Convert(UnitEnum fromUnit, double fromValue, UnitEnum toUnit, double& toValue) = 0;
};

/// How the angle classes write degrees, minutes and seconds.
class IAngleSymbols {
 public:
  virtual ~IAngleSymbols() = default;
  [[nodiscard]] virtual rxfDegreesFormats DegreesFormat() const = 0;
  virtual Result SetDegreesFormat(rxfDegreesFormats format) = 0;
  [[nodiscard]] virtual QString DegreesSymbol() const = 0;
  virtual Result SetDegreesSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString MinutesSymbol() const = 0;
  virtual Result SetMinutesSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString SecondsSymbol() const = 0;
  virtual Result SetSecondsSymbol(const QString& symbol) = 0;
};

/// Quadrant bearings such as N 30 00 00 E, and their letters.
class IQuadrantBearings {
 public:
  virtual ~IQuadrantBearings() = default;
  [[nodiscard]] virtual VariantBool QuadrantBearing() const = 0;
  virtual Result SetQuadrantBearing(VariantBool quadrant) = 0;
  [[nodiscard]] virtual QString NorthSymbol() const = 0;
  virtual Result SetNorthSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString SouthSymbol() const = 0;
  virtual Result SetSouthSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString WestSymbol() const = 0;
  virtual Result SetWestSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString EastSymbol() const = 0;
  virtual Result SetEastSymbol(const QString& symbol) = 0;
};

/// Whether the hemisphere symbol stands before the angle instead of after it.
class IHemispherePlacement {
 public:
  virtual ~IHemispherePlacement() = default;
  [[nodiscard]] virtual VariantBool UsePrefix() const = 0;
  virtual Result SetUsePrefix(VariantBool prefix) = 0;
};

}  // namespace valueconv
