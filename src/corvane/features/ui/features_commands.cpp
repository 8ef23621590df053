/*
 * Ties three commands to their screens: automatic linework and the quick pick editor are added
 * without conditions, while quick codes has its mode checked and needs a station setup.
 */
#include "corvane/features/ui/features_commands.h"

#include "corvane/document/job_document.h"
#include "corvane/features/ui/linework_manager.h"
#include "corvane/features/ui/quick_codes.h"
#include "corvane/features/ui/quick_pick_editor.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"

namespace corvane {
namespace {

constexpr ControlId kAutomaticLinework{32901};
constexpr ControlId kQuickCodes{33192};
constexpr ControlId kQuickPickEditor{33102};

}  // namespace

void RegisterFeatureCommands(CommandTable& commands) {
  commands.AddScreen<CKdlAutoLineworkMgr>(kAutomaticLinework);
  commands
      .Add(kQuickCodes,
           [] {
             // Runs at each use of the command, so the job and the point name are those of that
             // moment, not of the registration.
             const JobHandle job = JobHandle::OpenJob();
             const CCorvaneDoc& document = job.Document();
             RunSolutionPage(new CQuickCodes(job, document.GetNextPointName(document.NextNames().currentPoint)));
           })
      .ChecksMode()
      .Needs([] { return EnsureStationSetup(false); });
  commands.Add(kQuickPickEditor, [] {
    // Without an application object the command does nothing.
    if (CCorvaneApp* app = GetApp()) CQuickPickEditorDlg(app->GetQuickPicks()).DoModal();
  });
}

}  // namespace corvane
