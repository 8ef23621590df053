#pragma once

#include <optional>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/robotic/scan/scan_area.h"
#include "corvane/robotic/scan/scan_face_view.h"
#include "corvane/robotic/scan/scan_sequence.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CSurfaceScanDataManager;
class JobHandle;
class CSurfaceScanSetup;
class CSurfaceScanWizard;

/// A grid prepared from one of the two tabs, with what the statistics page tells of it.
struct PreparedScan {
  ScanSequence sequence;
  QString areaText;
  ScanMethod method = ScanMethod::ByDistances;
  ScanFaceView faceView;
  /// The distance at which the preview marks a window of angles; unset when a corner has none.
  double previewDistance = kUnset;
};

/// The scan area as a window of angles between two corners, each a point of the job or a direction typed or measured.
class CSurfaceScanSetupAngle : public CEasyTabPage {
 public:
  explicit CSurfaceScanSetupAngle(CSurfaceScanSetup& setup);

  /// Reads the tab and prepares its grid; a fault is reported. Empty after a fault.
  [[nodiscard]] std::optional<PreparedScan> Prepare();
  void CheckScanExtents();
  void CheckScanSpacing();

  AngleScanArea m_area;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] std::optional<AngleGrid> ReadAndPrepare();
  void SetFlagsFromModes();
  void ShowCornerControls();
  void MeasureCorner(int corner);
  void RunCheck(bool extents);

  CSurfaceScanSetup& m_setup;
  CSimpleScrollButton m_cornerModes[2];
  CCompoundExistingPointControlSmall m_cornerPoints[2];
  CCompoundSmartTargetsCtrl m_targetRow;
  int m_exchangeFlags = 15;
};

/// The scan area as a plane rectangle through three points of the job, which may be measured and stored on the spot.
class CSurfaceScanSetupDis : public CEasyTabPage {
 public:
  explicit CSurfaceScanSetupDis(CSurfaceScanSetup& setup);

  [[nodiscard]] std::optional<PreparedScan> Prepare();
  void CheckScanExtents();
  void CheckScanSpacing();

  PlaneScanArea m_area;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] std::optional<DistanceGrid> ReadAndPrepare();
  void MeasurePoint(int index);
  void RunCheck(bool extents);

  CSurfaceScanSetup& m_setup;
  CCompoundExistingPointControlSmall m_pointRows[3];
  CCompoundSmartTargetsCtrl m_targetRow;
};

/// The first page of the surface scan: the method, and the area by angles or by distances.
class CSurfaceScanSetup : public CWizardCEPage {
 public:
  CSurfaceScanSetup(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state);
  ~CSurfaceScanSetup() override;

  PageChoice OnWizardNext() override;
  /// Of the method in force, with its area text; empty after a fault, which has been reported.
  [[nodiscard]] std::optional<PreparedScan> Prepare();
  [[nodiscard]] ScanMethod GetMethod() const { return static_cast<ScanMethod>(m_methodIndex); }
  [[nodiscard]] CSurfaceScanDataManager& GetState() { return m_state; }
  /// The wizard's job.
  [[nodiscard]] const JobHandle& Job() const;
  [[nodiscard]] CSurfaceScanSetupAngle& GetAngleTab() { return m_angleTab; }
  [[nodiscard]] CSurfaceScanSetupDis& GetDistanceTab() { return m_distanceTab; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnMethodChosen();
  void SelectMethodTab();
  void RunCheck(bool extents);

  CSurfaceScanWizard& m_wizard;
  CSurfaceScanDataManager& m_state;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CSurfaceScanSetupAngle m_angleTab;
  CSurfaceScanSetupDis m_distanceTab;
  int m_methodIndex = 0;
};

/// The message of a fault in preparing the grid, for the method; none for a grid that was prepared.
[[nodiscard]] TextId ScanGridMessage(ScanMethod method, ScanGridResult result);
/// Whether the instrument can scan: it is no manual instrument and it turns. Otherwise says why.
[[nodiscard]] bool CheckScanningInstrument();

}  // namespace corvane
