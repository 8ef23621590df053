/*
 * Fills the table through which the program runs its commands, and before that registers what the
 * areas keep beside the open job. The table is passed by reference from one area to the next, and
 * each area enters its own ids. The companion calls take no table: what they register is held
 * elsewhere and outlives any one table. Companions may be registered repeatedly, but an id added
 * to the same table a second time ends the program in CommandTable::Add.
 */
#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/calculator/rpn_stack.h"
#include "corvane/controls/controls_commands.h"
#include "corvane/controls/pictures/remembered_pictures.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/ui/document_commands.h"
#include "corvane/editors/note_history.h"
#include "corvane/editors/remembered_editor_screens.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/exchange/data_output_echo.h"
#include "corvane/exchange/exchange_file_readers.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/exchange/ui/exchange_commands.h"
#include "corvane/features/ui/features_commands.h"
#include "corvane/features/ui/remembered_feature_rows.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/assist/gps_assist_job.h"
#include "corvane/gnss/receivers/job_reference_stations.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/offset/offset_memory.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/ui/jobdata_commands.h"
#include "corvane/levelling/remembered_levelling.h"
#include "corvane/levelling/ui/levelling_commands.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/remembered_map_mode.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/routines/remembered_routines.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/settings/ui/settings_commands.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/setup_commands.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/wizard/design_points.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "corvane/surfaces/ui/surface_commands.h"

namespace corvane {

// The order of these calls is the order in which the companions are told of the job, so moving a
// line changes which of them hears first. A new companion goes after those whose work it relies
// on.
void RegisterAreaCompanions() {
  JobBasemapStore::Register();
  RegisterMapViewCompanion();
  JobRoads::Register();
  JobSurfaces::Register();
  DataOutputEcho::Register();
  JobReferenceStations::Register();
  GpsAssistJobReset::Register();
  GnssPointNumbering::Register();
  JobDesignPoints::Register();
  JobNoteHistory::Register();
  RememberProjectionValues();
  RememberStillPictures();
  RememberLayers();
  RememberCalculatorAngleMode();
  RememberAsciiLayout();
  RememberSurfaceScan();
  RememberEditorScreens();
  RememberFeatureRowValues();
  RememberMapSurveyMode();
  RememberGnssValues();
  RememberGnssOffsetValues();
  RememberSetupChoices();
  RememberRoutineValues();
  RememberLevellingValues();
  RememberStakingValues();
  // Adds readers of other file formats rather than something kept beside the job, so the telling
  // order above does not concern it.
  RegisterExchangeFileReaders();
}

void RegisterAreaCommands(CommandTable& commands) {
  // Comes first so that the companions are in place before the table holds a command that could
  // open a job.
  RegisterAreaCompanions();
  // Each area replaces its line by the call of its function.

  RegisterCogoCommands(commands);

  // The table sorts by id, so the order of the areas does not affect lookup or Ids(). It matters
  // only if two areas use one id: a Replace after an Add wins, while an Add after a Replace is
  // fatal.
  RegisterControlCommands(commands);

  RegisterCoordinateSystemCommands(commands);

  RegisterCurveCommands(commands);

  RegisterDocumentCommands(commands);

  RegisterEditorCommands(commands);

  RegisterExchangeCommands(commands);

  RegisterFeatureCommands(commands);

  RegisterGnssCommands(commands);

  RegisterJobDataCommands(commands);

  RegisterLevellingCommands(commands);

  RegisterMapCommands(commands);

  RegisterRoadCommands(commands);

  RegisterRoboticCommands(commands);

  RegisterRoutineCommands(commands);

  RegisterSettingsCommands(commands);

  RegisterSetupCommands(commands);

  RegisterStakeoutCommands(commands);

  // An area missing from this list leaves its ids unknown: Run returns false for them and their
  // menu items are shown disabled.
  RegisterSurfaceCommands(commands);
}

}  // namespace corvane
