#include "cscore/convert/converter_symbols.h"

#include <utility>

namespace cscore {
namespace {

tConverterSymbols* g_defaultSymbols = nullptr;

}  // namespace

tConverterSymbols::tConverterSymbols()
    : m_DecimalSymbol("."),
      m_ThousandsSymbol(","),
      m_MinusSign("-"),
      m_PlusSign("+"),
      // The application puts the real degree sign in; until then a control character stands for it.
      m_DegreeSymbol(QChar(1)),
      m_MinuteSymbol("'"),
      m_SecondSymbol("\""),
      m_NorthLetter("N"),
      m_EastLetter("E"),
      m_WestLetter("W"),
      m_SouthLetter("S"),
      m_LengthUnitNames{"m", "ft", "in", "yd", "km", "mi", "nm", "USft", "mm", "Nam", "ch", "l", "cm"} {}

tConverterSymbols* SetDefaultConverterSymbols(tConverterSymbols* symbols) {
  return std::exchange(g_defaultSymbols, symbols);
}

tConverterSymbols* GetDefaultConverterSymbols() {
  return g_defaultSymbols;
}

}  // namespace cscore
