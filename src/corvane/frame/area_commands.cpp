#include "corvane/controls/controls_commands.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/ui/document_commands.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/exchange/ui/exchange_commands.h"
#include "corvane/features/ui/features_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/ui/jobdata_commands.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/settings/ui/settings_commands.h"
#include "corvane/setup/ui/setup_commands.h"

namespace corvane {

void RegisterAreaCommands(CommandTable& commands) {
  // Each area replaces its line by the call of its function.

  RegisterControlCommands(commands);

  RegisterCoordinateSystemCommands(commands);

  RegisterCurveCommands(commands);

  RegisterDocumentCommands(commands);

  RegisterEditorCommands(commands);

  RegisterExchangeCommands(commands);

  RegisterFeatureCommands(commands);

  // TODO(gnss): RegisterGnssCommands.

  RegisterJobDataCommands(commands);

  // TODO(levelling): RegisterLevellingCommands.

  RegisterMapCommands(commands);

  // TODO(roads): RegisterRoadCommands.

  RegisterRoboticCommands(commands);

  RegisterRoutineCommands(commands);

  RegisterSettingsCommands(commands);

  RegisterSetupCommands(commands);

  // TODO(stakeout): RegisterStakeoutCommands.

  // TODO(surfaces): RegisterSurfaceCommands.
}

}  // namespace corvane
