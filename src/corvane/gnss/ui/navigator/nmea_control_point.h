#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/ui/calibration_point_list.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CHvnLocalizer;

/// Asks for the control point that the navigator measures and, once the navigator has pairs of its own, lets the
/// surveyor switch their horizontal use on or off. The localizer is borrowed; it holds the navigator's pairs.
class CNmeaGpsControlPrompt : public CDialogCE {
 public:
  CNmeaGpsControlPrompt(const JobHandle& job, CHvnLocalizer& localizer, Window* parent = nullptr);

  /// Empty: the surveyor changed the list only.
  QString m_name;

  /// Writes the list's ticks into the job's navigator pairs, with one job note for the change. Whether any differed.
  bool ApplyCalibrationFlags();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool ShowsList() const;
  /// False when the surveyor answered No to measuring the point.
  [[nodiscard]] bool ConfirmPoint(const CPointRecord& point) const;

  JobHandle m_job;
  CHvnLocalizer& m_localizer;
  CCompoundExistingPointControl m_pointRow;
  CLocalizationListCtrl m_list;
};

}  // namespace corvane
