#pragma once

#include <functional>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/raw_data/setup_record_edit.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Corrects a stored station setup: its station, instrument height, backsight, circle, ppm and refraction. The record
/// gets a new version under its id, and the job is worked out again from the raw data.
class CEditStationSetupRecordDlg : public CDialogCE {
 public:
  CEditStationSetupRecordDlg(const JobHandle& job, const CSurveyFileRecordStationSetup& record,
                             Window* owner = nullptr);

  /// False, after telling the surveyor, when the record names a point that the job no longer has.
  [[nodiscard]] bool CanEdit() const { return m_before.has_value(); }
  DialogResult DoModal() override;

  /// Told at once of a point that the surveyor stores through the station or backsight row, whether or not the
  /// dialog then ends with OK.
  std::function<void()> m_onPointStored;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void OnCalculator();
  void ValidatePoint(CDataExchange& dx, ControlId id, const QString& name, const QString& before);
  [[nodiscard]] bool Store();
  [[nodiscard]] bool IsHeightHidden() const { return m_record.m_setupFlags.testFlag(SetupFlag::HorizontalOnly); }

  JobHandle m_job;
  CSurveyFileRecordStationSetup m_record;
  std::optional<SetupValues> m_before;
  SetupValues m_values;
  CCompoundExistingPointControl m_stationRow;
  CCompound_HI_Control m_heightRow;
  CCompoundPointOrDirectionControl m_backsightRow;
};

}  // namespace corvane
