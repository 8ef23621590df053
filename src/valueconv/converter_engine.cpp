#include "valueconv/converter_engine.h"

namespace valueconv {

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
