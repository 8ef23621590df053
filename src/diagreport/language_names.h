#pragma once

#include <cstdint>

#include <QLocale>
#include <QString>

#include "diagreport/namespace.h"

// Languages as the report names them: by the system's language identifiers, a primary language in the low 10 bits and
// a sub-language (its region) in the next 6.
namespace diagreport {

/// "%02x,%02x : " with the primary and sub-language, followed by the language's name and region.
[[nodiscard]] QString FormatLanguageName(std::uint32_t languageId);

/// The identifier of a locale's language and region; 0 for a language that the table does not hold.
[[nodiscard]] std::uint32_t LanguageIdentifierOf(const QLocale& locale);

[[nodiscard]] constexpr std::uint32_t PrimaryLanguage(std::uint32_t languageId) {
  return languageId & 0x3FFu;
}
[[nodiscard]] constexpr std::uint32_t SubLanguage(std::uint32_t languageId) {
  return (languageId >> 10) & 0x3Fu;
}

}  // namespace diagreport
