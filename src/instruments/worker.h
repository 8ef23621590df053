#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "instruments/guarded.h"
#include "instruments/shot_data.h"
#include "platform/system/clock.h"

class QThread;

namespace framework {
class CComProvider;
}  // namespace framework

namespace instruments {

class CInstrument;

enum class AsyncOperation {
  None = -1,
  Shot = 1,
  TurnTo = 3,
  Search = 4,
  StartContinuousShots = 5,
  RadioWait = 7,
  AutoLock = 8,
  RecordMode = 9,
};

/// One long operation for the worker, with those parameters that it needs.
struct CAsyncRequest {
  AsyncOperation m_operation = AsyncOperation::None;
  std::uint32_t m_shotFlags = kShotEverything;
  double m_horizontalAngle = 0;
  double m_zenithAngle = 0;
  int m_option = 0;
  /// Called on the worker with each record-mode shot; the next is not taken before it returns.
  std::function<void(const CShotData&)> m_onRecordedShot = {};
};

/// The thread that carries out an attached instrument's long operations, one at a time and under its lock, and takes
/// continuous shots in between. Any thread may ask for its state; only the user-interface thread controls it.
class InstrumentWorker {
 public:
  explicit InstrumentWorker(CInstrument& instrument);
  ~InstrumentWorker();

  void StartWorker();
  /// Cancels the running command and waits, however long it takes, until the thread has left the driver.
  bool StopWorker();
  /// The worker finishes its operation and starts no other until it is resumed.
  bool SuspendWorker();
  bool ResumeWorker();
  [[nodiscard]] bool IsWorkerRunning() const { return m_running; }
  [[nodiscard]] bool IsStopping() const { return m_stopping; }
  [[nodiscard]] bool IsCurrentThread() const;

  /// Waits for the operation before it, for a minute at most, and clears the cancel flag.
  void PostRequest(CAsyncRequest request);
  void WaitUntilIdle() const;
  /// Whether a request is pending or running.
  [[nodiscard]] bool IsAsyncBusy() const;
  [[nodiscard]] bool IsOperationRunning(AsyncOperation operation) const;
  /// Waits for a requested shot to end. The last shot, when the last operation succeeded.
  [[nodiscard]] std::optional<CShotData> CollectResult();
  /// Cancels what is running and ends continuous shots. Whether they were on, or a request is still busy.
  bool Cancel();
  /// Clears the error that the worker left when it could not open the port.
  void OnPortOpened();
  /// The driver has said itself that the instrument is not connected: that error is not the worker's to clear.
  void ForgetPortError() { m_leftPortError = false; }

  void StartContinuousShots(std::uint32_t shotFlags);
  [[nodiscard]] bool IsShootingContinuously() const { return m_state.Get().m_continuous; }
  [[nodiscard]] std::optional<CShotData> FreshContinuousShot() const;
  void TakeNextContinuousShotNow() { m_lastContinuousShotTick = Clock::time_point(); }
  /// The caller has seen the end of the run of continuous shots.
  void AcknowledgeContinuousRun() { m_runUnacknowledged = false; }
  [[nodiscard]] bool IsContinuousRunAcknowledged() const { return !m_runUnacknowledged; }
  /// The operation that ended last, and the flags of the last shot request: what a pause has to restart.
  [[nodiscard]] CAsyncRequest PreviousRequest() const;

  void SetQuickUpdateRate(std::uint32_t milliseconds) { m_quickUpdateRateMs = milliseconds; }
  [[nodiscard]] std::uint32_t GetQuickUpdateRate() const { return m_quickUpdateRateMs; }
  [[nodiscard]] Clock::time_point GetLastContinuousShotTick() const { return m_lastContinuousShotTick; }
  [[nodiscard]] Clock::time_point GetLastKeepAliveTick() const { return m_lastKeepAliveTick; }
  [[nodiscard]] Clock::time_point GetLastBatteryCheckTick() const { return m_lastBatteryCheckTick; }

 private:
  struct State {
    CAsyncRequest m_pending;
    AsyncOperation m_current = AsyncOperation::None;
    AsyncOperation m_previous = AsyncOperation::None;
    bool m_succeeded = false;
    CShotData m_shot;
    std::uint32_t m_lastShotFlags = kShotEverything;

    bool m_continuous = false;
    bool m_takingContinuousShot = false;
    std::uint32_t m_continuousFlags = kShotEverything;
    std::optional<CShotData> m_continuousShot;
  };

  void Run();
  void WaitForNextCycle();
  /// A request waits or runs, or shots are taken continuously.
  [[nodiscard]] bool HasWork() const;
  void Wake();
  void HandlePendingRequest();
  CAsyncRequest BeginOperation();
  void EndOperation(bool succeeded);
  bool Execute(const CAsyncRequest& request);
  /// The instrument can no longer be reached on its port: its last error says so until the port opens again.
  void NotePortLost();
  /// The port on which the driver talks to its instrument, when it has one that was opened.
  [[nodiscard]] std::shared_ptr<CComProvider> WatchedPort() const;
  /// Whether an exchange failed because its port has closed; the loss is noted.
  bool NoteIfPortLost(bool succeeded, const std::shared_ptr<CComProvider>& port);
  /// The port on which the driver is about to talk to its instrument, when it has one that is open.
  [[nodiscard]] std::shared_ptr<CComProvider> OpenPort() const;
  bool TakeRequestedShot(std::uint32_t shotFlags);
  void RunRecordMode(const CAsyncRequest& request);
  void BeginContinuousRun();
  [[nodiscard]] bool IsContinuousShotDue() const;
  void TakeContinuousShot();
  void AdvanceCheckTicks();

  CInstrument& m_instrument;
  Guarded<State> m_state;
  std::unique_ptr<QThread> m_thread;
  std::mutex m_wakeMutex;
  std::condition_variable m_wake;
  bool m_woken = false;
  std::atomic<bool> m_running = false;
  std::atomic<bool> m_stopping = false;
  std::atomic<bool> m_suspended = false;
  std::atomic<bool> m_leftPortError = false;
  std::atomic<bool> m_runUnacknowledged = false;
  std::atomic<std::uint32_t> m_quickUpdateRateMs = 0;
  std::atomic<Clock::time_point> m_lastContinuousShotTick{};
  std::atomic<Clock::time_point> m_lastKeepAliveTick{};
  std::atomic<Clock::time_point> m_lastBatteryCheckTick{};
};

}  // namespace instruments
