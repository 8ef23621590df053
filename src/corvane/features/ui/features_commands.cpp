#include "corvane/features/ui/features_commands.h"

#include "corvane/features/ui/linework_manager.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kAutomaticLinework{32901};

}  // namespace

void RegisterFeatureCommands(CommandTable& commands) {
  commands.AddScreen<CKdlAutoLineworkMgr>(kAutomaticLinework);
}

}  // namespace corvane
