#pragma once

#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "corvane/robotic/ui/scan/surface_scan_results.h"
#include "corvane/robotic/ui/scan/surface_scan_setup.h"
#include "corvane/robotic/ui/scan/surface_scan_stats.h"
#include "framework/ui/dialog.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// The layer, description, time limit and distance range of the scan's points.
class CSurfaceScanSettings : public CDialogCE {
 public:
  /// The job whose layers the scan layer is chosen from.
  explicit CSurfaceScanSettings(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  JobHandle m_job;
  CCompoundLayerControl m_layerRow;
  QString m_description;
  int m_timeLimit = 60;
  double m_minimumRange = 0;  ///< In the job's distance unit, as shown.
  double m_maximumRange = 0;
};

/// The surface scan: the area, its statistics and the scan with its results. While it is open, new points fall on the
/// scan layer.
class CSurfaceScanWizard : public CWizardCE {
 public:
  explicit CSurfaceScanWizard(const JobHandle& job);
  /// Makes the layer that was the default before the wizard the default again.
  ~CSurfaceScanWizard() override;

  bool QueryCancel() override;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CSurfaceScanDataManager& GetState() { return m_state; }
  [[nodiscard]] CSurfaceScanSetup& GetSetupPage() { return m_setupPage; }
  [[nodiscard]] CSurfaceScanStats& GetStatsPage() { return m_statsPage; }
  [[nodiscard]] CSurfaceScanResults& GetResultsPage() { return m_resultsPage; }
  /// A start note is in the job, and the end note is still due.
  void SetScanNoteDue() { m_scanNoteDue = true; }
  /// Sums up the scan that has ended in the job, once, where its start note is there.
  void AddEndNote();

 protected:
  void OnFinish() override;

 private:
  void PrepareScanLayer();

  JobHandle m_job;
  CSurfaceScanDataManager m_state;
  CSurfaceScanSetup m_setupPage{*this, m_state};
  CSurfaceScanStats m_statsPage{*this, m_state};
  CSurfaceScanResults m_resultsPage{*this, m_state};
  bool m_scanNoteDue = false;
  QString m_previousDefaultLayer;
};

}  // namespace corvane
