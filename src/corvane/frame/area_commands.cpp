#include "corvane/frame/command_table.h"

namespace corvane {

void RegisterAreaCommands([[maybe_unused]] CommandTable& commands) {
  // Each area replaces its line by the call of its function.

  // TODO(controls): RegisterControlCommands, for the calculator and the instrument's hot keys.

  // TODO(coordsys): RegisterCoordinateSystemCommands.

  // TODO(curves): RegisterCurveCommands.

  // TODO(document): RegisterDocumentCommands, for Save As.

  // TODO(editors): RegisterEditorCommands.

  // TODO(exchange): RegisterExchangeCommands.

  // TODO(features): RegisterFeatureCommands, with the quick-pick editor and the taking of a picture.

  // TODO(format): RegisterFormatCommands, for the feet-and-inches converter.

  // TODO(gnss): RegisterGnssCommands.

  // TODO(jobdata): RegisterJobDataCommands, for the job information and the layers.

  // TODO(levelling): RegisterLevellingCommands.

  // TODO(map): RegisterMapCommands.

  // TODO(roads): RegisterRoadCommands.

  // TODO(robotic): RegisterRoboticCommands.

  // TODO(routines): RegisterRoutineCommands.

  // TODO(settings): RegisterSettingsCommands.

  // TODO(setup): RegisterSetupCommands.

  // TODO(stakeout): RegisterStakeoutCommands.

  // TODO(surfaces): RegisterSurfaceCommands.
}

}  // namespace corvane
