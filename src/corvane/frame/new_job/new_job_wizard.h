#pragma once

#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/frame/new_job/new_job_answers.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// A page of the new-job wizard. All of them edit the wizard's one set of answers.
class NewJobPage : public CWizardCEPage {
 protected:
  NewJobPage(DialogId layout, NewJobAnswers& answers) : CWizardCEPage(layout), m_answers(answers) {}

  NewJobAnswers& m_answers;
};

/// The job's name and folder, over a summary of the other answers, with which the job can be created at once.
class CNewProjectWizardFilename : public NewJobPage {
 public:
  explicit CNewProjectWizardFilename(NewJobAnswers& answers);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override { return ValidateJobFile() ? kAdjacentPage : kStayOnPage; }
  bool OnWizardFinish() override { return ValidateJobFile(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool ValidateJobFile();
  void OnBrowseJobFile();
  void TakeOrientationOfRememberedZone();
  void FillSummary();

  CResultListControl m_summary;
};

/// Units and directions.
class CNewProjectWizardSettings : public NewJobPage {
 public:
  explicit CNewProjectWizardSettings(NewJobAnswers& answers);

  /// The units chosen stay chosen on the way back, so that finishing from the first page creates the job in them.
  PageChoice OnWizardBack() override { return UpdateData() ? NewJobPage::OnWizardBack() : kStayOnPage; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CDescriptiveMenuButton m_curvature;
};

/// The file, if any, whose points the job starts with. One from another folder is copied beside the new job.
class CNewProjectWizardControlFile : public NewJobPage {
 public:
  explicit CNewProjectWizardControlFile(NewJobAnswers& answers);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ValidateControlFile(CDataExchange& dx, ControlFileUse use, const QString& name) const;
  void OnControlKindChanged();
  void OnBrowseControlFile();
};

/// Where the new job's coordinate system comes from and, when it is chosen here, which it is.
class CNewProjectWizardProjection : public CProjectionRecordSelection {
 public:
  explicit CNewProjectWizardProjection(NewJobAnswers& answers);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  /// Out of the remembered selection, or into it while the selection is used.
  void StoreOrRestoreSelection(bool store) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// In the units chosen for the new job, which is not yet open.
  void ShowRecordDetails() override;

 private:
  [[nodiscard]] bool& SwitchAnswer() const;
  void OnUseProjectionClicked();
  void UpdateProjectionControls();

  NewJobAnswers& m_answers;
};

class CNewProjectWizardFirstPoint : public NewJobPage {
 public:
  explicit CNewProjectWizardFirstPoint(NewJobAnswers& answers);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override { return UpdateData() ? NewJobPage::OnWizardBack() : kStayOnPage; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ExchangePosition(CDataExchange& dx);
  void ShowPointFields();
};

/// Asks for all that a new job needs. It creates no job: Finish remembers the answers and gives the document the new
/// units, and the document does the rest from `GetOptions`.
class CNewProjectWizard : public CWizardCE {
 public:
  CNewProjectWizard();

  [[nodiscard]] NewJobOptions GetOptions();

 protected:
  void OnFinish() override { ApplyAnswers(); }
  /// The projection page lists the map projections' zones whatever the open job uses: the job's own come back.
  void OnCancel() override;

 private:
  void ApplyAnswers();

  NewJobAnswers m_answers = NewJobAnswers::Recall();
  CNewProjectWizardFilename m_fileNamePage{m_answers};
  CNewProjectWizardSettings m_settingsPage{m_answers};
  CNewProjectWizardControlFile m_controlFilePage{m_answers};
  CNewProjectWizardProjection m_projectionPage{m_answers};
  CNewProjectWizardFirstPoint m_firstPointPage{m_answers};
};

}  // namespace corvane
