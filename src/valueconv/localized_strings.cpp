/*
 * Finds a converter's text for a language in tables built into the program. EnglishTable is the
 * base: the other tables are copies of it in which Amended has replaced or removed entries, and
 * BuildTables files them under language identifiers. LoadLocalizedString first turns the
 * placeholder languages into the real one, then lets FindTable pick a table and looks the text up
 * there. The tables are built once, on the first lookup, and are only read after that.
 */
#include "valueconv/localized_strings.h"

#include <array>
#include <map>
#include <optional>

#include <QStringList>

#include "valueconv/locale_info.h"

namespace valueconv {
namespace {

constexpr Lcid kNeutral = 0;
constexpr Lcid kUserDefault = 0x400;
constexpr Lcid kSystemDefault = 0x800;
constexpr Lcid kPrimaryLanguageMask = 0x3FF;
constexpr Lcid kDefaultSublanguage = 0x400;

using Table = std::map<LocalizedText, QString>;

// Every list for one id keeps the English order and length, thirteen symbols for lengths and six
// each for angles and areas, because nothing but its place ties a symbol to a unit.
QString Lines(std::initializer_list<const char16_t*> items) {
  QStringList lines;
  for (const char16_t* item : items) lines += QString::fromUtf16(item);
  return lines.join(u'\n');
}

/// What every language shares; each table replaces what differs.
Table EnglishTable() {
  // The duration names get one more line feed after the last item, so splitting them at line feeds
  // gives an empty seventh piece; the other lists end without one.
  return {
      {LocalizedText::LengthSymbols,
       Lines({u"m", u"ft", u"in", u"yd", u"km", u"mi", u"mi(naut)", u"ft(US)", u"mm", u"m(NA)", u"ch", u"li", u"cm"})},
      {LocalizedText::DegreesSymbol, QString::fromUtf16(u"\u00B0")},
      {LocalizedText::MinutesSymbol, "'"},
      {LocalizedText::SecondsSymbol, "\""},
      {LocalizedText::AngleSymbols, Lines({u"rad", u"deg", u"gra", u"mil", u"min", u"sec"})},
      {LocalizedText::NorthSymbol, "N"},
      {LocalizedText::SouthSymbol, "S"},
      {LocalizedText::EastSymbol, "E"},
      {LocalizedText::WestSymbol, "W"},
      {LocalizedText::AreaSymbols, Lines({u"sq m", u"acre", u"sq ft", u"ha", u"sq km", u"sq mi"})},
      {LocalizedText::SpeedSymbols, Lines({u"m/s", u"ft/s", u"km/h", u"mph", u"kts"})},
      {LocalizedText::DurationUnitNames, Lines({u"w", u"d", u"h", u"m", u"s", u"ms"}) + u'\n'},
  };
}

// Changes are applied to a copy of the English table, so an id that is not named keeps its English
// text. Removal comes last and wins over a change of the same id; a removed text is then reported
// as not found, not answered in English.
Table Amended(std::initializer_list<std::pair<const LocalizedText, QString>> changes,
              std::initializer_list<LocalizedText> missing = {}) {
  Table table = EnglishTable();
  for (const auto& [id, text] : changes) table[id] = text;
  for (const LocalizedText id : missing) table.erase(id);
  return table;
}

std::map<Lcid, Table> BuildTables() {
  const Table english = EnglishTable();
  // The letter O is east here but west in the Spanish, French, Portuguese and Italian tables, so a
  // direction letter can be read only together with its language.
  const Table german = Amended({
      {LocalizedText::AngleSymbols, Lines({u"Rad", u"Grad", u"Gon", u"Mils", u"Min.", u"Sek."})},
      {LocalizedText::EastSymbol, "O"},
      {LocalizedText::AreaSymbols, Lines({u"m\u00B2", u"Morgen", u"ft\u00B2", u"ha", u"km\u00B2", u"mi\u00B2"})},
  });
  const Table spanish = Amended({
      {LocalizedText::LengthSymbols, Lines({u"m", u"ps", u"in", u"yd", u"km", u"mi", u"mi(na\u00FAt)", u"ps(USA)",
                                            u"mm", u"m(NA)", u"ch", u"li", u"cm"})},
      {LocalizedText::AngleSymbols, Lines({u"rad", u"grado", u"gra", u"mil", u"min", u"seg"})},
      {LocalizedText::WestSymbol, "O"},
      {LocalizedText::AreaSymbols, Lines({u"m2", u"acre", u"ps2", u"ha", u"km2", u"mi2"})},
  });
  const Table french = Amended({
      {LocalizedText::LengthSymbols, Lines({u"m", u"pds", u"pcs", u"yd", u"km", u"mi", u"mi(naut)", u"pd(US)", u"mm",
                                            u"m(NA)", u"ch", u"li", u"cm"})},
      {LocalizedText::WestSymbol, "O"},
      {LocalizedText::AreaSymbols, Lines({u"m2", u"acre", u"pds2", u"ha", u"km2", u"mi2"})},
  });
  const Table portuguese = Amended({
      {LocalizedText::AngleSymbols, Lines({u"rad", u"gra", u"gra", u"mil", u"min", u"seg"})},
      {LocalizedText::SouthSymbol, "s"},
      {LocalizedText::EastSymbol, "L"},
      {LocalizedText::WestSymbol, "O"},
      {LocalizedText::AreaSymbols, Lines({u"m qd", u"acre", u"p\u00E9s qd", u"hec", u"km qd", u"mi qd"})},
  });
  const Table italian = Amended({
      {LocalizedText::LengthSymbols,
       Lines({u"m", u"pd", u"pl", u"yd", u"km", u"mi", u"mi(naut)", u"pd(US)", u"mm", u"m(AN)", u"ch", u"li", u"cm"})},
      {LocalizedText::AngleSymbols, Lines({u"rad", u"grad", u"gra", u"mil", u"min", u"sec"})},
      {LocalizedText::WestSymbol, "O"},
      {LocalizedText::AreaSymbols, Lines({u"mq", u"acre", u"pd q", u"ha", u"km q", u"mi q"})},
  });
  const Table japanese = Amended({
      {LocalizedText::DegreesSymbol, QString::fromUtf16(u"\uFF70")},
      {LocalizedText::AreaSymbols,
       Lines({u"\u5E73\u65B9m", u"acre", u"\u5E73\u65B9ft", u"ha", u"\u5E73\u65B9km", u"\u5E73\u65B9mi"})},
  });
  const Table korean = Amended(
      {
          {LocalizedText::LengthSymbols,
           Lines({u"m", u"ft", u"\uC778\uCE58", u"\uC57C\uB4DC", u"km", u"\uB9C8\uC77C", u"\uB9C8\uC77C(\uD574\uB9AC)",
                  u"ft(US)", u"mm", u"m(NA)", u"ch", u"li", u"cm"})},
          {LocalizedText::AngleSymbols,
           Lines({u"\uB77C\uB514\uC548", u"\uB3C4", u"gra", u"mil", u"\uBD84", u"\uCD08"})},
      },
      {LocalizedText::DegreesSymbol});
  const Table russian = Amended({
      {LocalizedText::LengthSymbols,
       Lines({u"\u043C", u"\u0444\u0442", u"\u0434\u044E\u0439\u043C", u"\u044F\u0440\u0434", u"\u043A\u043C",
              u"\u043C\u043B", u"\u043C\u043B(\u043C\u043E\u0440)", u"\u0444\u0442(\u0421\u0428\u0410)",
              u"\u043C\u043C", u"\u043C(\u041D\u041C\u0411)", u"\u0446\u043F", u"\u0437\u0432", u"c\u043C"})},
      {LocalizedText::AngleSymbols, Lines({u"\u0440\u0430\u0434", u"\u0433\u0440\u0430\u0434", u"\u0433\u043E\u043D",
                                           u"\u043C\u043B", u"\u043C\u0438\u043D", u"\u0441\u0435\u043A"})},
      {LocalizedText::NorthSymbol, QString::fromUtf16(u"\u0421")},
      {LocalizedText::SouthSymbol, QString::fromUtf16(u"\u042E")},
      {LocalizedText::EastSymbol, QString::fromUtf16(u"\u0412")},
      {LocalizedText::WestSymbol, QString::fromUtf16(u"\u0417")},
      {LocalizedText::AreaSymbols,
       Lines({u"\u043A\u0432 \u043C", u"a\u043A\u0440", u"\u043A\u0432 \u0444\u0442", u"\u0433\u0430",
              u"\u043A\u0432 \u043A\u043C", u"\u043A\u0432 \u043C\u0438\u043B\u044C"})},
  });
  const Table chinese = Amended({}, {LocalizedText::DegreesSymbol});
  // A key without sublanguage bits, such as 0x07, serves the sublanguages of its language through
  // FindTable's last step. A key such as 0x0404 does so through the step before, so 0x0C04 gets
  // its table.
  return {
      {0x07, german},   {0x09, english},    {0x0409, english}, {0x0A, spanish},
      {0x0C, french},   {0x16, portuguese}, {0x0410, italian}, {0x0411, japanese},
      {0x0412, korean}, {0x0419, russian},  {0x0404, chinese}, {0x0804, chinese},
  };
}

// A function-local static is initialised once even when several threads arrive together. The map
// does not change afterwards, so the pointers that FindTable gives out stay valid.
const std::map<Lcid, Table>& Tables() {
  static const std::map<Lcid, Table> tables = BuildTables();
  return tables;
}

const Table* FindTable(Lcid language) {
  const auto& tables = Tables();
  const Lcid primary = language & kPrimaryLanguageMask;
  // 0x0810 is not a key; its primary language is 0x10, and 0x10 | 0x400 gives 0x0410, the Italian
  // table. 0x0807 misses twice, at 0x0807 and 0x0407, and is found as 0x07.
  for (const Lcid candidate : {language, primary | kDefaultSublanguage, primary}) {
    if (const auto found = tables.find(candidate); found != tables.end()) return &found->second;
  }
  return nullptr;
}

}  // namespace

Result LoadLocalizedString(LocalizedText id, Lcid language, QString& text) {
  // These must be replaced before the search: 0x400 and 0x800 have the primary language 0, for
  // which there is no table.
  if (language == kNeutral || language == kUserDefault || language == kSystemDefault) language = ThreadLanguage();
  const Table* table = FindTable(language);
  if (!table) return Result::ResourceLanguageNotFound;
  const auto found = table->find(id);
  // An empty text counts as missing. The caller's text is written only on success and keeps its
  // old content otherwise.
  if (found == table->end() || found->second.isEmpty()) return Result::ResourceNameNotFound;
  text = found->second;
  return Result::Ok;
}

}  // namespace valueconv
