#include "framework/comm/polling_thread.h"

#include "platform/system/clock.h"

namespace framework {
namespace {

constexpr std::chrono::seconds kStopTimeout{10};

}  // namespace

CPollingThread::CPollingThread(QString name, Poll poll) : m_name(std::move(name)), m_poll(std::move(poll)) {}

CPollingThread::~CPollingThread() {
  Stop();
  if (m_thread) m_thread->wait();
}

void CPollingThread::SetPriority(QThread::Priority priority) {
  const std::scoped_lock lock(m_lock);
  m_priority = priority;
  if (m_running) m_thread->setPriority(priority);
}

ComResult CPollingThread::Start() {
  if (!m_poll) return ComResult::Timeout;
  const std::scoped_lock lock(m_lock);
  if (m_running) return ComResult::Ok;
  if (m_thread) m_thread->wait();

  m_stopRequested = false;
  m_thread.reset(QThread::create([this] { Run(); }));
  m_thread->setObjectName(m_name);
  m_running = true;
  m_thread->start(m_priority);
  // The thread cannot have ended yet: it needs the lock for that.
  if (!m_thread->isRunning()) m_running = false;
  return m_running ? ComResult::Ok : ComResult::ThreadStartFailed;
}

ComResult CPollingThread::Stop() {
  std::unique_lock lock(m_lock);
  m_stopRequested = true;
  m_changed.notify_all();
  if (QThread::currentThread() == m_thread.get()) return ComResult::Ok;
  const bool ended = m_changed.wait_for(lock, kStopTimeout, [this] { return !m_running; });
  return ended ? ComResult::Ok : ComResult::ThreadStopTimeout;
}

void CPollingThread::Run() {
  while (Pause() && m_poll() == Next::GoOn) {
  }
  const std::scoped_lock lock(m_lock);
  m_running = false;
  m_changed.notify_all();
}

bool CPollingThread::Pause() {
  std::unique_lock lock(m_lock);
  return !m_changed.wait_for(lock, Clock::RealTime(m_interval), [this] { return IsStopRequested(); });
}

}  // namespace framework
