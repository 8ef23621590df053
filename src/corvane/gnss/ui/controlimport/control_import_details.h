#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CGpsDataSheetPoint;
class CGpsImportControlPointContainer;
class CGpsImportControlWizard;

/// One mark of a data sheet: its file, name and designation, its positions and what the sheet says of it.
class CGpsDataSheetPointShowDetails : public CDialogCE {
 public:
  /// The mark is borrowed.
  explicit CGpsDataSheetPointShowDetails(const CGpsDataSheetPoint& mark, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  const CGpsDataSheetPoint& m_mark;
  CResultListControl m_lines;
};

/// What will be stored for one import point: its control coordinates beside the job point's, and the mark they come
/// from. Alone it only shows them, with Close in place of Finish.
class CWPageGpsImportControlImportPointDetails : public CWizardCEPage {
 public:
  /// The import point is borrowed; without one the page shows nothing until a derived page fills it.
  explicit CWPageGpsImportControlImportPointDetails(const JobHandle& job,
                                                    const CGpsImportControlPointContainer* importPoint = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void Fill(const CGpsImportControlPointContainer& importPoint);

 private:
  JobHandle m_job;
  const CGpsImportControlPointContainer* m_importPoint;
  CResultListControl m_lines;
};

/// The end of the control import for a single point: its details, the action that follows, and the import on Finish.
class CWPageGpsImportControlResultSinglePoint : public CWPageGpsImportControlImportPointDetails {
 public:
  explicit CWPageGpsImportControlResultSinglePoint(CGpsImportControlWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CGpsImportControlWizard& m_wizard;
};

/// The details of one import point, from a row of the results of several.
class CGpsImportControlShowImportPointDetailsWizard : public CWizardCE {
 public:
  CGpsImportControlShowImportPointDetailsWizard(const JobHandle& job,
                                                const CGpsImportControlPointContainer& importPoint,
                                                Window* parent = nullptr);

  bool QueryCancel() override { return true; }

 private:
  CWPageGpsImportControlImportPointDetails m_page;
};

/// The actions that may follow the import, in the order of their codes, each with its code as item data.
void AddControlImportActions(CCustomComboBox& combo);

}  // namespace corvane
