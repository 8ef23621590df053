#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/selection.h"
#include "framework/files/legacy_job_file.h"

namespace corvane {
namespace {

/// Only the framing of legacy records is known, not their contents. To pass over one would lose the surveyor's data
/// without a word, so a file that holds any is refused.
bool HoldsNoRecords(CJobFile& file) {
  if (!file.GoToFirstRecord()) return false;
  while (const auto head = file.ReadRecordHead()) {
    if (head->type != LegacyRecordType::None || !file.SkipRecordData()) return false;
  }
  return true;
}

}  // namespace

bool CJobFileDoc::ConvertLegacyJob(CJobFile& file) {
  return HoldsNoRecords(file);
}

bool CJobFileDoc::LinkLegacyJob(CJobFile& file) {
  return HoldsNoRecords(file);
}

bool CJobFileDoc::ExportToLegacyJob(CJobFile& file, const CSelection& selection) const {
  if (selection.GetCount() > 0) return false;
  LegacyJobInfo info = file.GetInfoBlock();
  info.distanceUnit = static_cast<std::uint16_t>(m_units.distance);
  info.angleUnit = static_cast<std::uint16_t>(m_units.angle);
  return file.WriteInfoBlock(info);
}

}  // namespace corvane
