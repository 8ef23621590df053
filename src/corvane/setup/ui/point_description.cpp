#include "corvane/setup/ui/point_description.h"

#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/job_file_doc.h"

namespace corvane {

void TakeDescriptionRow(CNewRecordData& point, CCompoundSmartDescCtrl& row, PromptGroup group) {
  // The codes are readied first, so that the values entered for them reach the point.
  const bool drawsLines = row.ApplyCodeToLinework();
  TakeRowCodes(point, row);
  point.m_prompts.attributes = drawsLines || point.GetJob().ShouldPromptForAttributes(group);
}

void BlankRowAttributes(CCompoundSmartDescCtrl& row) {
  KdlFeatureCodeInfoList blank;
  CopyKdlAttributeNames(blank, row.m_featureCodeInfos);
  row.m_featureCodeInfos = std::move(blank);
  if (row.IsFeatureCodeMode()) row.RebuildMenuInFeatureMode();
}

}  // namespace corvane
