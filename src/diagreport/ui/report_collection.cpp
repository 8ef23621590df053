#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "diagreport/report_builder.h"
#include "diagreport/report_text.h"
#include "diagreport/ui/scan_progress_dialog.h"
#include "platform/system/clock.h"
#include "platform/system/ui_thread.h"
#include "platform/ui/layer.h"

namespace diagreport {
namespace {

constexpr DialogId kLayout{131};
/// The finished rows stay in sight for a moment before the dialog goes.
constexpr Clock::duration kLastLook{1000};

void PauseServingEvents(Clock::duration time) {
  QEventLoop pause;
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(time)), &pause,
                     &QEventLoop::quit);
  pause.exec();
}

/// While a report is collected, the parts of the owner are disabled, so that no command can start. The owner itself
/// stays enabled: the progress dialog lies on a layer over it, which disabling the owner would disable too, Cancel
/// with it; and that layer takes every key and tap anyway.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(Window* owner) {
    if (!owner) return;
    for (QWidget* part : owner->Widget().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!part->isEnabled() || dynamic_cast<platform::Layer*>(part)) continue;
      part->setEnabled(false);
      m_parts.emplace_back(part);
    }
  }
  ~OwnerDisabled() {
    for (const QPointer<QWidget>& part : m_parts) {
      if (part) part->setEnabled(true);
    }
  }
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  std::vector<QPointer<QWidget>> m_parts;
};

/// The worker's part of a collection. The report text is the worker's until it returns.
HResult ReportThreadProc(CReportBuilder& builder) {
  builder.BuildReport();
  return kOk;
}

}  // namespace

QString CReportBuilder::Collect(Window* owner, ReportMode mode) {
  CScanProgressDlg dialog(mode, owner);
  if (!dialog.CreateModeless(kLayout)) return {};
  const OwnerDisabled ownerDisabled(owner);

  CReportBuilder builder(&dialog, mode);
  std::atomic<bool> done = false;
  QEventLoop waiting;
  std::thread worker;
  try {
    worker = std::thread([&] {
      std::ignore = ReportThreadProc(builder);
      done = true;
      QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error& error) {
    builder.m_text = "Failed to create worker thread\r\n" + FormatErrorText(ResultFromErrno(error.code().value()));
    done = true;
  }
  if (!done) waiting.exec();
  if (!done) {
    // The program is told to end while the worker runs: it stops at its next check, and its calls are served until
    // then.
    dialog.OnCancelRequest();
    WaitServingWorkers([&done] { return done.load(); });
  }
  if (worker.joinable()) worker.join();

  PauseServingEvents(kLastLook);
  dialog.Close();
  return builder.m_text;
}

}  // namespace diagreport
