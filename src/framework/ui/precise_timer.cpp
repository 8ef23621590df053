#include "framework/ui/precise_timer.h"

#include <atomic>
#include <limits>

#include <QPointer>

#include "platform/system/clock.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

// What a window that takes longer than the interval gets between two ticks.
constexpr auto kBreather = 10ms;
// The longest wait that a QTimer holds, some 24 days; a longer one, such as a backup reminder of 600 hours, it takes
// for a negative one and never ends.
constexpr std::chrono::milliseconds kLongestWait{std::numeric_limits<int>::max()};

std::atomic<int> g_lastId = 0;

}  // namespace

CPreciseTimer::CPreciseTimer() : m_id(++g_lastId) {
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
    // A wait longer than the timer holds goes on for the rest before it ticks.
    if (const auto rest = std::exchange(m_restOfWait, 0ms); rest > 0ms) {
      Wait(rest);
    } else {
      Tick();
    }
  });
}

int CPreciseTimer::Start(MessageTarget* window, std::chrono::milliseconds interval) {
  if (m_running) return m_id;
  if (!window || interval <= 0ms) return 0;
  m_window = window->GetHandle();
  m_interval = interval;
  m_running = true;
  Arm(interval);
  return m_id;
}

void CPreciseTimer::Stop() {
  m_running = m_paused = false;
  m_restOfWait = 0ms;
  m_timer.stop();
}

void CPreciseTimer::Pause() {
  m_paused = m_running;
  m_restOfWait = 0ms;
  m_timer.stop();
}

void CPreciseTimer::Resume() {
  if (std::exchange(m_paused, false)) Arm(m_interval);
}

bool CPreciseTimer::PostTick() {
  return m_running && PostMessage(m_window, kMsgPreciseTick, m_id);
}

void CPreciseTimer::Tick() {
  const QPointer<QTimer> alive(&m_timer);  // The handler may delete the timer's owner.
  const Clock::time_point start = Clock::now();
  m_ticking = true;
  SendMessage(m_window, kMsgPreciseTick, m_id);
  if (!alive) return;
  m_ticking = false;
  const auto left = m_interval - (Clock::now() - start);
  Arm(left > 0ms ? left : kBreather);
}

void CPreciseTimer::Arm(std::chrono::milliseconds wait) {
  if (m_running && !m_paused && !m_ticking) Wait(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(wait)));
}

void CPreciseTimer::Wait(std::chrono::milliseconds realWait) {
  m_restOfWait = realWait > kLongestWait ? realWait - kLongestWait : 0ms;
  m_timer.start(std::min(realWait, kLongestWait));
}

}  // namespace framework
