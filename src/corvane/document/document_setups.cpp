/*
 * Passes target and calibration lookups on to the current setup, and purges the older versions of
 * a record.
 */
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"

namespace corvane {

const CSmartTarget* CCorvaneDoc::GetTargetInForce() const {
  return m_pCurrentSetup->GetCurrentTarget();
}

CDbId CCorvaneDoc::FindCalibrationControl(const QString& pointName) const {
  return m_pCurrentSetup->FindCalibrationPair(pointName);
}

/// A version that cannot be marked merely stays in the record's history.
void CCorvaneDoc::PurgeEarlierVersions(CSurveyFileRecord& record) {
  for (CSurveyFileRecord* older = record.GetPreviousVersion(); older; older = older->GetPreviousVersion()) {
    // Only versions that the file has marked count as dead bytes.
    if (m_JobFile.PurgeRecord(*older)) m_RecordIndex.AddDeadBytes(older->GetSizeOnDisk());
  }
  // Cut last, since the loop above walks this very chain.
  record.SetPreviousVersion(nullptr);
}

}  // namespace corvane
