#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace platform {
class Menu;
}

namespace corvane {

class CommandTable;

/// The surveyor's short list of commands, one for each kind of survey and language. Only the quick-pick candidates can
/// be on it; a stored command that is no longer one is left out when the list is loaded.
class CQuickPicks {
 public:
  /// Both concern the list of the present operating mode. An empty one reads as the defaults.
  void Load();
  [[nodiscard]] bool Save() const;
  void SetDefaults();
  /// Appends the command and saves, unless the list has it.
  void Introduce(ControlId command);

  /// Appends the picks that suit the operating mode and the active instrument, and then the list's editor.
  void FillMenu(Menu& menu, const CommandTable& table) const;

  std::vector<ControlId> m_commands;
};

}  // namespace corvane
