#include "corvane/features/recent_codes.h"

#include <algorithm>

namespace corvane {

void CSortableRecentCodesArray::Count(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return;
  const auto found = std::ranges::find_if(m_entries, [&trimmed](const CUserEnteredCodeString& entry) {
    return entry.code.compare(trimmed, Qt::CaseInsensitive) == 0;
  });
  if (found != m_entries.end()) {
    ++found->useCount;
  } else {
    m_entries.push_back({1, trimmed});
  }
}

void CSortableRecentCodesArray::Sort() {
  std::ranges::stable_sort(m_entries, std::ranges::greater(), &CUserEnteredCodeString::useCount);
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
