#include "framework/settings/ini_file.h"

#include <algorithm>
#include <utility>

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include "framework/files/buffered_file.h"
#include "framework/files/path_names.h"
#include "framework/text/locale_settings.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace framework {
namespace {

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

QString HeaderLine(const QString& section) {
  return u'[' + section + u']';
}

bool IsHeaderLine(const QString& line) {
  return line.startsWith(u'[') && line.endsWith(u']');
}

/// A line end in a value would start an entry of its own, or a section that takes the entries after it. A line of the
/// file that held no "=", such as a remark, goes back as it stood.
QString EntryLine(const CSectionObject::Entry& entry) {
  const auto& [key, value, verbatim] = entry;
  if (verbatim) return value;
  const bool standsAlone = key.isEmpty() && !value.isEmpty() && !value.contains(u'=') && !IsHeaderLine(value);
  return QString(standsAlone ? value : key + u'=' + value)
      .replace("\r\n", " ")
      .replace(u'\n', u' ')
      .replace(u'\r', u' ');
}

/// Where an entry stands among a file's lines; -1 for what is missing.
struct EntryPlace {
  qsizetype header = -1;
  qsizetype entry = -1;
};

EntryPlace FindInLines(const QStringList& lines, const QString& section, const QString& key) {
  EntryPlace place;
  for (qsizetype index = 0; index < lines.size() && place.entry < 0; ++index) {
    const QString& line = lines[index];
    if (place.header < 0) {
      if (line.startsWith(HeaderLine(section), Qt::CaseInsensitive)) place.header = index;
    } else if (line.startsWith(u'[')) {
      break;
    } else if (line.startsWith(key + u'=', Qt::CaseInsensitive)) {
      place.entry = index;
    }
  }
  return place;
}

QString WithoutByteOrderMark(const QString& line, int codePage) {
  constexpr QChar kMark(0xFEFF);
  if (line.startsWith(kMark)) return line.sliced(1);
  const QString markInCodePage = platform::DecodeText(kUtf8Mark, codePage);
  return line.startsWith(markInCodePage) ? line.sliced(markInCodePage.size()) : line;
}

}  // namespace

void CSectionObject::Set(const QString& key, const QString& value) {
  const auto entry = std::ranges::find(entries, key, &Entry::key);
  if (entry == entries.end()) {
    entries.push_back({key, value});
  } else {
    entry->value = value;
  }
}

bool IsValidSectionName(const QString& name) {
  return std::ranges::none_of(QStringView(u"[]\r\n"), [&](QChar forbidden) { return name.contains(forbidden); });
}

void CIniFile::SetFileNextToProgram(const QString& fileName) {
  m_path = GetProgramFolder() + fileName;
}

bool CIniFile::Open() {
  m_reopened = m_open;
  if (!m_open) m_open = (FileExists(m_path) || File().Open(m_path, OpenMode::OpenOrCreate)) && Load();
  return m_open;
}

bool CIniFile::Open(const QString& path) {
  if (m_open) return false;
  const QString previousPath = std::exchange(m_path, path);
  if (!Open()) m_path = previousPath;
  return m_open;
}

bool CIniFile::OpenEmpty() {
  if (!Open()) return false;
  if (!m_reopened) {
    Clear();
    m_changed = true;
  }
  return true;
}

bool CIniFile::Close() {
  if (std::exchange(m_reopened, false)) return true;
  const bool saved = !m_changed || Save();
  Clear();
  m_open = false;
  m_changed = false;
  return saved;
}

bool CIniFile::Load() {
  const auto lines = ReadLines();
  if (!lines) return false;

  m_preamble.clear();
  m_sections.clear();
  // A file edited by hand may hold a blank line inside a section, or no blank line before a header: the entries after
  // either are still the section's, as the surveyor wrote them, and saving must not lose them or move them into the
  // section before. Nor may a header with a blank after it, or a section headed twice, lose the entries of either.
  CSectionObject* section = nullptr;
  // Under a header that cannot be read the lines are kept as they stand, and none is read: taken as entries of the
  // section before, they would put their values in place of its own.
  bool unreadable = false;
  for (const QString& line : *lines) {
    if (line.isEmpty()) continue;
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[')) {
      const std::optional<QString> name =
          IsHeaderLine(trimmed) ? std::optional(trimmed.sliced(1).chopped(1)) : std::nullopt;
      unreadable = !name || !IsValidSectionName(*name);
      if (!unreadable) {
        section = &FindOrAdd(*name);
        continue;
      }
    }
    if (unreadable && section != nullptr) {
      section->entries.push_back({QString(), line, true});
    } else if (section == nullptr) {
      m_preamble += line;
    } else if (const qsizetype equals = line.indexOf(u'='); equals > 0) {
      section->Set(line.left(equals), line.mid(equals + 1));
    } else {
      // Each line without a key, a remark say, is kept where it stands.
      section->entries.push_back({QString(), line.mid(equals + 1)});
    }
  }
  return true;
}

bool CIniFile::Save() {
  QStringList lines = m_preamble;
  for (const CSectionObject& section : m_sections) {
    if (!IsValidSectionName(section.name)) continue;
    lines += HeaderLine(section.name);
    // The lines under a header that cannot be read follow the section's own, so that an entry added to it is not
    // written under that header, where it would not be read again.
    for (const bool verbatim : {false, true}) {
      for (const CSectionObject::Entry& entry : section.entries) {
        if (entry.verbatim == verbatim) lines += EntryLine(entry);
      }
    }
    lines += QString();
  }
  if (!m_open || !WriteLines(lines)) return false;
  m_changed = false;
  return true;
}

void CIniFile::Clear() {
  m_preamble.clear();
  m_sections.clear();
  m_listedNames.clear();
}

bool CIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (section.isEmpty() || key.isEmpty()) return false;
  FindOrAdd(section).Set(key, value);
  m_changed = true;
  return true;
}

bool CIniFile::WriteInt(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool CIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? "true" : "false");
}

bool CIniFile::WriteDouble(const QString& section, const QString& key, double value) {
  return WriteString(section, key, IsSet(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : "");
}

std::optional<QString> CIniFile::GetString(const QString& section, const QString& key) const {
  const CSectionObject* found = Find(section);
  if (found == nullptr) return std::nullopt;
  const auto entry = std::ranges::find(found->entries, key, &CSectionObject::Entry::key);
  if (entry == found->entries.end()) return std::nullopt;
  return entry->value;
}

std::optional<int> CIniFile::GetInt(const QString& section, const QString& key) const {
  const auto text = GetString(section, key);
  if (!text) return std::nullopt;
  return ToInt(*text);
}

std::optional<bool> CIniFile::GetBool(const QString& section, const QString& key) const {
  const auto text = GetString(section, key);
  if (!text) return std::nullopt;
  return *text == u"true";
}

std::optional<double> CIniFile::GetDouble(const QString& section, const QString& key) const {
  const auto text = GetString(section, key);
  if (!text) return std::nullopt;
  return text->isEmpty() ? kUnset : ToDouble(*text);
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& defaultValue) const {
  return GetString(section, key).value_or(defaultValue);
}

int CIniFile::GetInt(const QString& section, const QString& key, int defaultValue) const {
  return GetInt(section, key).value_or(defaultValue);
}

bool CIniFile::GetBool(const QString& section, const QString& key, bool defaultValue) const {
  return GetBool(section, key).value_or(defaultValue);
}

double CIniFile::GetDouble(const QString& section, const QString& key, double defaultValue) const {
  return GetDouble(section, key).value_or(defaultValue);
}

bool CIniFile::DeleteKey(const QString& section, const QString& key) {
  CSectionObject* found = Find(section);
  if (found == nullptr) return false;
  std::erase_if(found->entries, [&](const CSectionObject::Entry& entry) { return entry.key == key; });
  m_changed = true;
  return true;
}

bool CIniFile::DeleteSection(const QString& section) {
  if (std::erase_if(m_sections, [&](const CSectionObject& each) { return each.name == section; }) == 0) return false;
  m_changed = true;
  return true;
}

bool CIniFile::RenameSection(const QString& oldName, const QString& newName) {
  if (!SectionExists(oldName)) return false;
  if (newName != oldName) DeleteSection(newName);
  Find(oldName)->name = newName;
  m_changed = true;
  return true;
}

bool CIniFile::CopySectionFrom(const CIniFile& source, const QString& sourceName, const QString& targetName) {
  const CSectionObject* original = source.Find(sourceName);
  if (original == nullptr || SectionExists(targetName)) return false;
  m_sections.push_back({targetName, original->entries});
  m_changed = true;
  return true;
}

bool CIniFile::CopySectionTo(CIniFile& target, const QString& sourceName, const QString& targetName) const {
  return target.CopySectionFrom(*this, sourceName, targetName);
}

QStringList CIniFile::GetSectionNames(const QString& filter) const {
  QStringList names;
  for (const CSectionObject& section : m_sections) {
    if (section.name.contains(filter)) names += section.name;
  }
  return names;
}

std::optional<std::vector<CSectionObject::Entry>> CIniFile::GetSectionEntries(const QString& section,
                                                                              const QString& filter) const {
  const CSectionObject* found = Find(section);
  if (found == nullptr) return std::nullopt;
  auto entries = found->entries;
  std::erase_if(entries, [&](const CSectionObject::Entry& entry) { return !entry.key.contains(filter); });
  return entries;
}

std::optional<QString> CIniFile::GetStringFromFile(const QString& section, const QString& key) const {
  const auto lines = m_open ? ReadLines() : std::nullopt;
  const qsizetype index = lines ? FindInLines(*lines, section, key).entry : -1;
  if (index < 0) return std::nullopt;
  return lines->at(index).mid(key.size() + 1);
}

QString CIniFile::GetStringFromFile(const QString& section, const QString& key, const QString& defaultValue) const {
  return GetStringFromFile(section, key).value_or(defaultValue);
}

bool CIniFile::WriteStringToFile(const QString& section, const QString& key, const QString& value) {
  auto lines = m_open ? ReadLines() : std::nullopt;
  if (!lines || section.isEmpty() || key.isEmpty() || !IsValidSectionName(section)) return false;

  // Memory matches case, so it must be told the names as the file spells them.
  const auto [header, entry] = FindInLines(*lines, section, key);
  const QString sectionInFile = header < 0 ? section : lines->at(header).sliced(1, section.size());
  const QString keyInFile = entry < 0 ? key : lines->at(entry).left(key.size());

  if (header < 0) {
    *lines += {QString(), HeaderLine(section), EntryLine({key, value})};
  } else if (entry < 0) {
    lines->insert(header + 1, EntryLine({key, value}));
  } else {
    lines->replace(entry, EntryLine({keyInFile, value}));
  }
  return WriteLines(*lines) && WriteString(sectionInFile, keyInFile, value);
}

const CSectionObject* CIniFile::Find(const QString& section) const {
  const auto found = std::ranges::find(m_sections, section, &CSectionObject::name);
  return found == m_sections.end() ? nullptr : &*found;
}

CSectionObject* CIniFile::Find(const QString& section) {
  return const_cast<CSectionObject*>(std::as_const(*this).Find(section));
}

CSectionObject& CIniFile::FindOrAdd(const QString& section) {
  CSectionObject* found = Find(section);
  return found != nullptr ? *found : m_sections.emplace_back(CSectionObject{.name = section});
}

int CIniFile::CodePage() const {
  return m_codePage != 0 ? m_codePage : GetCodePage();
}

namespace {

/// How a file that an editor saved as "Unicode", or as UTF-8 with its byte-order mark, is encoded, and whether it
/// begins with the mark.
struct UnicodeForm {
  QStringConverter::Encoding encoding;
  bool byteOrderMark;

  [[nodiscard]] qsizetype MarkBytes() const {
    if (!byteOrderMark) return 0;
    return encoding == QStringConverter::Utf8 ? kUtf8Mark.size() : qsizetype{2};
  }
};

/// The form of a file saved in Unicode, as its first bytes say: by its byte-order mark, or for UTF-16 without one by
/// the zero byte beside its first character, a bracket, a letter or a line's end, which no code page's text holds; or
/// UTF-8 without its mark, as an editor saves "Łódź" by default, which read in a Western code page would be "ÅÃ³dÅº".
/// None for another file, whose text is in the code page.
std::optional<UnicodeForm> UnicodeFormOf(QByteArrayView bytes, int codePage) {
  if (bytes.startsWith(kUtf8Mark)) return UnicodeForm{QStringConverter::Utf8, true};
  if (bytes.startsWith("\xFF\xFE")) return UnicodeForm{QStringConverter::Utf16LE, true};
  if (bytes.startsWith("\xFE\xFF")) return UnicodeForm{QStringConverter::Utf16BE, true};
  if (bytes.size() < 2) return std::nullopt;
  if (bytes[0] != '\0' && bytes[1] == '\0') return UnicodeForm{QStringConverter::Utf16LE, false};
  if (bytes[0] == '\0' && bytes[1] != '\0') return UnicodeForm{QStringConverter::Utf16BE, false};
  if (platform::IsUtf8BeyondAscii(bytes, codePage)) return UnicodeForm{QStringConverter::Utf8, false};
  return std::nullopt;
}

std::optional<UnicodeForm> UnicodeFormOfFile(const QString& path, int codePage) {
  const std::optional<QByteArray> bytes = platform::ReadWholeFile(path);
  return bytes ? UnicodeFormOf(*bytes, codePage) : std::nullopt;
}

/// The text of a file saved in Unicode; none where it is not whole text of its form.
std::optional<QString> UnicodeText(const QByteArray& bytes, UnicodeForm form) {
  QStringDecoder decoder(form.encoding, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(bytes).sliced(form.MarkBytes()));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QStringList LinesOf(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

std::optional<QStringList> CIniFile::ReadLines() const {
  // A file that an editor saved as "Unicode" holds no line of any code page: read so, it would give no section, and
  // saving would put the program's defaults in place of all it holds.
  // Nor are the letters of one saved as UTF-8 with its mark those of the code page: "Köln" would read "KÃ¶ln".
  if (const std::optional<QByteArray> bytes = platform::ReadWholeFile(m_path)) {
    if (const std::optional<UnicodeForm> unicode = UnicodeFormOf(*bytes, CodePage())) {
      const std::optional<QString> text = UnicodeText(*bytes, *unicode);
      if (text) return LinesOf(*text);
      // Text of the code page behind the mark is read in the code page, as it was before.
      if (unicode->encoding != QStringConverter::Utf8) return std::nullopt;
    }
  }
  CFileCE file;
  file.SetCodePage(CodePage());
  if (!file.Open(m_path, OpenMode::Read)) return std::nullopt;
  QStringList lines;
  // An editor that ends lines with a carriage return alone gives one line of the whole file, which holds no header:
  // no section would be read, and saving would put the program's defaults in place of all the file held.
  for (QString line; file.ReadString(line);) lines += line.split(u'\r');
  // An editor that saves in UTF-8 may put its byte-order mark before the first header, which would then be no header,
  // and the entries of the file's first section would be passed over and lost when the file is written back.
  if (!lines.isEmpty()) lines.front() = WithoutByteOrderMark(lines.front(), CodePage());
  // Settings read only in part would later be saved in part.
  if (file.GetPosition() < file.GetLength()) return std::nullopt;
  return lines;
}

bool CIniFile::WriteLines(const QStringList& lines) const {
  const QString text = lines.isEmpty() ? QString() : lines.join(u"\r\n") + "\r\n";
  // A file saved in Unicode stays so, as its editor saved it.
  if (const std::optional<UnicodeForm> unicode = UnicodeFormOfFile(m_path, CodePage())) {
    QStringEncoder encoder(unicode->encoding,
                           unicode->byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return ReplaceFile(m_path, QByteArray(encoder.encode(text)));
  }
  // A letter that the code page lacks, as of a code or a name, would be saved as "?": such a file is saved in UTF-8
  // with its mark, which it keeps from then on.
  return ReplaceFile(m_path, platform::EncodeTextWhole(text, CodePage()));
}

}  // namespace framework
