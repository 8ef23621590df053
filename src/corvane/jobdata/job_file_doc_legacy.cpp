#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/selection.h"
#include "framework/files/legacy_job_file.h"

namespace corvane {
namespace {

/// Only the framing of legacy records is known, not their contents. To pass over one would lose the surveyor's data
/// without a word, so a file that holds any is refused. Deleted records alone are passed over: a record of a type
/// that is not known, or one cut short by the file's end, is damage that may hide one of the surveyor's.
bool HoldsNoRecords(CJobFile& file) {
  if (!file.GoToFirstRecord()) return false;
  while (file.GetPosition() < file.GetLength()) {
    if (!file.ReadRecordHead() || !file.IsDeletedRecord() || !file.SkipRecordData()) return false;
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
