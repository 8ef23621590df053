#include "diagreport/language_names.h"

#include <array>
#include <vector>

#include "platform/text/format.h"

namespace diagreport {
namespace {

/// A language and its regions from sub-language 1 on. A region that starts with '=' is the whole name; a language
/// without regions is "(Default)" for sub-language 1.
struct Language {
  std::uint32_t primary;
  const char* name;
  std::vector<const char*> regions;
  QLocale::Language locale = QLocale::AnyLanguage;
  std::vector<QLocale::Territory> territories = {};
};

using T = QLocale::Territory;

const std::array kLanguages{
    Language{0x01,
             "Arabic",
             {"Saudi Arabia", "Iraq", "Egypt", "Libya", "Algeria", "Morocco", "Tunisia", "Oman", "Yemen", "Syria",
              "Jordan", "Lebanon", "Kuwait", "U.A.E", "Bahrain", "Qatar"},
             QLocale::Arabic,
             {T::SaudiArabia, T::Iraq, T::Egypt, T::Libya, T::Algeria, T::Morocco, T::Tunisia, T::Oman, T::Yemen,
              T::Syria, T::Jordan, T::Lebanon, T::Kuwait, T::UnitedArabEmirates, T::Bahrain, T::Qatar}},
    Language{0x02, "Bulgarian", {}, QLocale::Bulgarian},
    Language{0x03, "Catalan", {}, QLocale::Catalan},
    Language{0x04,
             "Chinese",
             {"Taiwan", "PR China", "Hong Kong S.A.R., P.R.C.", "Singapore", "Macau"},
             QLocale::Chinese,
             {T::Taiwan, T::China, T::HongKong, T::Singapore, T::Macao}},
    Language{0x05, "Czech", {}, QLocale::Czech},
    Language{0x06, "Danish", {}, QLocale::Danish},
    Language{0x07,
             "German",
             {"German", "Swiss", "Austrian", "Luxembourg", "Liechtenstein"},
             QLocale::German,
             {T::Germany, T::Switzerland, T::Austria, T::Luxembourg, T::Liechtenstein}},
    Language{0x08, "Greek", {}, QLocale::Greek},
    Language{0x09,
             "English",
             {"USA", "UK", "Australian", "Canadian", "New Zealand", "Irish", "South Africa", "Jamaica", "Caribbean",
              "Belize", "Trinidad", "Zimbabwe", "Philippines"},
             QLocale::English,
             {T::UnitedStates, T::UnitedKingdom, T::Australia, T::Canada, T::NewZealand, T::Ireland, T::SouthAfrica,
              T::Jamaica, T::World, T::Belize, T::TrinidadAndTobago, T::Zimbabwe, T::Philippines}},
    Language{0x0a,
             "Spanish",
             {"Castilian", "Mexican",  "Modern",      "Guatemala", "Costa Rica", "Panama",     "=(Dominican Republic)",
              "Venezuela", "Colombia", "Peru",        "Argentina", "Ecuador",    "Chile",      "Uruguay",
              "Paraguay",  "Bolivia",  "El Salvador", "Honduras",  "Nicaragua",  "Puerto Rico"},
             QLocale::Spanish,
             {T::Spain,     T::Mexico,   T::World,      T::Guatemala, T::CostaRica, T::Panama,    T::DominicanRepublic,
              T::Venezuela, T::Colombia, T::Peru,       T::Argentina, T::Ecuador,   T::Chile,     T::Uruguay,
              T::Paraguay,  T::Bolivia,  T::ElSalvador, T::Honduras,  T::Nicaragua, T::PuertoRico}},
    Language{0x0b, "Finnish", {}, QLocale::Finnish},
    Language{0x0c,
             "French",
             {"French", "Belgian", "Canadian", "Swiss", "Luxembourg", "Monaco"},
             QLocale::French,
             {T::France, T::Belgium, T::Canada, T::Switzerland, T::Luxembourg, T::Monaco}},
    Language{0x0d, "Hebrew", {}, QLocale::Hebrew},
    Language{0x0e, "Hungarian", {}, QLocale::Hungarian},
    Language{0x0f, "Icelandic", {}, QLocale::Icelandic},
    Language{0x10, "Italian", {"=Italian", "Swiss"}, QLocale::Italian, {T::Italy, T::Switzerland}},
    Language{0x11, "Japanese", {"Japanese"}, QLocale::Japanese, {T::Japan}},
    Language{0x12, "Korean", {"Extended Wansung"}, QLocale::Korean, {T::SouthKorea}},
    Language{0x13, "Dutch", {"=Dutch", "Belgian"}, QLocale::Dutch, {T::Netherlands, T::Belgium}},
    Language{0x14, "Norwegian", {"Bokmal", "Nynorsk"}, QLocale::NorwegianBokmal},
    Language{0x15, "Polish", {}, QLocale::Polish},
    Language{0x16, "Portuguese", {"Brazilian", "=Portuguese"}, QLocale::Portuguese, {T::Brazil, T::Portugal}},
    Language{0x18, "Romanian", {}, QLocale::Romanian},
    Language{0x19, "Russian", {"Russian"}, QLocale::Russian, {T::Russia}},
    Language{0x1a, "Croatian or Serbian", {}},
    Language{0x1b, "Slovak", {}, QLocale::Slovak},
    Language{0x1c, "Albanian", {}, QLocale::Albanian},
    Language{0x1d, "Swedish", {"Sweden", "Finland"}, QLocale::Swedish, {T::Sweden, T::Finland}},
    Language{0x1e, "Thai", {}, QLocale::Thai},
    Language{0x1f, "Turkish", {}, QLocale::Turkish},
    Language{0x20, "Urdu", {"Pakistan", "India"}, QLocale::Urdu, {T::Pakistan, T::India}},
    Language{0x21, "Indonesian", {}, QLocale::Indonesian},
    Language{0x22, "Ukrainian", {}, QLocale::Ukrainian},
    Language{0x23, "Belarusian", {}, QLocale::Belarusian},
    Language{0x24, "Slovenian", {}, QLocale::Slovenian},
    Language{0x25, "Estonian", {}, QLocale::Estonian},
    Language{0x26, "Latvian", {}, QLocale::Latvian},
    Language{0x27, "Lithuanian", {"Lithuanian"}, QLocale::Lithuanian, {T::Lithuania}},
    Language{0x29, "Farsi", {}, QLocale::Persian},
    Language{0x2a, "Vietnamese", {}, QLocale::Vietnamese},
    Language{0x2b, "Armenian", {}, QLocale::Armenian},
    Language{0x2c, "Azeri", {"Latin", "Cyrillic"}, QLocale::Azerbaijani},
    Language{0x2d, "Basque", {}, QLocale::Basque},
    Language{0x2f, "Macedonian", {}, QLocale::Macedonian},
    Language{0x36, "Afrikaans", {}, QLocale::Afrikaans},
    Language{0x37, "Georgian", {}, QLocale::Georgian},
    Language{0x38, "Faeroese", {}, QLocale::Faroese},
    Language{0x39, "Hindi", {}, QLocale::Hindi},
    Language{0x3e, "Malay", {"Malaysia", "Brunei Darussalam"}, QLocale::Malay, {T::Malaysia, T::Brunei}},
    Language{0x3f, "Kazak", {}, QLocale::Kazakh},
    Language{0x41, "Swahili", {}, QLocale::Swahili},
    Language{0x43, "Uzbek", {"Latin", "Cyrillic"}, QLocale::Uzbek},
    Language{0x44, "Tatar", {}, QLocale::Tatar},
    Language{0x45, "Bengali", {}, QLocale::Bengali},
    Language{0x46, "Punjabi", {}, QLocale::Punjabi},
    Language{0x47, "Gujarati", {}, QLocale::Gujarati},
    Language{0x48, "Oriya", {}, QLocale::Odia},
    Language{0x49, "Tamil", {}, QLocale::Tamil},
    Language{0x4a, "Telugu", {}, QLocale::Telugu},
    Language{0x4b, "Kannada", {}, QLocale::Kannada},
    Language{0x4c, "Malayalam", {}, QLocale::Malayalam},
    Language{0x4d, "Assamese", {}, QLocale::Assamese},
    Language{0x4e, "Marathi", {}, QLocale::Marathi},
    Language{0x4f, "Sanskrit", {}, QLocale::Sanskrit},
    Language{0x57, "Konkani", {}, QLocale::Konkani},
    Language{0x58, "Manipuri", {}, QLocale::Manipuri},
    Language{0x59, "Sindhi", {}, QLocale::Sindhi},
    Language{0x60, "Kashmiri", {"Default", "India"}, QLocale::Kashmiri},
    Language{0x61, "Nepali", {"Default", "India"}, QLocale::Nepali},
};

constexpr std::uint32_t kCroatianOrSerbian = 0x1a;

const Language* FindLanguage(std::uint32_t primary) {
  for (const Language& language : kLanguages) {
    if (language.primary == primary) return &language;
  }
  return nullptr;
}

QString CroatianOrSerbianName(std::uint32_t sub) {
  switch (sub) {
    case 0:
      return QStringLiteral("Croatian or Serbian (Neutral)");
    case 1:
      return QStringLiteral("Croatian or Serbian (Default)");
    case 2:
      return QStringLiteral("Serbian (Latin)");
    case 3:
      return QStringLiteral("Serbian (Cyrillic)");
    default:
      return QStringLiteral("Croatian or Serbian (Unknown sub-language)");
  }
}

QString NameOf(const Language& language, std::uint32_t sub) {
  const QString name = QString::fromLatin1(language.name);
  if (language.primary == kCroatianOrSerbian) return CroatianOrSerbianName(sub);
  if (sub == 0) return name + " (Neutral)";
  if (language.regions.size() == 0 && sub == 1) return name + " (Default)";
  if (sub > language.regions.size()) return name + " (Unknown sub-language)";
  const QString region = QString::fromLatin1(language.regions[sub - 1]);
  if (region.startsWith('=')) return region.mid(1);
  return name + " (" + region + ')';
}

}  // namespace

QString FormatLanguageName(std::uint32_t languageId) {
  const std::uint32_t primary = PrimaryLanguage(languageId);
  const std::uint32_t sub = SubLanguage(languageId);
  const QString prefix = Format("%02x,%02x : ", primary, sub);
  const Language* language = FindLanguage(primary);
  return language ? prefix + NameOf(*language, sub) : prefix;
}

std::uint32_t LanguageIdentifierOf(const QLocale& locale) {
  for (const Language& language : kLanguages) {
    if (language.locale != locale.language() || language.locale == QLocale::AnyLanguage) continue;
    std::uint32_t sub = 1;
    std::uint32_t index = 1;
    for (const QLocale::Territory territory : language.territories) {
      if (territory == locale.territory()) {
        sub = index;
        break;
      }
      ++index;
    }
    return language.primary | (sub << 10);
  }
  return 0;
}

}  // namespace diagreport
