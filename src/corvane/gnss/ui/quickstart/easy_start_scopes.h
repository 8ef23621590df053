#pragma once

namespace corvane {

class CGpsEasyStartSurveyWizard;

/// Stops the quick-start wizard's status timer for the length of a scope, as while a dialog of its own is open, and
/// starts it again afterwards unless something inside has done so.
class CSuspendWizTimer {
 public:
  explicit CSuspendWizTimer(CGpsEasyStartSurveyWizard& wizard);
  CSuspendWizTimer(const CSuspendWizTimer&) = delete;
  CSuspendWizTimer& operator=(const CSuspendWizTimer&) = delete;
  virtual ~CSuspendWizTimer();

 private:
  CGpsEasyStartSurveyWizard& m_wizard;
};

/// Notices when the job's GNSS base goes during a scope, as when a dialog opened over the wizard found that the base
/// has changed and gave it up. The wizard then leaves the page: back to where the base is set up again, or closed
/// when there is nowhere to go back to. Made before a `CSuspendWizTimer` of the same handler, so that the timer runs
/// again before the page is left.
class CLeaveEasySetup_HandleDetectChangeOfBase {
 public:
  explicit CLeaveEasySetup_HandleDetectChangeOfBase(CGpsEasyStartSurveyWizard& wizard);
  CLeaveEasySetup_HandleDetectChangeOfBase(const CLeaveEasySetup_HandleDetectChangeOfBase&) = delete;
  CLeaveEasySetup_HandleDetectChangeOfBase& operator=(const CLeaveEasySetup_HandleDetectChangeOfBase&) = delete;
  virtual ~CLeaveEasySetup_HandleDetectChangeOfBase();

  /// The job had a GNSS base point when the scope began, and has none now.
  [[nodiscard]] bool BaseLost() const;

 private:
  CGpsEasyStartSurveyWizard& m_wizard;
  bool m_hadBase;
};

}  // namespace corvane
