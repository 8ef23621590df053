#include "diagreport/ui_font.h"

#include "diagreport/language_names.h"

namespace diagreport {
namespace {

enum LanguageNumber : std::uint32_t { kChinese = 0x04, kJapanese = 0x11, kKorean = 0x12, kRussian = 0x19 };
enum ChineseRegion : std::uint32_t { kTaiwan = 1, kPeoplesRepublic = 2 };

constexpr int kUsualPoints = 8;
constexpr int kEastAsianPoints = 9;

}  // namespace

CharacterSet CharSetForLanguage(std::uint32_t languageId) {
  switch (PrimaryLanguage(languageId)) {
    case kChinese:
      if (SubLanguage(languageId) == kPeoplesRepublic) return CharacterSet::SimplifiedChinese;
      if (SubLanguage(languageId) == kTaiwan) return CharacterSet::TraditionalChinese;
      return CharacterSet::Default;
    case kJapanese:
      return CharacterSet::ShiftJis;
    case kKorean:
      return CharacterSet::Hangul;
    case kRussian:
      return CharacterSet::Cyrillic;
    default:
      return CharacterSet::Default;
  }
}

std::optional<UiFont> ChooseUiFont(std::uint32_t systemLanguage, std::uint32_t uiLanguage) {
  if (PrimaryLanguage(systemLanguage) == PrimaryLanguage(uiLanguage)) return std::nullopt;
  const CharacterSet characterSet = CharSetForLanguage(uiLanguage);
  if (characterSet == CharSetForLanguage(systemLanguage)) return std::nullopt;
  switch (PrimaryLanguage(uiLanguage)) {
    case kChinese: {
      // Language identifiers 2048 to 3071 are the mainland's, 1024 to 2047 Taiwan's.
      QString face;
      if (uiLanguage >= 2048 && uiLanguage < 3072) face = QStringLiteral("SimSun");
      if (uiLanguage >= 1024 && uiLanguage < 2048) face = QStringLiteral("MingLiU");
      return UiFont{characterSet, face, kEastAsianPoints};
    }
    case kJapanese:
      return UiFont{characterSet, QStringLiteral("MS PGothic"), kEastAsianPoints};
    case kKorean:
      return UiFont{characterSet, QStringLiteral("Dotum"), kEastAsianPoints};
    case kRussian:
      return UiFont{characterSet, QStringLiteral("Microsoft Sans Serif"), kUsualPoints};
    default:
      return std::nullopt;
  }
}

}  // namespace diagreport
