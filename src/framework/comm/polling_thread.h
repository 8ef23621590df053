#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>
#include <QThread>

#include "framework/comm/com_types.h"

namespace framework {

/// A worker that calls one function again and again, with a pause before each call, until the function or the
/// owner stops it. It can be started anew afterwards.
class CPollingThread {
 public:
  enum class Next { GoOn, Stop };
  using Poll = std::function<Next()>;

  CPollingThread(QString name, Poll poll);
  /// Waits for the thread however long it takes, since the poll function uses its owner.
  ~CPollingThread();

  void SetInterval(std::chrono::milliseconds interval) { m_interval = interval; }
  void SetPriority(QThread::Priority priority);

  /// Ok also when it is running already; Timeout without a poll function.
  [[nodiscard]] ComResult Start();
  /// Waits up to ten seconds for the thread to end. From the poll function itself it only asks.
  ComResult Stop();

  [[nodiscard]] bool IsRunning() const { return m_running; }
  /// For a poll function that takes long and should give up early.
  [[nodiscard]] bool IsStopRequested() const { return m_stopRequested; }

 private:
  void Run();
  /// False when the pause was cut short by a request to stop.
  [[nodiscard]] bool Pause();

  QString m_name;
  Poll m_poll;
  std::atomic<std::chrono::milliseconds> m_interval = std::chrono::milliseconds(1);
  QThread::Priority m_priority = QThread::NormalPriority;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::atomic<bool> m_stopRequested = false;
  std::atomic<bool> m_running = false;
  std::unique_ptr<QThread> m_thread;
};

}  // namespace framework
