#include "corvane/gnss/ui/postprocess/post_process_screen.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr ControlId kPoint{538};
constexpr TextId kPointFarAway{6828};
constexpr TextId kSiteNameChanged{3401};
constexpr TextId kWarningClose{15039};
constexpr TextId kWarningTitle{1806};
constexpr int kWarningRange = 100;

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

void AskForUpdates(ReceiverHandle receiver, UpdateMask updates) {
  rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(updates));
}

std::chrono::milliseconds Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

}  // namespace

GpsPostProcessScreen::GpsPostProcessScreen(DialogId layout, Window* parent, QString pointName)
    : CDialogCE(layout, parent), m_pointName(std::move(pointName)) {}

GpsPostProcessScreen::~GpsPostProcessScreen() = default;

bool GpsPostProcessScreen::IsTaken(rtkReceiverError check) {
  return check == rtkReceiverError::Ok || check == rtkReceiverError::NotSupported;
}

CGpsPostProcessSession* GpsPostProcessScreen::Session() const {
  return FindPostProcessSession(GetPostProcessSessions(), m_receiverId);
}

void GpsPostProcessScreen::StartUpdates() {
  if (m_timer.IsRunning()) return;
  const ReceiverHandle receiver = Receiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return CloseDialog(DialogResult::Cancel);
  AskForUpdates(receiver, UpdateMask::PostProcessingStatus);
  m_updating = true;
  std::ignore = m_timer.Start(this, kStatusEvery);
}

void GpsPostProcessScreen::StopUpdates() {
  if (!m_timer.IsRunning()) return;
  const ReceiverHandle receiver = Receiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return CloseDialog(DialogResult::Cancel);
  AskForUpdates(receiver, UpdateMask::None);
  m_updating = false;
  m_timer.Stop();
}

bool GpsPostProcessScreen::CanCloseAll(bool opening) {
  opening ? StopUpdates() : StartUpdates();
  return CDialogCE::CanCloseAll(opening);
}

void GpsPostProcessScreen::Suspend() {
  StopUpdates();
  m_statusButton.ShowWaiting(1);
}

void GpsPostProcessScreen::CloseLost(DialogResult result) {
  rtkCloseCom(Receiver());
  CloseDialog(result);
}

void GpsPostProcessScreen::OnDestroy() {
  m_timer.Stop();
  m_warning.reset();
  CDialogCE::OnDestroy();
  const ReceiverHandle receiver = Receiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) AskForUpdates(receiver, UpdateMask::None);
}

void GpsPostProcessScreen::WarnOfShortfalls() {
  const QString shortfalls = DescribeThresholdShortfalls(m_status, GetSettings().m_postProcess);
  const bool open = m_warning && !m_warning->HasEnded();
  if (!m_warningPacer.IsDue(Now(), open, !shortfalls.isEmpty())) return;
  m_warning = std::make_unique<framework::CCancelDialog>(this);
  m_warning->SetCancelText(LoadResourceString(kWarningClose));
  PlayFeedbackSound(FeedbackSound::Warning);
  m_warning->Create(LoadResourceString(kWarningTitle), shortfalls, true, 0, kWarningRange);
}

bool GpsPostProcessScreen::ConfirmFarPoint(const CRtkStatusOutputData& status) {
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName(m_pointName, true);
  if (!point || !point->HasGeodeticPosition()) return true;
  const LatLngHt& here = status.m_position;
  if (point->GetGeodeticPosition().IsWithinTolerance({here.latitude, here.longitude, here.height}, kOccupationNearby))
    return true;
  const QString question =
      FormatResourceStringValue(kPointFarAway, FormatDistance(kOccupationNearby, {.withUnit = true}), m_pointName);
  return MessageBoxTextType(question, MessageStyle::OkCancel | MessageStyle::Question |
                                          MessageStyle::SecondIsDefault) == DialogResult::Ok;
}

bool GpsPostProcessScreen::CheckSiteName() {
  const ReceiverHandle receiver = Receiver();
  if (IsTaken(rtkCheckValidSiteId(receiver, m_pointName))) return true;
  const QString valid = rtkMakeValidSiteId(receiver, m_pointName);
  // A receiver that refuses a name without offering another is not asked again and again.
  if (valid.isEmpty() || valid == m_pointName) return true;
  m_pointName = valid;
  MessageBoxById(kSiteNameChanged);
  LoadControls();
  FocusDlgItem(kPoint);
  return false;
}

}  // namespace corvane
