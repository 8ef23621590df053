#pragma once

#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;

/// Asks for an alignment's name, point of beginning and start station before it is stored. On OK the alignment has
/// taken them; the point of beginning is a point of the job or a keyed-in location, with an elevation when the
/// alignment has a profile.
class CEditAlignmentPromptPOB : public CDialogCE {
 public:
  /// The alignment is the caller's. Without `nameEditable` the name is shown but cannot be changed.
  CEditAlignmentPromptPOB(const JobHandle& job, bool nameEditable, CPolyRecord& alignment, Window* parent = nullptr);

  /// Proposed from the alignment; a caller may replace the proposal before the run.
  QString m_name;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  /// False, after saying why, when the point of beginning cannot start the alignment.
  [[nodiscard]] bool CheckStart();

  JobHandle m_job;
  CPolyRecord& m_alignment;
  bool m_nameEditable;
  CCompoundLocationControl m_startRow;
  CCompoundStationControl m_stationRow;
  CLocation m_start;
  QString m_startName;
  bool m_startIsPoint = false;
  double m_startStation;
};

}  // namespace corvane
