/*
 * Keeps a flag and a count of settings per event under one mutex, with a condition variable that
 * wakes WaitForAny. A wait does not clear the event it returns, so whoever handles it must reset
 * it or the next wait returns it at once.
 */
#include "corvane/robotic/scan/surface_scan_data_manager.h"

namespace corvane {
namespace {

// UserStop is left out: setting it wakes a waiting thread, but does not end the wait.
constexpr CSurfaceScanDataManager::Event kWaitOrder[] = {
    CSurfaceScanDataManager::Event::Pause, CSurfaceScanDataManager::Event::Stop,
    CSurfaceScanDataManager::Event::LowDisk, CSurfaceScanDataManager::Event::StopRequest,
    CSurfaceScanDataManager::Event::Suspend};

}  // namespace

void CSurfaceScanDataManager::SetEvent(Event event) {
  {
    const std::scoped_lock lock(m_mutex);
    m_events[static_cast<int>(event)] = true;
    ++m_timesSet[static_cast<int>(event)];
  }
  m_changed.notify_all();
}

int CSurfaceScanDataManager::TimesSet(Event event) const {
  const std::scoped_lock lock(m_mutex);
  return m_timesSet[static_cast<int>(event)];
}

// If TimesSet gave 3 and the event was set again, the count is 4 and the flag stays.
void CSurfaceScanDataManager::ResetEventUnlessSetSince(Event event, int times) {
  const std::scoped_lock lock(m_mutex);
  if (m_timesSet[static_cast<int>(event)] == times) m_events[static_cast<int>(event)] = false;
}

void CSurfaceScanDataManager::ResetEvent(Event event) {
  const std::scoped_lock lock(m_mutex);
  m_events[static_cast<int>(event)] = false;
}

bool CSurfaceScanDataManager::IsSet(Event event) const {
  const std::scoped_lock lock(m_mutex);
  return m_events[static_cast<int>(event)];
}

// The counts stay, so a number taken from TimesSet earlier can still be compared.
void CSurfaceScanDataManager::ResetAllEvents() {
  const std::scoped_lock lock(m_mutex);
  m_events.fill(false);
}

std::optional<CSurfaceScanDataManager::Event> CSurfaceScanDataManager::WaitForAny(platform::Clock::duration limit) {
  std::unique_lock lock(m_mutex);
  const auto first = [this]() -> std::optional<Event> {
    for (const Event event : kWaitOrder) {
      if (m_events[static_cast<int>(event)]) return event;
    }
    return std::nullopt;
  };
  // The condition is tested again at each wake-up; after a timeout first() finds nothing and gives
  // nullopt.
  m_changed.wait_for(lock, platform::Clock::RealTime(limit), [&] { return first().has_value(); });
  return first();
}

void CSurfaceScanDataManager::ResetCounts() {
  m_rejected = 0;
  m_stored = 0;
  m_measured = 0;
  m_failed = 0;
}

}  // namespace corvane
