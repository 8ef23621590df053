/*
 * Ties the surface commands to their screens: the surface list, the three-dimensional view under
 * two ids, and the volume page.
 */
#include "corvane/surfaces/ui/surface_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/surfaces/ui/dtm_3d_view.h"
#include "corvane/surfaces/ui/surface_list_dialog.h"
#include "corvane/surfaces/ui/volume_page.h"

namespace corvane {
namespace {

constexpr ControlId kManageSurfaces{33394};
constexpr ControlId kVolume{33396};
constexpr ControlId kView3D{33395};
/// The main frame's second command for the same view.
constexpr ControlId kView3DToo{32933};

}  // namespace

void RegisterSurfaceCommands(CommandTable& commands) {
  commands.AddScreen<CDtmListDlg>(kManageSurfaces);
  for (const ControlId view : {kView3D, kView3DToo}) {
    // OpenJob is called when the command runs, not at registration, so the view gets the job open
    // at that moment.
    commands.Add(view, [] { PromptAndRunSurfaceView(JobHandle::OpenJob()); });
  }
  commands.Add(kVolume, [] { RunSolutionPage(new CDtmVolumeCalc(JobHandle::OpenJob())); });
}

}  // namespace corvane
