#include <atomic>
#include <system_error>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "diagreport/report_builder.h"
#include "diagreport/report_text.h"
#include "diagreport/ui/scan_progress_dialog.h"
#include "platform/system/clock.h"
#include "platform/system/ui_thread.h"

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

}  // namespace

QString CReportBuilder::Collect(Window* owner, ReportMode mode) {
  CScanProgressDlg dialog(mode, owner);
  if (!dialog.CreateModeless(kLayout)) return {};
  if (owner) owner->EnableWindow(false);

  CReportBuilder builder(&dialog, mode);
  std::atomic<bool> done = false;
  QEventLoop waiting;
  std::thread worker;
  try {
    worker = std::thread([&] {
      builder.BuildReport();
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
  if (owner) owner->EnableWindow(true);
  dialog.Close();
  return builder.m_text;
}

}  // namespace diagreport
