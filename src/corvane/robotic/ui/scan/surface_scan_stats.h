#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CSurfaceScanDataManager;
class CSurfaceScanWizard;
class ScanJobHost;
class SurfaceScanWorker;
struct PreparedScan;

/// The second page of the surface scan: what the area will give, whether its points are stored and from which name;
/// Next marks the points on the results' maps and starts the scan.
class CSurfaceScanStats : public CWizardCEPage {
 public:
  CSurfaceScanStats(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state);
  /// Stops the scan and waits for its worker.
  ~CSurfaceScanStats() override;

  PageChoice OnWizardNext() override;
  bool CanCloseAll(bool opening) override;

  void ClearPlan();
  void SetStorePointName(const QString& name) { m_storePointName = name; }
  /// The area, the number of points and the time the scan is expected to take.
  void ShowPlan(const QString& area, const QString& count, const QString& time);
  [[nodiscard]] bool IsScanning() const;
  /// Ends the scan, if one runs, and waits for its worker.
  void StopWorker();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// False when the surveyor cancelled it.
  [[nodiscard]] bool DrawPreview(const PreparedScan& scan);
  void StartScan(PreparedScan scan);
  void AddStartNote(const PreparedScan& scan);

  CSurfaceScanWizard& m_wizard;
  CSurfaceScanDataManager& m_state;
  CCompoundStorePointControl m_storePointRow;
  QString m_storePointName;
  bool m_store = false;
  QString m_area;
  QString m_count;
  QString m_time;
  QString m_progress;
  QString m_status;
  /// A cancelled preview holds back the preview of the next Next; the stop event a finished scan leaves does not.
  bool m_previewCancelled = false;
  std::unique_ptr<ScanJobHost> m_host;
  std::unique_ptr<SurfaceScanWorker> m_worker;
};

}  // namespace corvane
