#include "support/window_pauses.h"

#include <algorithm>

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWindowTick = 10ms;
constexpr auto kBeat = 5ms;
/// A beat that took longer than this was a stall of the process, which counts only this much: a loaded machine may
/// also leave a sleeping thread waiting well past its beat.
constexpr auto kLongestBeat = 100ms;
/// Longer than a beat takes while the process runs, on a busy machine too: what a beat took beyond it, the process
/// stood still.
constexpr auto kUsualBeat = 10ms;

}  // namespace

// The first beat is the clock's making, so that a stall before its thread first runs counts too.
ProcessClock::ProcessClock()
    : m_beats{RealClock::now()}, m_beside([this] {
        while (m_beating) {
          {
            const std::scoped_lock lock(m_lock);
            m_beats.push_back(RealClock::now());
          }
          std::this_thread::sleep_for(kBeat);
        }
      }) {}

ProcessClock::~ProcessClock() {
  Stop();
}

void ProcessClock::Stop() {
  if (!m_beating.exchange(false)) return;
  m_beside.join();
  // The last beat ends at the stop, a stall just before it included.
  const std::scoped_lock lock(m_lock);
  m_beats.push_back(RealClock::now());
}

std::vector<ProcessClock::RealClock::duration> ProcessClock::Beats(RealClock::time_point from,
                                                                   RealClock::time_point to) const {
  const std::scoped_lock lock(m_lock);
  std::vector<RealClock::duration> beats;
  const auto add = [&](RealClock::time_point start, RealClock::time_point end) {
    start = std::max(start, from);
    end = std::min(end, to);
    if (end > start) beats.push_back(end - start);
  };
  for (std::size_t i = 1; i < m_beats.size(); ++i) add(m_beats[i - 1], m_beats[i]);
  // While the clock beats, this moment ends the beat under way: a stall that ended just before it, which the thread
  // beside has not yet woken to close, counts at once.
  if (m_beating && !m_beats.empty()) add(m_beats.back(), RealClock::now());
  return beats;
}

ProcessClock::RealClock::duration ProcessClock::Running(RealClock::time_point from, RealClock::time_point to) const {
  auto running = RealClock::duration::zero();
  for (const RealClock::duration beat : Beats(from, to)) running += std::min<RealClock::duration>(beat, kLongestBeat);
  return running;
}

ProcessClock::RealClock::duration ProcessClock::Stalled(RealClock::time_point from, RealClock::time_point to,
                                                        RealClock::duration usual) const {
  auto stalled = RealClock::duration::zero();
  for (const RealClock::duration beat : Beats(from, to)) {
    if (beat > usual) stalled += beat - usual;
  }
  return stalled;
}

ProcessClock::RealClock::duration ProcessClock::LongestStall(RealClock::time_point from,
                                                             RealClock::time_point to) const {
  const std::vector<RealClock::duration> beats = Beats(from, to);
  return beats.empty() ? RealClock::duration::zero() : std::ranges::max(beats);
}

platform::Clock::duration ProgramStopwatch::Stalled() const {
  const auto stalled = m_clock.Stalled(m_realStart, ProcessClock::RealClock::now(), kUsualBeat);
  return std::chrono::duration_cast<platform::Clock::duration>(stalled * platform::Clock::Speed());
}

WindowPauses::WindowPauses() {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { m_windowTicks.push_back(RealClock::now()); });
}

void WindowPauses::Start() {
  m_timer.start(kWindowTick);
}

void WindowPauses::Stop() {
  m_timer.stop();
  m_clock.Stop();
}

WindowPauses::RealClock::duration WindowPauses::Longest(RealClock::time_point from, RealClock::time_point to) const {
  auto longest = RealClock::duration::zero();
  RealClock::time_point last = from;
  for (const RealClock::time_point tick : m_windowTicks) {
    if (tick <= from) continue;
    if (tick >= to) break;
    longest = std::max(longest, Running(last, tick));
    last = tick;
  }
  return std::max(longest, Running(last, to));
}

}  // namespace test
