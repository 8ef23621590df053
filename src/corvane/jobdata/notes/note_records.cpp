/*
 * Keeps a short history of notes with the time of their last use and a use count, and moves it to
 * and from a settings file. Loading and adding both go through EntryFor, which finds or makes the
 * entry and keeps the list within its capacity. The sorts reorder the list itself, so saving
 * writes the entries in the order last chosen.
 */
#include "corvane/jobdata/notes/note_records.h"

#include <algorithm>
#include <functional>
#include <ranges>

#include "corvane/namespace.h"
#include "framework/settings/ini_file.h"

namespace corvane {
namespace {

constexpr const char* kFileName = "NoteHistory.ini";
constexpr const char* kNoteKey = "Note";
constexpr const char* kDateKey = "Date";
constexpr const char* kTimeKey = "Time";
constexpr const char* kCountKey = "Count";

/// Three numbers side by side, the last two with two digits each.
int JoinDigits(int first, int second, int third) {
  // 2024, 3 and 7 give 20240307; 9, 5 and 30 give 90530. Comparing such numbers compares the dates
  // or times themselves.
  return (first * 100 + second) * 100 + third;
}

// Pairs compare by date first, and by time only on the same date.
std::pair<int, int> LastUse(const NoteHistoryEntry& entry) {
  return {entry.date, entry.time};
}

QString FoldedText(const NoteHistoryEntry& entry) {
  return entry.text.toCaseFolded();
}

}  // namespace

void CNoteRecords::Load() {
  // Cleared before the file is opened, so a failed load leaves an empty history.
  m_entries.clear();
  CIniFile file(kFileName);
  if (!file.Open()) return;
  for (const QString& section : file.GetSectionNames()) {
    const QString text = file.GetString(section, kNoteKey, {});
    // Older versions named each section by its note.
    NoteHistoryEntry& entry = EntryFor(text.isEmpty() ? section : text);
    // The fields are set before the next EntryFor call, which may have to pick the oldest entry by
    // them. If two sections hold the same text, the later one wins.
    entry.date = file.GetInt(section, kDateKey, 0);
    entry.time = file.GetInt(section, kTimeKey, 0);
    entry.count = file.GetInt(section, kCountKey, 0);
  }
}

bool CNoteRecords::Save() const {
  CIniFile file(kFileName);
  if (!file.OpenEmpty()) return false;
  int position = 0;
  for (const NoteHistoryEntry& entry : m_entries) {
    // Sections are numbered from 0 in list order, so a note's text never has to serve as a section
    // name.
    const QString section = "Note " + QString::number(position++);
    file.WriteString(section, kNoteKey, entry.text);
    file.WriteInt(section, kDateKey, entry.date);
    file.WriteInt(section, kTimeKey, entry.time);
    file.WriteInt(section, kCountKey, entry.count);
  }
  return file.Close();
}

void CNoteRecords::Add(const QString& text, const QDateTime& when) {
  if (text.isEmpty()) return;
  NoteHistoryEntry& entry = EntryFor(text);
  entry.date = JoinDigits(when.date().year(), when.date().month(), when.date().day());
  entry.time = JoinDigits(when.time().hour(), when.time().minute(), when.time().second());
  ++entry.count;
}

void CNoteRecords::Remove(const QString& text) {
  if (const auto entry = Find(text); entry != m_entries.end()) m_entries.erase(entry);
}

void CNoteRecords::SortByText(bool ascending) {
  // EntryFor lets no two entries share a folded text, so there are no ties and reversing gives the
  // exact descending order.
  std::ranges::sort(m_entries, {}, FoldedText);
  if (!ascending) std::ranges::reverse(m_entries);
}

void CNoteRecords::SortByDate() {
  // Stable, as is the sort by count: sorting by date and then by count lists equally used notes
  // newest first.
  std::ranges::stable_sort(m_entries, std::greater(), LastUse);
}

void CNoteRecords::SortByCount() {
  std::ranges::stable_sort(m_entries, std::greater(), &NoteHistoryEntry::count);
}

std::vector<NoteHistoryEntry>::iterator CNoteRecords::Find(const QString& text) {
  return std::ranges::find(m_entries, text.toCaseFolded(), FoldedText);
}

NoteHistoryEntry& CNoteRecords::EntryFor(const QString& text) {
  if (const auto entry = Find(text); entry != m_entries.end()) return *entry;
  // At 30 entries the one used longest ago goes before the new one is appended, so the size never
  // passes 30. The new entry has date 0 and would itself be the next to go, so callers fill it in
  // at once. The reference holds only until the list changes.
  if (m_entries.size() == kCapacity) m_entries.erase(std::ranges::min_element(m_entries, {}, LastUse));
  return m_entries.emplace_back(NoteHistoryEntry{.text = text});
}

}  // namespace corvane
