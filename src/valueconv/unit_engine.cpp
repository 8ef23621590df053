/*
 * Formats and parses numbers that carry a unit, on top of an inner number engine. Callers pass and
 * receive values in the base unit, and Convert() goes through that unit in both directions.
 * Formatting converts, writes the number and appends the symbol; parsing reads the number, then
 * the symbol, and converts back. A symbol's place in its list is its unit number.
 */
#include "valueconv/unit_engine.h"

#include <array>
#include <cmath>

#include "valueconv/string_lists.h"

namespace valueconv {

CUnitEngine::CUnitEngine(std::vector<QString> symbols, std::vector<double> factors)
    : m_symbols(std::move(symbols)), m_factors(std::move(factors)) {
  m_number.SetParseScientific(false);
}

void CUnitEngine::SetLenientParsing(bool lenient) {
  // Both engines need the setting: the inner one for reading the number, this one for ParseUnit().
  CValueEngine::SetLenientParsing(lenient);
  m_number.SetLenientParsing(lenient);
}

Result CUnitEngine::SetUnit(int unit) {
  if (!IsUnit(unit)) return Result::InvalidArgument;
  m_unit = unit;
  return Result::Ok;
}

QString CUnitEngine::UnitSymbols() const {
  return JoinLines(m_symbols);
}

void CUnitEngine::SetUnitSymbols(const QString& lines) {
  // The number of symbols stays fixed, and missing lines make the remaining symbols empty.
  SplitLines(lines, m_symbols);
}

Result CUnitEngine::SetCustomUnitConversionFactor(double factor) {
  // Convert() divides by this factor when the custom unit is the source, so zero cannot be
  // allowed.
  if (factor == 0 || std::isnan(factor)) return Result::InvalidArgument;
  m_customFactor = factor;
  return Result::Ok;
}

Result CUnitEngine::Convert(int fromUnit, double value, int toUnit, double& result) const {
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  if (!IsUnit(fromUnit) || !IsUnit(toUnit)) return Result::InvalidArgument;
  // A factor counts units per base unit: at 1000, a value of 2500 is 2.5 in the base unit. The
  // base unit itself skips the arithmetic, so it adds no rounding.
  const double base = fromUnit == kBaseUnit ? value : value / FactorOf(fromUnit);
  result = toUnit == kBaseUnit ? base : base * FactorOf(toUnit);
  return Result::Ok;
}

void CUnitEngine::AppendUnitSymbol(CTextBuilder& builder) const {
  if (!m_unitShown) return;
  if (m_unitSpaced) builder.AppendChar(u' ');
  builder.Append(SymbolOf(m_unit));
}

Result CUnitEngine::FormatTo(double value, CTextBuilder& builder) {
  double shown = 0;
  // Converting first means that a refused value leaves the builder untouched.
  if (const Result result = Convert(kBaseUnit, value, m_unit, shown); Failed(result)) return result;
  if (const Result result = m_number.FormatTo(shown, builder); Failed(result)) return result;
  AppendUnitSymbol(builder);
  return Result::Ok;
}

Result CUnitEngine::ParseAt(CTextCursor& cursor, double& value, bool& success) {
  // Text that does not fit is reported by success being false under an Ok result, so callers must
  // check both; until ParseUnit() has succeeded, the value is not yet in the base unit.
  if (const Result result = m_number.ParseAt(cursor, value, success); Failed(result) || !success) return result;
  return ParseUnit(cursor, value, success);
}

// Returns UnitCount() when no symbol matches, and moves the caller's cursor only when one does.
int CUnitEngine::MatchUnitSymbol(CTextCursor& cursor) const {
  std::vector<QString> patterns = m_symbols;
  patterns.push_back(m_customUnitSymbol);
  CTextCursor trial = cursor;
  std::vector<bool> flags;
  trial.MatchAny(patterns, flags);
  // Only a symbol with a text counts; the custom one is preferred, then the lowest-numbered.
  const auto counts = [&](std::size_t index) { return flags[index] && !patterns[index].isEmpty(); };
  int unit = UnitCount();
  // The custom symbol was added last. If it and unit 0 are both "m", the text "m" is read as the
  // custom unit.
  if (counts(patterns.size() - 1)) {
    unit = kCustomUnit;
  } else {
    for (std::size_t index = 0; index + 1 < patterns.size(); ++index) {
      if (counts(index)) {
        unit = static_cast<int>(index);
        break;
      }
    }
  }
  if (unit != UnitCount()) cursor = trial;
  return unit;
}

Result CUnitEngine::ParseUnit(CTextCursor& cursor, double& value, bool& success) {
  success = false;
  // The current unit applies unless lenient parsing finds another symbol: with metres set, "5" is
  // 5 metres, but "5 ft" is read in feet if "ft" is a known symbol.
  int unit = m_unit;
  if (LenientParsing()) {
    // The symbol is optional, and any unit's symbol is taken whatever the unit is.
    cursor.SkipSpaces();
    if (const int matched = MatchUnitSymbol(cursor); matched != UnitCount()) unit = matched;
  } else if (m_unitShown) {
    if (m_unitSpaced && !cursor.AcceptChar(u' ')) return Result::Ok;
    const QString symbol = SymbolOf(m_unit);
    // An empty symbol must be refused explicitly, because MatchText() accepts an empty text
    // without reading anything.
    if (symbol.isEmpty() || !cursor.MatchText(symbol)) return Result::Ok;
  }
  double base = 0;
  if (const Result result = Convert(unit, value, kBaseUnit, base); Failed(result)) return result;
  value = base;
  success = true;
  return Result::Ok;
}

Result CUnitEngine::LoadRegionalSettings(Lcid locale) {
  std::ignore = CValueEngine::LoadRegionalSettings(locale);  // it cannot fail
  m_unit = kBaseUnit;
  m_unitSpaced = false;
  m_unitShown = false;
  // Every built-in symbol becomes empty, and MatchUnitSymbol() passes over empty ones, so only a
  // custom symbol can match until they are set again.
  SetUnitSymbols(QString());
  return m_number.LoadRegionalSettings(locale);
}

}  // namespace valueconv
