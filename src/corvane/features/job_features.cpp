/*
 * Keeps the feature-code state of one job as its points are stored. Codes pass through
 * AddRecentCode into the recent list and the counts, entered values into a list searched by
 * trimmed code, and linework codes into a list of open lines that grows and shrinks with their
 * commands. The loaded library decides which commands end a line, so it has to be set before codes
 * are taken in.
 */
#include "corvane/features/job_features.h"

#include <algorithm>

#include "corvane/features/feature_library.h"

namespace corvane {
namespace {

/// The item of the code, trimmed and ignoring case; null when there is none.
template <class Items>
auto* FindItemOfCode(Items& items, const QString& userCode) {
  const QString code = userCode.trimmed();
  const auto found = std::ranges::find_if(items, [&code](const CFeatureCodeInfoItem& item) {
    return item.userCode.compare(code, Qt::CaseInsensitive) == 0;
  });
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

// Defined here because the header only declares CKdlData, and unique_ptr needs the complete type
// to delete the library.
JobFeatures::JobFeatures() = default;
JobFeatures::~JobFeatures() = default;

void JobFeatures::SetLibrary(std::unique_ptr<CKdlData> library) {
  m_library = std::move(library);
  // Values were entered for the codes of the library before, and in the job before: another job starts afresh.
  m_rememberedAttributes.clear();
  m_attributesEdited = false;
}

bool JobFeatures::AddRecentCode(const QString& code, int uses) {
  const QString trimmed = code.trimmed();
  // A blank code is ignored but still gives true, since false is kept for the entry that offers
  // more codes.
  if (trimmed.isEmpty()) return true;
  if (trimmed.compare(kMoreRecentCodes, Qt::CaseInsensitive) == 0) return false;
  m_recentCodes.Use(trimmed);
  m_usage.Count(trimmed, uses);
  return true;
}

void JobFeatures::AddRecentCodes(const QStringList& codes) {
  if (!m_library) return;
  for (const QString& code : codes) AddRecentCode(code);
  // Sorted once after the whole batch; AddRecentCode alone leaves the order of the counts as it
  // is.
  m_usage.Sort();
}

void JobFeatures::ForgetRecentCodes() {
  m_recentCodes = {};
  m_usage.Clear();
}

const CKdlAttributeBuffer* JobFeatures::FindRememberedAttributes(const QString& userCode) const {
  const CFeatureCodeInfoItem* item = FindItemOfCode(m_rememberedAttributes, userCode);
  return item ? &item->attributes : nullptr;
}

void JobFeatures::RememberAttributes(const KdlFeatureCodeInfoList& items) {
  for (const CFeatureCodeInfoItem& item : items) {
    if (item.userCode.trimmed().isEmpty() || !item.attributes.HasData()) continue;
    if (CFeatureCodeInfoItem* remembered = FindItemOfCode(m_rememberedAttributes, item.userCode)) {
      remembered->attributes = item.attributes;
    } else {
      m_rememberedAttributes.push_back(
          {.definedName = item.definedName, .userCode = item.userCode.trimmed(), .attributes = item.attributes});
    }
  }
}

// Unlike FindItemOfCode, this does not trim, so the code must be spelled as it was stored, apart
// from case. The pointer goes stale once an entry is added or erased.
CFeatureCodeInfoItem* JobFeatures::FindFeatureCodeInfo(const QString& code) {
  const auto found = std::ranges::find_if(m_featureCodeInfos, [&code](const CFeatureCodeInfoItem& entry) {
    return entry.userCode.compare(code, Qt::CaseInsensitive) == 0;
  });
  return found == m_featureCodeInfos.end() ? nullptr : &*found;
}

void JobFeatures::UpdateFeatureCodeInfo(const CFeatureCodeInfoItem& info) {
  // A code without an entry gets one unless its command ends a line. Later points move the entry
  // on and clear its command, so a command stays only while the entry is new. An ending command
  // erases the entry, and without one it changes nothing.
  const bool endsLine = ClassifyControlCode(m_library.get(), info.lineworkCommand) == LineworkAction::End;
  CFeatureCodeInfoItem* entry = FindFeatureCodeInfo(info.userCode);
  if (entry && endsLine) {
    m_featureCodeInfos.erase(m_featureCodeInfos.begin() + (entry - m_featureCodeInfos.data()));
  } else if (entry) {
    entry->lineworkCommand.clear();
    entry->recordId = info.recordId;
    entry->location = info.location;
  } else if (!endsLine) {
    m_featureCodeInfos.push_back({.userCode = info.userCode,
                                  .lineworkCommand = info.lineworkCommand,
                                  .recordId = info.recordId,
                                  .location = info.location});
  }
}

void JobFeatures::UpdateFeatureCodeInfos(const KdlFeatureCodeInfoList& infos) {
  for (const CFeatureCodeInfoItem& info : infos) UpdateFeatureCodeInfo(info);
}

}  // namespace corvane
