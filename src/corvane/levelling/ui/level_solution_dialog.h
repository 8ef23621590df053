#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/levelling/ui/level_backsight_information.h"
#include "corvane/levelling/ui/level_result_list.h"
#include "corvane/routines/ui/solution_dialog.h"

namespace corvane {

/// The tab of the level solution dialog that shows the loop's level book.
class CLevelSolutionList : public CSolutionTabPage {
 public:
  CLevelSolutionList();

  [[nodiscard]] QString GetTabTitle() const override;
  [[nodiscard]] int GetTabImage() const override { return 1; }
  [[nodiscard]] CLevelResultListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CLevelResultListControl m_list;
};

/// A levelling input page, which runs beside its level book, on the job it is handed.
class CLevelSolutionInput : public CSolutionInput {
 public:
  CLevelSolutionInput(const JobHandle& job, DialogId layout, Window* owner = nullptr)
      : CSolutionInput(layout, owner), m_job(job) {}

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  [[nodiscard]] PagePlace<CResultListControl> GetOwnResultList() override {
    return PagePlace<CResultListControl>::None();
  }
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::None(); }
  /// The level book of the dialog; null before the dialog shows it.
  [[nodiscard]] CLevelResultListControl* GetLevelList() const { return m_levelList; }

 protected:
  /// The dialog has made its level book.
  virtual void OnLevelBookShown(CLevelResultListControl& /*list*/) {}

 private:
  friend class CLevelSolutionDialog;
  JobHandle m_job;
  CLevelResultListControl* m_levelList = nullptr;
};

/// The tabbed frame in which a levelling input page runs: the page, and the loop's level book.
class CLevelSolutionDialog : public CSolutionDialog {
 public:
  explicit CLevelSolutionDialog(CLevelSolutionInput& page);

 protected:
  void AddPages() override;

 private:
  CLevelSolutionInput& m_levelPage;
  CLevelSolutionList m_listPage;
};

/// Runs the page, which stays the caller's, in the level solution dialog.
DialogResult RunLevelSolutionDialog(CLevelSolutionInput& page);

/// The page from which a level run of the open loop is observed: the loop's state, and its four steps (a sideshot, a
/// stake, a turn to a benchmark and a turn to a turning point), each a screen of its own after which the loop's running
/// state is put back when the step was abandoned.
class CLevelStart : public CLevelSolutionInput {
 public:
  explicit CLevelStart(const JobHandle& job);

  [[nodiscard]] QString GetTitle() const override { return m_loopName; }
  [[nodiscard]] const QString& GetLoopName() const { return m_loopName; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;
  bool QueryCancel() override;
  void OnLevelBookShown(CLevelResultListControl& list) override;

 private:
  void Refresh();
  void EnableSteps(bool enable);
  /// The frame of every step; the step gives whether the loop's running state is put back.
  void RunStep(const std::function<bool(CLevelLoopObject&, CLevelResultListControl&)>& step);
  bool RunSideshot(CLevelLoopObject& loop, CLevelResultListControl& list);
  bool RunStakeout(CLevelLoopObject& loop, CLevelResultListControl& list);
  bool RunTurnToBenchmark(CLevelLoopObject& loop, CLevelResultListControl& list);
  bool RunTurnToTurningPoint(CLevelLoopObject& loop, CLevelResultListControl& list);
  void OnSettings();
  [[nodiscard]] CLevelLoopObject* FindLoop() const;

  QString m_loopName;
  QString m_summary;
  QString m_balance;
  QString m_total;
  CLevelBacksightInformation m_backsightInformation;
  bool m_stepsDisabled = false;
};

/// The levelling sideshot of the loop's current setup: 0 done, -3 abandoned.
int RunLevelSideshot(const JobHandle& job, CLevelLoopObject* loop, CLevelResultListControl* list);
/// The turn to a benchmark: 0 done, -3 abandoned, -5 the loop was closed on a benchmark of the job.
int RunLevelTurnToBenchmark(const JobHandle& job, CLevelLoopObject* loop, CLevelResultListControl* list);

}  // namespace corvane
