/*
 * Runs the receiver page of a rover that works without a base. Each poll refreshes the shared
 * wizard status under its lock, feeds two latching counters, tracking first and then convergence,
 * and turns the result into the progress line. Once both have latched and the receiver answers
 * without an error, the page announces it once and shows Finish or Next. The quick start dialog
 * halts the polling while it is open.
 */
#include "corvane/gnss/ui/quickstart/easy_start_nvq_page.h"

#include <mutex>

#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/quickstart/nvq_quick_start_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21431};
constexpr ControlId kQuickStart{4092};

constexpr TextId kRoverHeading{4867};
constexpr TextId kRoverAntennaHeading{4868};
constexpr TextId kStatusFailed{4866};
constexpr TextId kConverged{7084};
constexpr TextId kFinishToStart{4861};
constexpr TextId kNextToCoordinates{7085};
constexpr TextId kThenPress{7154};
constexpr TextId kWaitingForService{7592};
constexpr TextId kConverging{7593};

/// Without a precision check of its own, the service's position is taken as converged within this, in metres.
constexpr double kDefaultPrecision = 0.05;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

// Read afresh at each count, so changed criteria apply from the next poll until convergence has
// latched.
double PrecisionThreshold() {
  const GnssCriteria& criteria = GetSettings().m_gnssCriteria.nvq;
  return criteria.useHrms ? criteria.hrms : kDefaultPrecision;
}

/// Up by one, or down by one towards 0; true when the count passes the latch.
bool Count(int& count, bool seen) {
  // A miss costs one step and does not start the count again: five hits, a miss and two hits give
  // 5, 4, 5, 6, and the 6 passes the latch of 5.
  if (seen) return ++count > CGpsEasyStartSurveySetNvqPage::kLatchPolls;
  if (count > 0) --count;
  return false;
}

}  // namespace

CGpsEasyStartSurveySetNvqPage::CGpsEasyStartSurveySetNvqPage(CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveySetReceiverPage(wizard, kLayout) {}

void CGpsEasyStartSurveySetNvqPage::OnInitDialog() {
  CGpsEasyStartSurveySetReceiverPage::OnInitDialog();
  SetHeadings(kRoverHeading, kRoverAntennaHeading);
  ShowDlgItem(kIdWizardBack, false);
  ShowDlgItem(kQuickStart, false);
  OnClick(kQuickStart, [this] { OnQuickStart(); });
}

// The antenna is copied first because the rover indicators depend on whether it has a measured
// height. The logging interval is chosen before LoadControls, which puts it into the combo box.
// The base class call at the end polls the receiver at once.
bool CGpsEasyStartSurveySetNvqPage::IsPageAvailable(bool forward) {
  m_antenna = m_wizard.m_roverAntenna;
  ShowRoverIndicators(forward);
  if (forward) {
    ShowNavigation(false, false);
    ChooseLoggingInterval();
    LoadControls();
  }
  ShowAntenna();
  return CGpsEasyStartSurveySetReceiverPage::IsPageAvailable(forward);
}

void CGpsEasyStartSurveySetNvqPage::CountTracking(const CRtkStatusOutputData& status) {
  if (!m_tracking) m_tracking = Count(m_trackingCount, status.HasValidTectonicPlateID());
}

void CGpsEasyStartSurveySetNvqPage::CountConvergence(const CRtkStatusOutputData& status) {
  if (m_converged) return;
  const double precision = status.m_horizontalPrecision;
  // A precision of 0 or less counts as a miss. Counting needs tracking latched: if that happens on
  // poll 6, the same poll counts as 1 here, so convergence latches on poll 11 at the earliest.
  m_converged = Count(m_precisionCount, m_tracking && precision > 0 && precision < PrecisionThreshold());
}

QString CGpsEasyStartSurveySetNvqPage::AnnounceConvergence() {
  PlayFeedbackSound(FeedbackSound::Success);
  const bool finish = m_wizard.IsGridAvailable();
  StopWorking(kBaseFound);
  ShowNavigation(!finish, finish);
  m_done = true;
  return LoadResourceString(kConverged) + ' ' +
         FormatResourceStringValue(kThenPress, LoadResourceString(finish ? kFinishToStart : kNextToCoordinates));
}

bool CGpsEasyStartSurveySetNvqPage::PollReceiver() {
  if (m_busy) return true;
  m_busy = true;
  const std::scoped_lock lock(m_wizard.GetStatusLock());
  if (!CheckReceiverStatus(m_wizard.PollReceiverStatus())) return false;
  const CRtkStatusOutputData& status = m_wizard.GetStatus();
  CountTracking(status);
  CountConvergence(status);
  // After the announcement, polls still check the receiver but leave the line and buttons alone,
  // so the success sound is not repeated.
  if (m_done) {
    m_busy = false;
    return true;
  }
  if (m_tracking && rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::NvqQuickStart) != 0) ShowDlgItem(kQuickStart);
  QString line;
  if (status.m_error != rtkReceiverError::Ok) {
    line = LoadResourceString(kStatusFailed) + (m_statusSeen ? ProgressDots() : QString());
  } else if (m_statusSeen = true; m_tracking && m_converged) {
    line = AnnounceConvergence();
  } else {
    line = FormatResourceStringValue(m_tracking ? kConverging : kWaitingForService, ProgressDots());
  }
  SetProgressLine(line);
  m_busy = false;
  return true;
}

void CGpsEasyStartSurveySetNvqPage::OnQuickStart() {
  // Stopped so that no timer poll runs behind the modal dialog.
  m_wizard.StopStatusTimer();
  CNvqQuickStartDlg dialog(Job());
  dialog.m_antenna = m_antenna;
  dialog.DoModal();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
}

}  // namespace corvane
