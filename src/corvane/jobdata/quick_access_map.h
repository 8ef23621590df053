#pragma once

#include <map>
#include <span>
#include <vector>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace corvane {

/// For each job record, the ids of the notes, files or features that are attached to it, in the order of adding.
class QuickAccessMap {
 public:
  /// A link to no record, and a link that is known already, add nothing.
  void AddLink(CDbId linkedRecord, CDbId attachment);
  [[nodiscard]] std::span<const CDbId> GetLinks(CDbId linkedRecord) const;

 private:
  std::map<CDbId, std::vector<CDbId>> m_links;
};

}  // namespace corvane
