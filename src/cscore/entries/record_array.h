#pragma once

#include <algorithm>
#include <vector>

#include "cscore/entries/record_entry.h"

namespace cscore {

/// A list of entries, each held by one share: the document's lists of each kind and the members of a group.
/// Emptying the list lets go of its shares.
class CVARNURecordArray {
 public:
  using value_type = CVARNURecordPtr;

  int GetSize() const { return static_cast<int>(m_Entries.size()); }
  bool IsEmpty() const { return m_Entries.empty(); }
  CVARNURecord* GetAt(int index) const { return m_Entries.at(static_cast<std::size_t>(index)).get(); }
  const CVARNURecordPtr& Share(int index) const { return m_Entries.at(static_cast<std::size_t>(index)); }
  void Add(CVARNURecordPtr entry) { m_Entries.push_back(std::move(entry)); }
  /// Takes the entry out; false when it is not here.
  bool Remove(const CVARNURecord* entry);
  bool Contains(const CVARNURecord* entry) const;
  /// Appends the entry unless the list holds it already.
  void AddUnique(CVARNURecordPtr entry) {
    if (!Contains(entry.get())) Add(std::move(entry));
  }
  /// The first entry of exactly that display name, or export name; null for none.
  CVARNURecord* FindByName(const QString& name) const;
  CVARNURecord* FindByExportName(const QByteArray& exportName) const;
  void ReleaseAll() { m_Entries.clear(); }

  auto begin() const { return m_Entries.begin(); }
  auto end() const { return m_Entries.end(); }

 private:
  std::vector<CVARNURecordPtr> m_Entries;
};

inline bool CVARNURecordArray::Contains(const CVARNURecord* entry) const {
  return std::ranges::any_of(m_Entries, [entry](const CVARNURecordPtr& held) { return held.get() == entry; });
}

inline CVARNURecord* CVARNURecordArray::FindByName(const QString& name) const {
  const auto found =
      std::ranges::find_if(m_Entries, [&name](const CVARNURecordPtr& held) { return held->GetDisplayName() == name; });
  return found == m_Entries.end() ? nullptr : found->get();
}

inline CVARNURecord* CVARNURecordArray::FindByExportName(const QByteArray& exportName) const {
  const auto found = std::ranges::find_if(
      m_Entries, [&exportName](const CVARNURecordPtr& held) { return held->GetExportName() == exportName; });
  return found == m_Entries.end() ? nullptr : found->get();
}

inline bool CVARNURecordArray::Remove(const CVARNURecord* entry) {
  const auto found =
      std::ranges::find_if(m_Entries, [entry](const CVARNURecordPtr& held) { return held.get() == entry; });
  if (found == m_Entries.end()) return false;
  m_Entries.erase(found);
  return true;
}

}  // namespace cscore
