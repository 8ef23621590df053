#pragma once

#include <optional>
#include <vector>

#include <QStringList>

#include "framework/namespace.h"

namespace framework {

/// One section of a settings file, its entries in the order read or written.
struct CSectionObject {
  struct Entry {
    QString key;
    QString value;
    /// A line of the file kept as it stood, under a header that could not be read: it is no entry to look up.
    bool verbatim = false;
    bool operator==(const Entry&) const = default;
  };

  void Set(const QString& key, const QString& value);

  QString name;
  std::vector<Entry> entries;
};

/// Whether a text can be written as a section's name: it holds no square bracket and no line end.
[[nodiscard]] bool IsValidSectionName(const QString& name);

/// A settings file of "[section]" headers and "key=value" lines. Open reads it into memory, and Close replaces it in
/// one atomic step if anything changed; destruction alone saves nothing.
///
/// Names match case and nothing is trimmed but the blanks round a header. A header starts a section, or goes on with
/// one of its name given before, and blank lines are passed over. There are no comments: a line without a key, before
/// the first header or in a section, is kept and written back as it stands, as are the lines under a header that
/// cannot be read. Two objects on one file do not see each other's changes.
class CIniFile {
 public:
  CIniFile() = default;
  /// A file in the program's folder.
  explicit CIniFile(const QString& fileName) { SetFileNextToProgram(fileName); }
  virtual ~CIniFile() = default;

  void SetFileNextToProgram(const QString& fileName);
  void SetPath(const QString& path) { m_path = path; }
  [[nodiscard]] const QString& GetPath() const { return m_path; }
  /// Before opening; by default that of the user's language.
  void SetCodePage(int codePage) { m_codePage = codePage; }

  /// Creates a missing file. When it is open already, nothing is read and the next Close only undoes this call.
  [[nodiscard]] bool Open();
  /// False when a file is open already.
  [[nodiscard]] bool Open(const QString& path);
  /// Opens with no sections; what the file held is gone once it is saved or closed.
  [[nodiscard]] bool OpenEmpty();
  /// False when changes could not be saved; the file then keeps what it held.
  bool Close();
  [[nodiscard]] bool IsOpen() const { return m_open; }
  [[nodiscard]] bool IsChanged() const { return m_changed; }

  [[nodiscard]] bool Load();
  /// Sections with invalid names are left out, and line ends inside an entry become blanks.
  [[nodiscard]] bool Save();
  /// Drops what is in memory.
  void Clear();

  /// These fail only for an empty section or key.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInt(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);
  /// An unset value is written as an empty text, and read back as kUnset.
  bool WriteDouble(const QString& section, const QString& key, double value);

  /// Nothing, or the default, for a missing key. Text that is no number reads as 0, and only "true" as true.
  [[nodiscard]] std::optional<QString> GetString(const QString& section, const QString& key) const;
  [[nodiscard]] std::optional<int> GetInt(const QString& section, const QString& key) const;
  [[nodiscard]] std::optional<bool> GetBool(const QString& section, const QString& key) const;
  [[nodiscard]] std::optional<double> GetDouble(const QString& section, const QString& key) const;
  [[nodiscard]] QString GetString(const QString& section, const QString& key, const QString& defaultValue) const;
  [[nodiscard]] int GetInt(const QString& section, const QString& key, int defaultValue) const;
  [[nodiscard]] bool GetBool(const QString& section, const QString& key, bool defaultValue) const;
  [[nodiscard]] double GetDouble(const QString& section, const QString& key, double defaultValue) const;

  /// These three are false when the section does not exist.
  bool DeleteKey(const QString& section, const QString& key);
  bool DeleteSection(const QString& section);
  /// Replaces a section that has the new name.
  bool RenameSection(const QString& oldName, const QString& newName);
  /// False when the source section is missing or the target section exists. The two files may be one.
  [[nodiscard]] bool CopySectionFrom(const CIniFile& source, const QString& sourceName, const QString& targetName);
  [[nodiscard]] bool CopySectionTo(CIniFile& target, const QString& sourceName, const QString& targetName) const;

  [[nodiscard]] bool SectionExists(const QString& section) const { return Find(section) != nullptr; }
  /// The names, or keys, that contain the filter.
  [[nodiscard]] QStringList GetSectionNames(const QString& filter = {}) const;
  [[nodiscard]] std::optional<std::vector<CSectionObject::Entry>> GetSectionEntries(const QString& section,
                                                                                    const QString& filter = {}) const;
  /// Notes the section names for GetSectionNameAt, which gives an empty text past their end.
  void ListSectionNames() { m_listedNames = GetSectionNames(); }
  [[nodiscard]] QString GetSectionNameAt(int index) const { return m_listedNames.value(index); }

  /// These go to the open file itself, ignore the case of names and need no empty line between sections.
  [[nodiscard]] std::optional<QString> GetStringFromFile(const QString& section, const QString& key) const;
  [[nodiscard]] QString GetStringFromFile(const QString& section, const QString& key,
                                          const QString& defaultValue) const;
  /// Changes that one line at once, and the value in memory with it.
  [[nodiscard]] bool WriteStringToFile(const QString& section, const QString& key, const QString& value);

 private:
  [[nodiscard]] const CSectionObject* Find(const QString& section) const;
  [[nodiscard]] CSectionObject* Find(const QString& section);
  CSectionObject& FindOrAdd(const QString& section);
  [[nodiscard]] int CodePage() const;
  [[nodiscard]] std::optional<QStringList> ReadLines() const;
  [[nodiscard]] bool WriteLines(const QStringList& lines) const;

  QString m_path;
  int m_codePage = 0;
  QStringList m_preamble;  ///< The lines before the first header.
  std::vector<CSectionObject> m_sections;
  QStringList m_listedNames;
  bool m_open = false;
  bool m_reopened = false;
  bool m_changed = false;
};

}  // namespace framework
