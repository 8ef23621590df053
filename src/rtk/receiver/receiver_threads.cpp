// The receiver's service threads beside the update thread: the poll thread, which watches the connection, and the
// wait and worker threads, whose steps the drivers give.

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/computer_clock.h"
#include "platform/text/format.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 100ms;
constexpr auto kWaitPeriod = 1ms;
constexpr auto kWorkerPeriod = 100ms;
/// The simulated receiver has nothing to hurry for.
constexpr auto kDemoServicePeriod = 1000ms;
constexpr auto kLibraryLockRetry = 1ms;
constexpr TextId kConnectionLost{1216};
constexpr auto kTimeLayout = "%d:%02d:%02d";

}  // namespace

rtkReceiverError CRtkReceiver::StartPollThread() {
  return m_pollThread.Start([this] { RunPolls(); }) ? rtkReceiverError::Ok : rtkReceiverError::ThreadNotStarted;
}

rtkReceiverError CRtkReceiver::StopPollThread() {
  m_pollThread.Stop();
  return rtkReceiverError::Ok;
}

void CRtkReceiver::RunPolls() {
  const std::chrono::milliseconds period = IsDemoReceiver() ? kDemoServicePeriod : kPollPeriod;
  std::ignore = OpenPort(false);
  bool lost = false;
  while (!lost) {
    if (!PortIsOpen()) std::ignore = OpenPort(false);
    if (m_pollThread.WaitForStop(period)) {
      m_pollThread.Clear();
      return;
    }
    // Tried rather than waited for, so that stopping the thread never waits on a caller that holds the lock.
    std::unique_lock library(ReceiverLibrary().LibraryLock(), std::defer_lock);
    while (!library.try_lock()) {
      if (m_pollThread.IsStopRequested()) {
        m_pollThread.Clear();
        return;
      }
      Clock::Sleep(kLibraryLockRetry);
    }
    lost = PollConnection() != 0;
  }
  ReportConnectionLost();
  m_pollThread.Clear();
}

rtkReceiverError CRtkReceiver::StartWaitThread() {
  if (!m_waitThread.Start([this] { RunWaits(); })) return rtkReceiverError::ThreadNotStarted;
  m_waitThreadStartTick = framework::GetTickCountNoWrap();
  if (m_backgroundService && StartWorker() != rtkReceiverError::Ok) return rtkReceiverError::Failed;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::StopWaitThread() {
  if (m_backgroundService) std::ignore = BeforeStopWait();
  m_waitThread.Stop();
  return rtkReceiverError::Ok;
}

bool CRtkReceiver::EnsureWaitThread() {
  if (!IsWaitThreadRunning()) return StartWaitThread() != rtkReceiverError::Ok;
  return m_backgroundService && !IsWorkerRunning() && StartWorker() != rtkReceiverError::Ok;
}

void CRtkReceiver::RunWaits() {
  const std::chrono::milliseconds period = IsDemoReceiver() ? kDemoServicePeriod : kWaitPeriod;
  while (!m_waitThread.WaitForStop(period)) {
    // A step that ends the thread leaves it set until it is stopped.
    if (WaitStep() != 0) return;
  }
  if (WaitFinish() == 0) m_waitThread.Clear();
}

rtkReceiverError CRtkReceiver::StartWorker() {
  return m_workerThread.Start([this] { RunWorker(); }) ? rtkReceiverError::Ok : rtkReceiverError::ThreadNotStarted;
}

rtkReceiverError CRtkReceiver::StopWorker() {
  m_workerThread.Stop();
  return rtkReceiverError::Ok;
}

void CRtkReceiver::RunWorker() {
  const std::chrono::milliseconds period = IsDemoReceiver() ? kDemoServicePeriod : kWorkerPeriod;
  while (!m_workerThread.WaitForStop(period)) {
    // The lock is released on every way out of the step.
    std::unique_lock receiver(m_receiverLock, std::try_to_lock);
    if (receiver.owns_lock() && WorkerStep() == 0) break;
  }
  m_workerThread.Clear();
}

bool CRtkReceiver::CloseAllLinks() {
  framework::CComProvider& port = ReceiverLibrary().ReceiverPort();
  port.SetAutoReopen(false);
  if (IsWorkerRunning()) std::ignore = StopWorker();
  for (CRtkDataModem* modem : {m_dataModem.get(), m_backupModem.get()}) {
    if (!modem || !modem->IsConnected()) continue;
    std::ignore = modem->Disconnect();
    modem->SetOnline(false);
  }
  if (IsPollThreadRunning()) std::ignore = StopPollThread();
  // The links end whether or not the receiver took its leave.
  std::ignore = PrepareClosePort();
  if (IsWaitThreadRunning()) std::ignore = StopWaitThread();
  port.SetAutoReopen(true);
  return true;
}

void CRtkReceiver::HandleConnectionLost() {
  ResetConnectionState();
  m_stopOnLostLink = false;
}

void CRtkReceiver::ReportConnectionLost() {
  ResetConnectionState();
  const QTime now = platform::GetComputerClock().Now().time();
  const QString time = platform::Format(kTimeLayout, now.hour(), now.minute(), now.second());
  framework::MessageBoxText(platform::Format(LoadResourceString(kConnectionLost), time));
}

}  // namespace rtk
