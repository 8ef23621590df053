#include "corvane/gnss/ui/quickstart/easy_start_scopes.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/ui/quickstart/easy_start_pages.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"

namespace corvane {
namespace {

bool JobHasGnssBasePoint(const JobHandle& job) {
  return job.Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
}

}  // namespace

CSuspendWizTimer::CSuspendWizTimer(CGpsEasyStartSurveyWizard& wizard) : m_wizard(wizard) {
  m_wizard.StopStatusTimer();
}

CSuspendWizTimer::~CSuspendWizTimer() {
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  if (!m_wizard.IsUpdating()) std::ignore = m_wizard.StartStatusTimer();
}

CLeaveEasySetup_HandleDetectChangeOfBase::CLeaveEasySetup_HandleDetectChangeOfBase(CGpsEasyStartSurveyWizard& wizard)
    : m_wizard(wizard), m_hadBase(JobHasGnssBasePoint(wizard.Job())) {}

CLeaveEasySetup_HandleDetectChangeOfBase::~CLeaveEasySetup_HandleDetectChangeOfBase() {
  if (!BaseLost()) return;
  if (CGpsEasyStartSurveyWizardPage* page = m_wizard.CurrentPage()) {
    page->MarkBaseChanged();
  } else {
    m_wizard.m_baseChanged = true;
  }
  if (m_wizard.IsPastFirstPage()) {
    m_wizard.OnBack();
  } else {
    m_wizard.CloseWithCancel();
  }
}

bool CLeaveEasySetup_HandleDetectChangeOfBase::BaseLost() const {
  return m_hadBase && !JobHasGnssBasePoint(m_wizard.Job());
}

}  // namespace corvane
