#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace platform {
class Menu;
}

namespace corvane {

class CommandTable;

/// The surveyor's short list of commands, one for each kind of survey and language. Any command that a menu names can
/// be on it.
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
