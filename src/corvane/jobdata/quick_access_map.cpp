/*
 * Keeps attachments in one vector per record and hands them out as views.
 */
#include "corvane/jobdata/quick_access_map.h"

#include <algorithm>

namespace corvane {

void QuickAccessMap::AddLink(CDbId linkedRecord, CDbId attachment) {
  if (!linkedRecord) return;
  std::vector<CDbId>& attachments = m_links[linkedRecord];
  if (std::ranges::find(attachments, attachment) == attachments.end()) attachments.push_back(attachment);
}

std::span<const CDbId> QuickAccessMap::GetLinks(CDbId linkedRecord) const {
  // Using find rather than operator[] keeps a query from adding an empty entry.
  const auto found = m_links.find(linkedRecord);
  if (found == m_links.end()) return {};
  return found->second;
}

}  // namespace corvane
