#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

enum class WelcomeChoice { OpenRecent, NewJob, OpenOther, MeasureWithoutJob, Leave };

/// Offers the recent jobs, a new job or another job file, and, while no job is open, measuring without one. It only
/// records the choice.
class CWelcomeDlg : public CDialogCE {
 public:
  /// `forced`: the surveyor asked for it, so cancelling goes back to the open job and needs no question.
  CWelcomeDlg(QStringList recentJobs, bool forced);

  [[nodiscard]] WelcomeChoice GetChoice() const { return m_choice; }
  [[nodiscard]] const QString& GetChosenPath() const { return m_chosenPath; }

 protected:
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  void Choose(WelcomeChoice choice);
  void OpenSelectedJob();
  void UpdateButtons();

  QStringList m_recentJobs;
  bool m_forced;
  WelcomeChoice m_choice = WelcomeChoice::Leave;
  QString m_chosenPath;
};

}  // namespace corvane
