#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

namespace corvane {

struct NoteHistoryEntry {
  int date = 0;  ///< of the last use, as the number yyyymmdd
  int time = 0;  ///< of the last use, as the number hhmmss
  int count = 0;
  QString text;
};

/// The notes that the surveyor stored most recently, offered for use again. Texts compare ignoring case.
class CNoteRecords {
 public:
  static constexpr std::size_t kCapacity = 30;

  /// Replaces the history by the contents of "NoteHistory.ini".
  void Load();
  /// Replaces the contents of "NoteHistory.ini" by the history.
  [[nodiscard]] bool Save() const;

  /// Counts one more use of the text. In a full history a new text takes the place of the oldest.
  void Add(const QString& text, const QDateTime& when = QDateTime::currentDateTime());
  void Remove(const QString& text);

  void SortByText(bool ascending);
  /// Newest first.
  void SortByDate();
  /// Most used first.
  void SortByCount();

  [[nodiscard]] const std::vector<NoteHistoryEntry>& Entries() const { return m_entries; }

 private:
  [[nodiscard]] std::vector<NoteHistoryEntry>::iterator Find(const QString& text);
  /// The text's entry, made if need be.
  [[nodiscard]] NoteHistoryEntry& EntryFor(const QString& text);

  std::vector<NoteHistoryEntry> m_entries;
};

}  // namespace corvane
