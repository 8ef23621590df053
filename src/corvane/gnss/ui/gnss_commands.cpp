#include "corvane/gnss/ui/gnss_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"

namespace corvane {
namespace {

constexpr ControlId kGnssDataCollection{32848};

}  // namespace

void RegisterGnssCommands(CommandTable& commands) {
  commands.Add(kGnssDataCollection, RunGpsDataCollection).ChecksMode();
}

}  // namespace corvane
