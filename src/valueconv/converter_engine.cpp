/*
 * Gives the engines their shared locale loading and the digit and rounding helpers for formatting.
 */
#include "valueconv/converter_engine.h"

#include <cfenv>
#include <cmath>

namespace valueconv {

void ClearFloatingPointStatus() {
  std::feclearexcept(FE_ALL_EXCEPT);
}

Result CConverterEngine::LoadRegionalSettings(Lcid locale) {
  m_lenientParsing = true;
  m_locale = locale;
  return Result::Ok;
}

Result CConverterEngine::LoadLocaleString(Lcid locale, LocaleItem item, QString& field) {
  QString value;
  const Result result = GetLocaleString(locale, item, value);
  if (Succeeded(result)) field = value;
  return result;
}

int IntegerDigits(double x) {
  return x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
}

// With -2 decimals the step is 100: 1234 leaves 34 and gives 1200, 1250 gives 1300.
double RoundHalfUp(double x, int decimals) {
  const double step = std::pow(10.0, -decimals);
  const double rest = std::fmod(x, step);
  x -= rest;
  if (rest >= step / 2) x += step;
  return x;
}

}  // namespace valueconv
