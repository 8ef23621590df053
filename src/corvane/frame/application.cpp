/*
 * Leads the surveyor to an open job and passes the devices' messages on to the screens. Each pass
 * of the welcome dialog acts on one choice, and the loops around it then ask the document whether
 * it has a job, so without one a cancelled choice brings the dialog back. Device messages arrive
 * in WindowProc, which offers them to the windows before the program's own handlers get them.
 * InitInstance must have created the document and the frame before jobs are opened here.
 */
#include "corvane/frame/application.h"

#include <algorithm>

#include <QScopedValueRollback>

#include "branding/branding_info.h"
#include "corvane/controls/rows/live_fields.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/dialogs/welcome_dialog.h"
#include "corvane/frame/idle_work.h"
#include "corvane/frame/job_files.h"
#include "corvane/frame/main_frame.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/message_box.h"
#include "instruments/codes.h"
#include "platform/system/sleep_watch.h"

namespace corvane {
namespace {

constexpr TextId kLeaveProgram{3110};
constexpr TextId kStartUpNotice{6997};
constexpr TextId kNotAJob{7072};

// Set by the constructor and null again after the destructor, so callers outside a running program
// must expect null.
CCorvaneApp* g_app = nullptr;

/// True when one of the screens that listen to the devices has taken the message.
bool Offer(WindowHandle window, const Message& message) {
  // The handle may belong to a window that has closed since it was noted, so it is checked before
  // the message is sent. A nonzero answer means taken.
  return platform::IsWindow(window) &&
         static_cast<bool>(platform::SendMessage(window, message.id, message.wParam, message.lParam));
}

/// The first window that takes the message has it; the window offered it first is not asked again.
bool OfferToScreens(const Message& message, WindowHandle offeredFirst) {
  if (Offer(offeredFirst, message)) return true;
  return std::ranges::any_of(CDialogCE::GetAppWindows(),
                             [&](WindowHandle window) { return window != offeredFirst && Offer(window, message); });
}

}  // namespace

CCorvaneApp* GetApp() {
  return g_app;
}

bool ConfirmExit() {
  return MessageBoxByIdType(kLeaveProgram, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

CCorvaneApp::CCorvaneApp(const QStringList& parameters)
    : CWinAppCE(branding::CHvnBrandingInfo::Instance()->GetAppName()), m_commandLine(parameters) {
  SetInstanceLockName("Corvane is Running");
  OpenHandle();
  g_app = this;
}

CCorvaneApp::~CCorvaneApp() {
  // A newer object may have put itself here in the meantime, and its pointer must stay.
  if (g_app == this) g_app = nullptr;
}

bool CCorvaneApp::WelcomeLoop(bool force) {
  const QScopedValueRollback opening(m_isOpening, true);
  // `force` holds for the first pass only: with a job already open the dialog shows once, and
  // cancelling it still ends the loop with true.
  for (; force || !m_document->HasJob(); force = false) {
    if (!OfferJobs(force)) return false;
  }
  return true;
}

bool CCorvaneApp::ShowWelcomeUntilJob() {
  const QScopedValueRollback opening(m_isOpening, true);
  while (!m_document->HasJob()) {
    // Unlike in WelcomeLoop, every pass is forced, and an open job means no dialog at all.
    if (!OfferJobs(/*forced=*/true)) return false;
  }
  return true;
}

bool CCorvaneApp::OfferJobs(bool forced) {
  m_recentJobs.Prune();
  CWelcomeDlg welcome(m_recentJobs.Paths(), forced);
  welcome.DoModal();
  switch (welcome.GetChoice()) {
    case WelcomeChoice::OpenRecent:
      if (!OpenDocumentFile(welcome.GetChosenPath())) m_recentJobs.Remove(welcome.GetChosenPath());
      break;
    case WelcomeChoice::NewJob:
      OnFileNew();
      break;
    case WelcomeChoice::OpenOther:
      OpenJobByFileDialog();
      break;
    case WelcomeChoice::MeasureWithoutJob:
      return MeasureWithoutJob();
    case WelcomeChoice::Leave:
      return false;
  }
  // True means only that the surveyor stays, not that a job was opened; the callers check that
  // themselves.
  return true;
}

bool CCorvaneApp::MeasureWithoutJob() {
  // The saved instrument is otherwise made active only once a job is open.
  ActivateSavedDevices();
  // Cleared first, so that a request left from earlier cannot end this run; LeaveWithoutJob sets
  // it while the command is running.
  m_isLeavingWithoutJob = false;
  // The shot reports its own outcome.
  std::ignore = m_frame->SendCommand(commands::kSimpleShot);
  return !std::exchange(m_isLeavingWithoutJob, false);
}

void CCorvaneApp::LeaveWithoutJob() {
  if (g_app) g_app->m_isLeavingWithoutJob = true;
}

void CCorvaneApp::OpenJobByFileDialog() {
  const std::optional<QString> path = ChooseExistingJobFile({kJobFilter, kLegacyJobFilter}, {}, FindJobFolder());
  if (!path) return;
  if (IsJobPath(*path) || IsLegacyJobPath(*path)) {
    OpenDocumentFile(*path);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNotAJob, MessageStyle::Error);
  }
}

void CCorvaneApp::OnFileNew() {
  if (m_document->HasJob() && !m_document->SaveModified()) return;
  // This calls the frame's OnJobChanged, not the program's own, so a failed attempt leaves the
  // recent jobs and the remembered folder alone.
  if (!JobLifeCycle(*m_document).NewJob()) m_frame->OnJobChanged();
}

bool CCorvaneApp::OpenDocumentFile(const QString& path) {
  // Asking for the job that is already open succeeds without saving or loading anything.
  if (m_document->HasJob() && path == m_document->GetJobFilePath()) return true;
  if (m_document->HasJob() && !m_document->SaveModified()) return false;
  if (JobLifeCycle(*m_document).OpenOrOfferAnother(path)) return true;
  m_frame->OnJobChanged();
  return false;
}

void CCorvaneApp::OnJobChanged() {
  const QString path = m_document->GetJobFilePath();
  if (IsJobPath(path)) {
    m_recentJobs.Add(path);
    RememberJobFolder(path);
  }
  m_frame->OnJobChanged();
}

void CCorvaneApp::RequestJobChoice() {
  // Posted rather than called, so the caller finishes before the choice appears.
  if (!m_isOpening) m_frame->PostMessage(kMsgNoJob);
}

void CCorvaneApp::ShowPendingNotice() {
  // The flag falls before the message shows, so a call made while it is on screen does not show it
  // twice.
  if (std::exchange(m_isNoticePending, false)) MessageBoxOptional(kStartUpNotice, MessageStyle::Information);
}

void CCorvaneApp::RequestIdleWork() {
  m_idleWatch->Wake();
}

// Uses the document and the frame unchecked, which is why ExitInstance drops the idle watch before
// either of them.
void CCorvaneApp::OnIdle() {
  m_document->Polylines().FlushPendingPolylines(/*recomputeStations=*/false);
  DeleteUnusedTemporaryPoints(*m_document);
  DeleteUnusedTemporaryPolylines(*m_document);
  m_frame->DoDueHousekeeping();
}

Param CCorvaneApp::WindowProc(const Message& message) {
  const bool isFromInstrument = message.id == InstrumentAutoMessage();
  // The device libraries start before the frame exists, so notices that come that early are
  // dropped.
  if (!m_frame || (!isFromInstrument && message.id != ReceiverAutoMessage())) return {};

  // Done before the offer, since a screen that takes the notice ends the handling there.
  if (isFromInstrument && message.wParam == InstrumentEvent::StatusChanged) m_frame->GetView().UpdateLaserPointerMark();
  // The instrument's notices go first to the window that it measures for.
  if (OfferToScreens(message, isFromInstrument ? m_measuredFor : WindowHandle::None)) return true;
  if (isFromInstrument) {
    OnInstrumentAutoMessage(message.wParam.As<InstrumentEvent>(), message.lParam);
  } else {
    OnReceiverAutoMessage(message.wParam.As<int>());
  }
  return {};
}

}  // namespace corvane
