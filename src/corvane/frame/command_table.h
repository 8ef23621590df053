#pragma once

#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace corvane {

/// Something that must hold before a command runs. When it does not, it has told the surveyor so itself.
using Precondition = std::function<bool()>;

/// What a command does, and what is checked first: its operating mode, then its preconditions in the order given.
class CommandEntry {
 public:
  explicit CommandEntry(std::function<void()> action) : m_action(std::move(action)) {}

  /// The command is refused, with a message, in the operating modes that it does not belong to.
  CommandEntry& ChecksMode();
  CommandEntry& Needs(Precondition condition);

 private:
  friend class CommandTable;

  std::function<void()> m_action;
  std::vector<Precondition> m_preconditions;
  bool m_checksMode = false;
};

/// The commands of the menus, the home screen, the tool bar and the quick picks, by id. Each area adds its own in one
/// function, which `RegisterAreaCommands` calls. A menu item whose command is not here is shown disabled.
class CommandTable {
 public:
  /// An id may be added only once.
  CommandEntry& Add(ControlId command, std::function<void()> action);
  /// Puts an action, with no preconditions, in the place of whatever the id ran before: the way a test stands in
  /// for a routine that another command hands over to.
  CommandEntry& Replace(ControlId command, std::function<void()> action);

  /// Makes the dialog or wizard from the arguments and runs it. A screen that works on the job is given it first,
  /// as the job open when the command runs: `Screen(job, arguments...)`.
  template <class Screen, class... Arguments>
  CommandEntry& AddScreen(ControlId command, Arguments... arguments) {
    if constexpr (std::is_constructible_v<Screen, const JobHandle&, Arguments...>) {
      return Add(command, [arguments...] { Screen(JobHandle::OpenJob(), arguments...).DoModal(); });
    } else {
      return Add(command, [arguments...] { Screen(arguments...).DoModal(); });
    }
  }

  /// The same for a screen that deletes itself, and so can take another's place when a hardware key opens it.
  template <class Screen, class... Arguments>
  CommandEntry& AddReplacingScreen(ControlId command, Arguments... arguments) {
    if constexpr (std::is_constructible_v<Screen, const JobHandle&, Arguments...>) {
      return Add(command, [arguments...] { RunReplacingScreen<Screen>(JobHandle::OpenJob(), arguments...); });
    } else {
      return Add(command, [arguments...] { RunReplacingScreen<Screen>(arguments...); });
    }
  }

  template <class Screen, class... Arguments>
  static void RunReplacingScreen(Arguments&&... arguments) {
    auto* screen = new Screen(std::forward<Arguments>(arguments)...);
    screen->SetAutoDelete();
    screen->DoModal();
  }

  [[nodiscard]] bool Has(ControlId command) const { return m_entries.contains(command); }
  /// False only when there is no such command; one that is refused counts as handled.
  bool Run(ControlId command) const;
  /// Every command registered, in the order of their ids.
  [[nodiscard]] std::vector<ControlId> Ids() const;
  /// The command whose screens are open, the last begun of those that run; none at home.
  [[nodiscard]] std::optional<ControlId> Running() const;

 private:
  std::map<ControlId, CommandEntry> m_entries;
  mutable std::vector<ControlId> m_running;
};

/// Calls the registering function of every area, after RegisterAreaCompanions.
void RegisterAreaCommands(CommandTable& commands);
/// Registers what each area keeps beside the open job (document/job_companion.h), in the order that the document tells
/// them in, and the readers of files of other formats (document/job_file_readers.h). It must run before a job is
/// opened; running it again changes nothing.
void RegisterAreaCompanions();

}  // namespace corvane
