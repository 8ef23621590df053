#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "cscore/namespace.h"

namespace cscore {

/// The locale symbols and unit names that the converters show and read. The application installs one table as the
/// default, with the user's symbols in it, when it starts.
class tConverterSymbols {
 public:
  /// The built-in symbols: "." and ",", a degree symbol of code 1, and the unit names in English.
  tConverterSymbols();
  virtual ~tConverterSymbols() = default;
  tConverterSymbols(const tConverterSymbols&) = default;
  tConverterSymbols& operator=(const tConverterSymbols&) = default;

  const QString& GetDecimalSymbol() const { return m_DecimalSymbol; }
  void SetDecimalSymbol(const QString& symbol) { m_DecimalSymbol = symbol; }
  const QString& GetThousandsSymbol() const { return m_ThousandsSymbol; }
  void SetThousandsSymbol(const QString& symbol) { m_ThousandsSymbol = symbol; }
  const QString& GetMinusSign() const { return m_MinusSign; }
  void SetMinusSign(const QString& sign) { m_MinusSign = sign; }
  const QString& GetPlusSign() const { return m_PlusSign; }
  void SetPlusSign(const QString& sign) { m_PlusSign = sign; }
  const QString& GetDegreeSymbol() const { return m_DegreeSymbol; }
  void SetDegreeSymbol(const QString& symbol) { m_DegreeSymbol = symbol; }
  const QString& GetMinuteSymbol() const { return m_MinuteSymbol; }
  void SetMinuteSymbol(const QString& symbol) { m_MinuteSymbol = symbol; }
  const QString& GetSecondSymbol() const { return m_SecondSymbol; }
  void SetSecondSymbol(const QString& symbol) { m_SecondSymbol = symbol; }
  const QString& GetNorthLetter() const { return m_NorthLetter; }
  void SetNorthLetter(const QString& letter) { m_NorthLetter = letter; }
  const QString& GetEastLetter() const { return m_EastLetter; }
  void SetEastLetter(const QString& letter) { m_EastLetter = letter; }
  const QString& GetWestLetter() const { return m_WestLetter; }
  void SetWestLetter(const QString& letter) { m_WestLetter = letter; }
  const QString& GetSouthLetter() const { return m_SouthLetter; }
  void SetSouthLetter(const QString& letter) { m_SouthLetter = letter; }
  /// The text of a value that is not set.
  const QString& GetUnsetText() const { return m_UnsetText; }
  /// By the length converter's unit number, 0 (metre) to 12 (centimetre).
  const QString& GetLengthUnitName(int unit) const { return m_LengthUnitNames[static_cast<std::size_t>(unit)]; }

  /// The first character of a symbol, or none.
  static QString FirstOf(const QString& symbol) { return symbol.left(1); }

 private:
  QString m_DecimalSymbol;
  QString m_ThousandsSymbol;
  QString m_MinusSign;
  QString m_PlusSign;
  QString m_DegreeSymbol;
  QString m_MinuteSymbol;
  QString m_SecondSymbol;
  QString m_NorthLetter;
  QString m_EastLetter;
  QString m_WestLetter;
  QString m_SouthLetter;
  QString m_UnsetText;
  std::array<QString, 13> m_LengthUnitNames;
};

/// Installs the process-wide default table, which its installer keeps owning, and gives the one before.
tConverterSymbols* SetDefaultConverterSymbols(tConverterSymbols* symbols);
tConverterSymbols* GetDefaultConverterSymbols();

}  // namespace cscore
