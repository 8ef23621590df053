/*
 * Holds the commands by id and runs them behind their checks. Run looks up the entry, tests the
 * mode or general availability, then the preconditions, and keeps the id on a stack while the
 * action runs.
 */
#include "corvane/frame/command_table.h"

#include <algorithm>

#include <QScopeGuard>
#include <QtGlobal>

#include "corvane/frame/operating_modes.h"

namespace corvane {

CommandEntry& CommandEntry::ChecksMode() {
  m_checksMode = true;
  return *this;
}

CommandEntry& CommandEntry::Needs(Precondition condition) {
  m_preconditions.push_back(std::move(condition));
  return *this;
}

CommandEntry& CommandTable::Add(ControlId command, std::function<void()> action) {
  const auto [entry, isNew] = m_entries.try_emplace(command, std::move(action));
  if (!isNew) qFatal("Command %d is registered twice", static_cast<int>(command));
  return entry->second;
}

CommandEntry& CommandTable::Replace(ControlId command, std::function<void()> action) {
  return m_entries.insert_or_assign(command, CommandEntry(std::move(action))).first->second;
}

bool CommandTable::Run(ControlId command) const {
  const auto found = m_entries.find(command);
  if (found == m_entries.end()) return false;

  const CommandEntry& entry = found->second;
  // One check or the other is made, not both: a command without ChecksMode asks only for general
  // availability.
  const bool allowed = entry.m_checksMode ? CheckOperatingMode(command) : IsCommandAvailable();
  const auto holds = [](const Precondition& condition) { return condition(); };
  // Stops at the first precondition that fails, so the surveyor gets one message.
  if (allowed && std::ranges::all_of(entry.m_preconditions, holds)) {
    m_running.push_back(command);
    // Pops even if the action throws. When command 101 runs 57600, Running() gives 57600, then 101
    // again once the inner one ends.
    const auto ended = qScopeGuard([this] { m_running.pop_back(); });
    entry.m_action();
  }
  return true;
}

std::optional<ControlId> CommandTable::Running() const {
  return m_running.empty() ? std::nullopt : std::optional(m_running.back());
}

std::vector<ControlId> CommandTable::Ids() const {
  std::vector<ControlId> ids;
  ids.reserve(m_entries.size());
  for (const auto& entry : m_entries) ids.push_back(entry.first);
  return ids;
}

}  // namespace corvane
