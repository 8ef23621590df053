#pragma once

#include <vector>

#include "valueconv/real_engine.h"

namespace valueconv {

/// The engine of every value with units: values cross it in the base unit (unit 0) and are shown in the chosen
/// unit, the number by an inner real engine, followed by the unit's symbol when it is shown. A kind gives its unit
/// symbols and its factors (units per base unit); the converter object puts the localised symbols after the
/// regional settings.
class CUnitEngine : public CValueEngine<double> {
 public:
  static constexpr int kCustomUnit = -1;
  static constexpr int kBaseUnit = 0;

  void SetLenientParsing(bool lenient) override;
  Result LoadRegionalSettings(Lcid locale) override;

  Result FormatTo(double value, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& value, bool& success) override;
  /// Reads the unit symbol after a number and converts the number from that unit to the base unit.
  Result ParseUnit(CTextCursor& cursor, double& value, bool& success);
  /// InvalidArgument for a value that is not finite or a unit outside the table.
  virtual Result Convert(int fromUnit, double value, int toUnit, double& result) const;

  /// The number properties. The grouping size goes through SetGroupingSize(), which a kind may refuse.
  [[nodiscard]] CRealEngine& Number() { return m_number; }
  [[nodiscard]] const CRealEngine& Number() const { return m_number; }
  virtual Result SetGroupingSize(int size) { return m_number.SetGroupingSize(size); }

  [[nodiscard]] int UnitCount() const { return static_cast<int>(m_symbols.size()); }
  [[nodiscard]] int Unit() const { return m_unit; }
  Result SetUnit(int unit);
  [[nodiscard]] bool UnitShown() const { return m_unitShown; }
  void SetUnitShown(bool shown) { m_unitShown = shown; }
  [[nodiscard]] bool UnitSpaced() const { return m_unitSpaced; }
  void SetUnitSpaced(bool spaced) { m_unitSpaced = spaced; }
  /// The custom symbol for the custom unit.
  [[nodiscard]] QString UnitSymbol() const { return SymbolOf(m_unit); }
  /// The symbols of the table joined by line feeds; the custom symbol is not one of them.
  [[nodiscard]] QString UnitSymbols() const;
  void SetUnitSymbols(const QString& lines);
  [[nodiscard]] const QString& CustomUnitSymbol() const { return m_customUnitSymbol; }
  void SetCustomUnitSymbol(const QString& symbol) { m_customUnitSymbol = symbol; }
  [[nodiscard]] double CustomUnitConversionFactor() const { return m_customFactor; }
  /// Refuses 0 and NaN; a negative factor is kept.
  Result SetCustomUnitConversionFactor(double factor);

 protected:
  CUnitEngine(std::vector<QString> symbols, std::vector<double> factors);

  [[nodiscard]] bool IsUnit(int unit) const { return unit >= kCustomUnit && unit < UnitCount(); }
  [[nodiscard]] QString SymbolOf(int unit) const { return unit == kCustomUnit ? m_customUnitSymbol : m_symbols[unit]; }
  /// Units per base unit.
  [[nodiscard]] double FactorOf(int unit) const { return unit == kCustomUnit ? m_customFactor : m_factors[unit]; }
  /// The optional space and the symbol of the unit, when it is shown.
  void AppendUnitSymbol(CTextBuilder& builder) const;

 private:
  [[nodiscard]] int MatchUnitSymbol(CTextCursor& cursor) const;

  CRealEngine m_number;
  int m_unit = kBaseUnit;
  bool m_unitSpaced = false;
  bool m_unitShown = false;
  std::vector<QString> m_symbols;
  std::vector<double> m_factors;
  QString m_customUnitSymbol;
  double m_customFactor = 1.0;
};

}  // namespace valueconv
