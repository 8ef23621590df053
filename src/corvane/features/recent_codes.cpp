#include "corvane/features/recent_codes.h"

#include <algorithm>

namespace corvane {

void CSortableRecentCodesArray::Count(const QString& code, int uses) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return;
  // A rebuild counts every coded point of the job, so the entry is found by its key rather than by a search.
  const QString key = trimmed.toCaseFolded();
  if (const auto found = m_positions.constFind(key); found != m_positions.cend()) {
    m_entries[*found].useCount += uses;
    return;
  }
  m_positions.insert(key, m_entries.size());
  m_entries.push_back({uses, trimmed});
}

void CSortableRecentCodesArray::Sort() {
  std::ranges::stable_sort(m_entries, std::ranges::greater(), &CUserEnteredCodeString::useCount);
  for (std::size_t position = 0; position < m_entries.size(); ++position)
    m_positions.insert(m_entries[position].code.toCaseFolded(), position);
}

void RecentFeatureCodes::Use(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return;
  auto found = std::ranges::find_if(
      latest, [&trimmed](const QString& recent) { return recent.compare(trimmed, Qt::CaseInsensitive) == 0; });
  if (found == latest.end()) found = latest.end() - 1;
  std::rotate(latest.begin(), found, found + 1);
  latest.front() = trimmed;
}

}  // namespace corvane
