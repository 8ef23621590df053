#pragma once

#include <memory>
#include <optional>

#include "corvane/controls/scroll_button.h"
#include "corvane/robotic/scan/scan_face_view.h"
#include "corvane/robotic/scan/scan_job_host.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wizard.h"
#include "platform/system/clock.h"

namespace corvane {

class CPreviewMapCtrl;
class CSurfaceScanDataManager;
class CSurfaceScanResults;
class CSurfaceScanWizard;

/// The running figures of the scan: times, where it is, and how many points failed, were stored or were out of range.
class CSurfaceScanResultsTab : public CEasyTabPage {
 public:
  explicit CSurfaceScanResultsTab(CSurfaceScanResults& results);

  /// False once the surveyor's confirmed stop has finished the wizard.
  bool Refresh();

 protected:
  void OnInitDialog() override;

 private:
  void RefreshStatus();

  CSurfaceScanResults& m_results;
  QString m_shown;
  QString m_timeTaken;
  platform::Clock::time_point m_lastStatusRead{};
};

/// The scan's points on a plan and on an upright view of the scanned face.
class CSurfaceScanResultsMapTab : public CEasyTabPage {
 public:
  explicit CSurfaceScanResultsMapTab(CSurfaceScanResults& results);
  ~CSurfaceScanResultsMapTab() override;

  void Refresh();
  void OnActivate(bool active) override;
  [[nodiscard]] CPreviewMapCtrl& PlanMap() { return *m_planMap; }
  [[nodiscard]] CPreviewMapCtrl& FaceMap() { return *m_faceMap; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowChosenMap();

  CSurfaceScanResults& m_results;
  CSimpleScrollButton m_mapChoice;
  std::unique_ptr<CPreviewMapCtrl> m_planMap;
  std::unique_ptr<CPreviewMapCtrl> m_faceMap;
};

/// The last page of the surface scan, shown while the worker scans and after: it suspends the scan while the link to
/// the instrument is lost, shows the running figures and the maps, and closes the wizard after a confirmed stop.
class CSurfaceScanResults : public CWizardCEPage, public ScanPreview {
 public:
  CSurfaceScanResults(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state);
  ~CSurfaceScanResults() override;

  /// Ends a scan that still runs, sums it up in the job, and goes straight to the set-up page.
  PageChoice OnWizardBack() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  /// The figures rest while another screen covers the page; the scan goes on.
  bool CanCloseAll(bool opening) override;

  /// A new scan starts on empty maps, with its own face view: what an earlier scan of this wizard drew goes.
  void BeginScan(const ScanFaceView& view);
  /// The scan's preview, before it starts: a mark for each node at where it lies.
  void AddPreScanNode(int pointIndex, const CLocation& location);
  void ZoomToPreview();
  void AddStoredPoint(const QString& name, const QString& description, const CLocation& location) override;
  void MarkNode(int pointIndex, bool failed) override;

  [[nodiscard]] CSurfaceScanDataManager& GetState() { return m_state; }
  [[nodiscard]] CSurfaceScanWizard& GetWizard() { return m_wizard; }
  void StopTimer() { m_timer.Stop(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnTick();
  void WatchLink();
  [[nodiscard]] bool AwaitsTheTrialOfTheLink();

  CSurfaceScanWizard& m_wizard;
  CSurfaceScanDataManager& m_state;
  CEasyTab m_tabs;
  CSurfaceScanResultsTab m_resultsTab;
  CSurfaceScanResultsMapTab m_mapTab;
  CPreciseTimer m_timer;
  ScanFaceView m_faceView;
  /// The link is down and the surveyor is asked whether to stop: a No has the link tried again.
  bool m_linkDueAfterQuestion = false;
  /// The link is down and the scan held: it is waited for once the worker has left its node.
  bool m_linkWaitDue = false;
  /// The link was taken back on the instrument's word, as a cable instrument opens its port only for its next
  /// exchange: the node visit after this many is the link's trial, and until it has ended the link is not judged lost
  /// on what it did before.
  std::optional<int> m_trialAfterVisits;
};

}  // namespace corvane
