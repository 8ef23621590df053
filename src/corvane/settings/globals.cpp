#include "corvane/settings/globals.h"

#include <algorithm>

#include "corvane/features/feature_library.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/remembered_values.h"
#include "corvane/settings/settings.h"
#include "framework/run_memory.h"

namespace corvane {

void CGlobals::ResetForNewJob() {
  m_codes.quickCodeSection.clear();
  m_codes.quickFeatureSection.clear();

  m_featureCodeInfos.clear();

  ForgetRememberedJobValues();
  Load();
}

CFeatureCodeInfoItem* CGlobals::FindFeatureCodeInfo(const QString& code) {
  const auto found = std::ranges::find_if(m_featureCodeInfos, [&code](const CFeatureCodeInfoItem& entry) {
    return entry.userCode.compare(code, Qt::CaseInsensitive) == 0;
  });
  return found == m_featureCodeInfos.end() ? nullptr : &*found;
}

void CGlobals::UpdateFeatureCodeInfo(const CKdlData* library, const CFeatureCodeInfoItem& info) {
  const bool endsLine = ClassifyControlCode(library, info.lineworkCommand) == LineworkAction::End;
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

void CGlobals::UpdateFeatureCodeInfos(const CKdlData* library, const KdlFeatureCodeInfoList& infos) {
  for (const CFeatureCodeInfoItem& info : infos) UpdateFeatureCodeInfo(library, info);
}

CGlobals& GetGlobals() {
  static framework::RunMemory<CGlobals> globals;
  return *globals;
}

}  // namespace corvane
