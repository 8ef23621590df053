#pragma once

#include <memory>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/point_editing.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/routines/traverse_adjustment.h"
#include "corvane/routines/traverse_detection.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CTraverseAdjustWizard;

/// The traverse and the adjustments to make: the traverse is a polyline through its stations, given in the row's ways
/// or picked from the traverses found in the job.
class CTraverseAdjustSetup : public CWizardCEPage {
 public:
  explicit CTraverseAdjustSetup(CTraverseAdjustWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  /// The page's own line, which the row shares until the page is left.
  CPolyRecord m_traverse{PolyStorage::Temporary};
  bool m_adjustAngles = false;
  bool m_adjustByCompass = false;
  bool m_adjustElevations = false;
  /// The setups that the surveyor agreed may end, which end when the adjustment is stored.
  SetupsToClear m_setupsToEnd;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void PickDetectedTraverse();
  void OfferElevations();
  [[nodiscard]] bool ValidateTraversePoints(const CPolyRecord& traverse);
  [[nodiscard]] bool CheckTraverseShape(const CPolyRecord& traverse);

  CTraverseAdjustWizard& m_wizard;
  CCompoundPolyLineControl m_traverseRow;
};

/// The angle at the closing point, for the angle adjustment.
class CTraverseAdjustAngle : public CWizardCEPage {
 public:
  explicit CTraverseAdjustAngle(CTraverseAdjustWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CTraverseAdjustWizard& m_wizard;
  CCompoundAngleControl m_angleRow;
  double m_closingAngle = 0;
  QString m_offeredFor;  ///< The traverse whose measured closing angle was offered.
};

/// What the compass rule closes on: the first point, or known coordinates.
class CTraverseAdjustCompass : public CWizardCEPage {
 public:
  explicit CTraverseAdjustCompass(CTraverseAdjustWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableKnownLocation();

  CTraverseAdjustWizard& m_wizard;
  CCompoundLocationControl m_locationRow;
  int m_closeOn = 0;
  CLocation m_location{0, 0, kUnset};
};

/// The report of a preview, and the store on Finish.
class CTraverseAdjustSolve : public CWizardCEPage {
 public:
  explicit CTraverseAdjustSolve(CTraverseAdjustWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;
  [[nodiscard]] CResultListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CTraverseAdjustWizard& m_wizard;
  CResultListControl m_list;
  bool m_stored = false;
};

/// Adjusts a closed traverse by the angle rule, the compass rule or both, from a preview to the store.
class CTraverseAdjustWizard : public CWizardCE {
 public:
  explicit CTraverseAdjustWizard(const JobHandle& job);

  /// Previews the adjustment, or stores it after a backup of the job.
  [[nodiscard]] bool RunAdjustment(bool store);

  JobHandle m_job;
  CPolyRecord m_traverse{PolyStorage::Temporary};
  bool m_adjustElevations = false;
  bool m_adjustAngles = false;
  bool m_adjustByCompass = false;
  double m_closingAngle = 0;
  bool m_closeOnKnownLocation = false;
  CLocation m_knownClosingLocation{0, 0, kUnset};
  SetupsToClear m_setupsToEnd;

 private:
  CTraverseAdjustSetup m_setupPage{*this};
  CTraverseAdjustAngle m_anglePage{*this};
  CTraverseAdjustCompass m_compassPage{*this};
  CTraverseAdjustSolve m_solvePage{*this};
  CTraverseAdjustment m_adjustment{m_job.Document()};
};

/// Offers the closed traverses found in the job's records, the most precise first.
class CTraverseAdjustPickTraverse : public CDialogCE {
 public:
  explicit CTraverseAdjustPickTraverse(const JobHandle& job);
  ~CTraverseAdjustPickTraverse() override;

  /// The chosen traverse's polyline, which lives as long as the dialog; none until OK.
  [[nodiscard]] const CPolyRecord* GetChosenPolyline() const { return m_chosen; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowPreview();

  JobHandle m_job;
  std::vector<CDetectedTraverse> m_traverses;
  const CPolyRecord* m_chosen = nullptr;
  std::unique_ptr<CMiniPreviewMapCtrl> m_planMap;
  std::unique_ptr<CMiniPreviewMapCtrl> m_profileMap;
};

}  // namespace corvane
