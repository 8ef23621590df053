#include "corvane/gnss/ui/postprocess/post_process_screen.h"

#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "framework/ui/cancel_dialog.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

void AskForUpdates(ReceiverHandle receiver, UpdateMask updates) {
  rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(updates));
}

}  // namespace

GpsPostProcessScreen::GpsPostProcessScreen(DialogId layout, Window* parent) : CDialogCE(layout, parent) {}

GpsPostProcessScreen::~GpsPostProcessScreen() = default;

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

}  // namespace corvane
