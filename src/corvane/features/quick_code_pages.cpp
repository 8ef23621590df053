/*
 * Keeps pages of quick codes in an ini file, in two families chosen by the `features` flag. Each
 * page is a section named by family, backslash and page name, with numbered keys for its codes.
 * The current page of each family is held in memory only, as a full section name, and must be set
 * or ensured before its codes can be loaded. Migration splits the older single section of a family
 * into such pages.
 */
#include "corvane/features/quick_code_pages.h"

#include <algorithm>
#include <array>

#include "corvane/jobdata/point_names.h"
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr auto kFileName = u"QuickCodes.ini";
constexpr TextId kCodesPageWord{7708};
constexpr TextId kFeaturesPageWord{7709};
// Size of the older sections and of the default tables. Fresh pages take their defaults from the
// same tables, so `kQuickCodesPerPage` must not exceed it, or at() throws.
constexpr int kOlderCodeCount = 12;

constexpr std::array<const char*, kOlderCodeCount> kDefaultCodes{"SS",  "TOPO", "BREAK", "CL",    "EOP",   "DITCH",
                                                                 "FIR", "OAK",  "MAPLE", "FENCE", "DRAIN", "CORNER"};
constexpr std::array<const char*, kOlderCodeCount> kDefaultFeatures{
    "epmt", "epmt snta", "epmt st", "", "epmt enta", "epmt end", "epmt sta", "", "", "epmt eta", "", ""};

QString FamilyWord(bool features) {
  return features ? QStringLiteral("Features") : QStringLiteral("Codes");
}

QString Prefix(bool features) {
  return FamilyWord(features) + u'\\';
}

// Indexes start at 0, so the first keys are "Code0" and "Feature0".
QString Key(bool features, int index) {
  return (features ? QStringLiteral("Feature%1") : QStringLiteral("Code%1")).arg(index);
}

QString DefaultCode(bool features, int index) {
  return QString::fromLatin1(features ? kDefaultFeatures.at(index) : kDefaultCodes.at(index));
}

QString PageWord(bool features) {
  return framework::LoadResourceString(features ? kFeaturesPageWord : kCodesPageWord);
}

// Returns a reference so that the setter can assign through it. Both entries start empty and are
// lost when the program ends.
QString& CurrentPage(bool features) {
  static std::array<QString, 2> pages;
  return pages[features ? 1 : 0];
}

/// The family's pages by their section names, in natural order of their page names.
QStringList PageSections(const CIniFile& file, bool features) {
  QStringList sections;
  for (const QString& name : file.GetSectionNames(Prefix(features))) {
    if (name.startsWith(Prefix(features), Qt::CaseInsensitive)) sections.append(name);
  }
  // The prefix is cut off first, so that only the page names decide the order.
  std::ranges::sort(sections, [features](const QString& a, const QString& b) {
    return ComparePointNames(a.mid(Prefix(features).size()), b.mid(Prefix(features).size())) < 0;
  });
  return sections;
}

// Writes every key of the page. A list that is too short gives empty strings, which overwrite
// codes left from before.
void WritePage(CIniFile& file, bool features, const QString& pageName, const QStringList& codes) {
  for (int index = 0; index < kQuickCodesPerPage; ++index)
    file.WriteString(Prefix(features) + pageName, Key(features, index), codes.value(index));
}

QString FreePageName(const CIniFile& file, bool features, int& number) {
  while (file.SectionExists(Prefix(features) + QStringLiteral("%1 %2").arg(PageWord(features)).arg(number))) ++number;
  // Steps past the number it hands out, because the caller asks for a second name before the first
  // page is written and would otherwise get the same one twice.
  return QStringLiteral("%1 %2").arg(PageWord(features)).arg(number++);
}

void MigrateFamily(CIniFile& file, bool features, const QString& olderSection) {
  int number = 1;
  const QString first = FreePageName(file, features, number);
  const QString second = FreePageName(file, features, number);
  QStringList codes;
  for (int index = 0; index < kOlderCodeCount; ++index)
    codes.append(file.GetString(olderSection, Key(features, index), DefaultCode(features, index)));
  WritePage(file, features, first, codes);
  // The last two of the twelve codes go to a second page, made only if one of them is filled.
  // Missing keys take defaults, so an empty older "Codes" section yields a second page with DRAIN
  // and CORNER, while "Features" yields none.
  if (!codes[10].isEmpty() || !codes[11].isEmpty()) {
    file.WriteString(Prefix(features) + second, Key(features, 0), codes[10]);
    file.WriteString(Prefix(features) + second, Key(features, 1), codes[11]);
  }
  // Comes last, since the codes are read from this section above.
  file.DeleteSection(olderSection);
}

}  // namespace

// Also writes: a family without pages gets one with the default codes, so the list is empty only
// when the file cannot be opened.
QStringList QuickCodePageNames(bool features) {
  CIniFile file(QString::fromUtf16(kFileName));
  if (!file.Open()) return {};
  QStringList names;
  for (const QString& section : PageSections(file, features)) names.append(section.mid(Prefix(features).size()));
  if (names.isEmpty()) {
    QStringList codes;
    for (int index = 0; index < kQuickCodesPerPage; ++index) codes.append(DefaultCode(features, index));
    WritePage(file, features, PageWord(features), codes);
    names.append(PageWord(features));
  }
  file.Close();
  return names;
}

// Gives a full page of entries in every case, blank ones if the file does not open or no page is
// current.
QStringList LoadQuickCodePage(bool features) {
  QStringList codes;
  CIniFile file(QString::fromUtf16(kFileName));
  const bool isOpen = file.Open();
  for (int index = 0; index < kQuickCodesPerPage; ++index) {
    const QString& page = CurrentPage(features);
    codes.append(isOpen && !page.isEmpty() ? file.GetString(page, Key(features, index), {}) : QString());
  }
  if (isOpen) file.Close();
  return codes;
}

bool SaveQuickCodePage(bool features, const QString& pageName, const QStringList& codes) {
  CIniFile file(QString::fromUtf16(kFileName));
  if (!file.Open()) return false;
  WritePage(file, features, pageName, codes);
  return file.Close();
}

bool RenameQuickCodePage(bool features, const QString& oldName, const QString& newName) {
  CIniFile file(QString::fromUtf16(kFileName));
  if (!file.Open()) return false;
  const bool renamed = file.RenameSection(Prefix(features) + oldName, Prefix(features) + newName);
  // Close comes first so that a failed rename cannot skip it. The current page keeps the old name
  // until the caller sets it anew.
  return file.Close() && renamed;
}

bool DeleteQuickCodePage(bool features, const QString& pageName) {
  CIniFile file(QString::fromUtf16(kFileName));
  if (!file.Open()) return false;
  const bool deleted = file.DeleteSection(Prefix(features) + pageName);
  return file.Close() && deleted;
}

QString GetCurrentQuickCodePage(bool features) {
  const QString& page = CurrentPage(features);
  return page.startsWith(Prefix(features), Qt::CaseInsensitive) ? page.mid(Prefix(features).size()) : QString();
}

void SetCurrentQuickCodePage(bool features, const QString& pageName) {
  CurrentPage(features) = Prefix(features) + pageName;
}

// False means that the current page was missing and the first one has taken its place, so codes
// loaded earlier are out of date. If the file cannot be opened, the new page name is empty.
bool EnsureCurrentQuickCodePage(bool features) {
  const QStringList names = QuickCodePageNames(features);
  const QString current = GetCurrentQuickCodePage(features);
  if (std::ranges::any_of(names, [&](const QString& name) { return name.compare(current, Qt::CaseInsensitive) == 0; }))
    return true;
  SetCurrentQuickCodePage(features, names.value(0));
  return false;
}

// Only sections named exactly after a family are converted. The new pages have a backslash in
// their names, so a second run leaves them alone.
void MigrateQuickCodePages() {
  CIniFile file(QString::fromUtf16(kFileName));
  if (!file.Open()) return;
  for (const QString& section : file.GetSectionNames()) {
    if (section.compare(FamilyWord(false), Qt::CaseInsensitive) == 0) MigrateFamily(file, false, section);
    if (section.compare(FamilyWord(true), Qt::CaseInsensitive) == 0) MigrateFamily(file, true, section);
  }
  file.Close();
}

}  // namespace corvane
