#pragma once

#include <QString>

#include "valueconv/result.h"

namespace valueconv {

/// The component's own texts that the converters load by language: lists of unit symbols separated by line feeds,
/// and the angle and direction symbols.
enum class LocalizedText : unsigned {
  LengthSymbols = 102,
  DegreesSymbol = 104,
  MinutesSymbol = 105,
  SecondsSymbol = 106,
  AngleSymbols = 107,
  NorthSymbol = 108,
  SouthSymbol = 109,
  EastSymbol = 110,
  WestSymbol = 111,
  AreaSymbols = 112,
  SpeedSymbols = 113,
  DurationUnitNames = 114,
};

/// A text in a language: the exact one, else its primary language with the default sublanguage, else the primary
/// language alone. 0, 0x400 and 0x800 mean the language the program runs in. ResourceLanguageNotFound when no table
/// of the language is carried, ResourceNameNotFound when the table lacks the text.
[[nodiscard]] Result LoadLocalizedString(LocalizedText id, Lcid language, QString& text);

}  // namespace valueconv
