#pragma once

#include <QString>

#include "corvane/controls/points/select_points_row.h"
#include "corvane/gnss/gps_control_import.h"
#include "corvane/gnss/ui/controlimport/control_import_details.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CGpsImportControlWizard;

/// The job points chosen as control and where their control coordinates come from.
class CWPageGpsImportControlSelect : public CWizardCEPage {
 public:
  explicit CWPageGpsImportControlSelect(CGpsImportControlWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnSourceChanged();
  [[nodiscard]] bool CheckChosenPoints() const;
  /// Appends the newly chosen points in the order of the choice and asks whether those that have control keep it;
  /// false when the surveyor cancels.
  [[nodiscard]] bool AddMissingImportPoints();

  CGpsImportControlWizard& m_wizard;
  CCompoundSelectPointsControl m_points;
};

/// Walks the import points without control and assigns each a mark of the data sheets in a folder, preselecting the
/// nearest.
class CWPageGpsImportControlPickDataSheet : public CWizardCEPage {
 public:
  explicit CWPageGpsImportControlPickDataSheet(CGpsImportControlWizard& wizard);
  ~CWPageGpsImportControlPickDataSheet() override;

  /// Reads the marks of every data sheet of the source's kind in its folder, unless they are loaded already.
  void LoadDataSheets();
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void Refresh();
  void OnBrowse();
  /// Shows the chosen mark.
  void OnDetails();
  [[nodiscard]] QString& Folder();

  CGpsImportControlWizard& m_wizard;
  int m_SelectedIndex = -1;
  int m_Total = 0;
  int m_Done = 0;
  int m_LoadedSource = -1;
  QString m_OpusFolder;
  QString m_NgsFolder;
};

/// Keyed-in control coordinates for each import point without control: on the grid or geodetic.
class CWPageGpsImportControlKeyin : public CWizardCEPage {
 public:
  explicit CWPageGpsImportControlKeyin(CGpsImportControlWizard& wizard);
  ~CWPageGpsImportControlKeyin() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnMethodChanged();
  /// Puts the easting's edit above the northing's where the surveyor reads coordinates so.
  void PlaceHorizontalFields();
  void UpdateLabels();
  void ShowPointInWork();

  CGpsImportControlWizard& m_wizard;
  /// Whether the edits of values 1 and 2 have traded rows.
  bool m_eastingAbove = false;
  double m_Value1 = platform::kUnset;
  double m_Value2 = platform::kUnset;
  double m_Value3 = platform::kUnset;
  int m_Method = 0;
  int m_Total = 0;
  int m_Done = 0;
};

/// What will be stored, the action that follows, and the import on Finish.
class CWPageGpsImportControlResultMultiPoint : public CWizardCEPage {
 public:
  explicit CWPageGpsImportControlResultMultiPoint(CGpsImportControlWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillList();
  /// The chosen row's point is given its control anew.
  void OnRedo();
  void OnShowDetails();
  /// The import point of the chosen row; none, after saying so, when no row is chosen.
  [[nodiscard]] CGpsImportControlPointContainer* ChosenImportPoint();

  CGpsImportControlWizard& m_wizard;
};

/// Brings published or keyed-in control coordinates of job points into the job as GNSS control for its site
/// calibration, then recomputes the calibration, or stops.
class CGpsImportControlWizard : public CWizardCE {
 public:
  explicit CGpsImportControlWizard(const JobHandle& job);
  ~CGpsImportControlWizard() override;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  [[nodiscard]] unsigned GetHelpId() const override;
  bool QueryCancel() override;

  [[nodiscard]] GpsControlImport& Import() { return m_import; }
  [[nodiscard]] ControlSource Source() const { return static_cast<ControlSource>(m_Source); }
  /// Drops the import points whose job point is no longer chosen; false when the surveyor keeps them.
  [[nodiscard]] bool DropDeselectedPoints();
  /// The page that follows the choice of points, or the assignment of one.
  [[nodiscard]] PageChoice NextAfterAssignment() const;
  [[nodiscard]] bool Apply();

  CSelection m_Selection;
  int m_Source = 0;
  int m_Action = 0;

 protected:
  void OnInitDialog() override;

 private:
  friend class CWPageGpsImportControlSelect;

  JobHandle m_job;
  GpsControlImport m_import;
  CWPageGpsImportControlSelect m_selectPage{*this};
  CWPageGpsImportControlKeyin m_keyinPage{*this};
  CWPageGpsImportControlPickDataSheet m_pickPage{*this};
  CWPageGpsImportControlResultSinglePoint m_singleResultPage{*this};
  CWPageGpsImportControlResultMultiPoint m_resultPage{*this};
};

/// Command 33165.
void RunGpsImportControl(const JobHandle& job);

}  // namespace corvane
