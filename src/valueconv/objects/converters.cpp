/*
 * Carries localised strings into the engines. LoadUnitSymbols reads one string and sets it whole;
 * LoadAngleSymbols walks an order array, reads one string per id and passes it to the matching
 * setter through ApplyAngleSymbol. Both turn a missing language into LanguageNotCarried. Nothing
 * is rolled back here, so symbols set before a failure stay in the engine.
 */
#include "valueconv/objects/converters.h"

#include "valueconv/localized_strings.h"

namespace valueconv {
namespace {

/// The degree sign, for a language whose table has no degrees symbol.
constexpr char16_t kDegreeSign = u'\u00B0';

/// A language without a table of the component's strings is told as the component's own failure.
Result AsComponentFailure(Result loaded) {
  // Other results pass through unchanged, success included.
  return loaded == Result::ResourceLanguageNotFound ? Result::LanguageNotCarried : loaded;
}

// An id without a case ends in InvalidArgument, so a new id in an order array needs a case here
// too. SetUnitSymbols gives no result to pass on, hence the fixed Ok.
Result ApplyAngleSymbol(CAngleEngine& engine, LocalizedText id, const QString& text) {
  switch (id) {
    case LocalizedText::AngleSymbols:
      engine.SetUnitSymbols(text);
      return Result::Ok;
    case LocalizedText::DegreesSymbol:
      return engine.SetDegreesSymbol(text);
    case LocalizedText::MinutesSymbol:
      return engine.SetMinutesSymbol(text);
    case LocalizedText::SecondsSymbol:
      return engine.SetSecondsSymbol(text);
    case LocalizedText::NorthSymbol:
      return engine.SetNorthSymbol(text);
    case LocalizedText::SouthSymbol:
      return engine.SetSouthSymbol(text);
    case LocalizedText::EastSymbol:
      return engine.SetEastSymbol(text);
    case LocalizedText::WestSymbol:
      return engine.SetWestSymbol(text);
    default:
      return Result::InvalidArgument;
  }
}

}  // namespace

// The order decides what is already set when a load stops early: a failure at AngleSymbols, fifth
// here, leaves the four compass letters changed.
const std::array<LocalizedText, 8> kAngleSymbolOrder{
    LocalizedText::NorthSymbol,   LocalizedText::SouthSymbol,   LocalizedText::EastSymbol,
    LocalizedText::WestSymbol,    LocalizedText::AngleSymbols,  LocalizedText::DegreesSymbol,
    LocalizedText::MinutesSymbol, LocalizedText::SecondsSymbol,
};
// AngleSymbols comes first here, so a failure there changes no symbol.
const std::array<LocalizedText, 6> kLatitudeSymbolOrder{
    LocalizedText::AngleSymbols,  LocalizedText::DegreesSymbol, LocalizedText::MinutesSymbol,
    LocalizedText::SecondsSymbol, LocalizedText::NorthSymbol,   LocalizedText::SouthSymbol,
};
const std::array<LocalizedText, 6> kLongitudeSymbolOrder{
    LocalizedText::AngleSymbols,  LocalizedText::DegreesSymbol, LocalizedText::MinutesSymbol,
    LocalizedText::SecondsSymbol, LocalizedText::EastSymbol,    LocalizedText::WestSymbol,
};

// The engine is touched only after the string has loaded, so a failure keeps its earlier symbols.
// A missing string name is returned as it is, unlike in LoadAngleSymbols.
Result LoadUnitSymbols(CUnitEngine& engine, LocalizedText symbols, Lcid locale) {
  QString text;
  if (const Result loaded = LoadLocalizedString(symbols, locale, text); Failed(loaded)) {
    return AsComponentFailure(loaded);
  }
  engine.SetUnitSymbols(text);
  return Result::Ok;
}

Result LoadAngleSymbols(CAngleEngine& engine, std::span<const LocalizedText> order, Lcid locale) {
  Result result = Result::Ok;
  for (const LocalizedText id : order) {
    QString text;
    Result loaded = LoadLocalizedString(id, locale, text);
    // Some languages carry no degrees symbol of their own; the steps go on with the degree sign.
    if (loaded == Result::ResourceNameNotFound && id == LocalizedText::DegreesSymbol) {
      // This must precede the check below, which would otherwise end the load. A missing language
      // is not replaced and still fails.
      text = QChar(kDegreeSign);
      loaded = Result::Ok;
    }
    if (loaded == Result::ResourceNameNotFound) return Result::LanguageNotCarried;
    if (Failed(loaded)) return AsComponentFailure(loaded);
    result = ApplyAngleSymbol(engine, id, text);
    if (Failed(result)) return result;
  }
  return result;
}

}  // namespace valueconv
