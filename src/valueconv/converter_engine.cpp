#include "valueconv/converter_engine.h"

#include <cfenv>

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

}  // namespace valueconv
