/*
 * Ties the exchange screens to their command numbers. Registration only records what each command
 * opens; the backup command runs its wizard through a function of its own, as its file must be
 * opened first.
 */
#include "corvane/exchange/ui/exchange_commands.h"

#include "corvane/exchange/ui/backup_restore_wizard.h"
#include "corvane/exchange/ui/export_coordinates_wizard.h"
#include "corvane/exchange/ui/file_transfer_dialog.h"
#include "corvane/exchange/ui/import_method_chooser.h"
#include "corvane/exchange/ui/reference_file_dialog.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kImport{32851};
constexpr ControlId kExport{32855};
constexpr ControlId kReferenceFile{33441};
constexpr ControlId kFileTransfer{33191};

void RunBackupRestore(const JobHandle& job) {
  CBackupRestore wizard(job);
  // OpenBackupFile has already told the surveyor about a failure.
  if (wizard.OpenBackupFile()) wizard.DoModal();
}

}  // namespace

void RegisterExchangeCommands(CommandTable& commands) {
  // The open job is looked up when the command runs, not at registration.
  commands.Add(commands::kBackup, [] { RunBackupRestore(JobHandle::OpenJob()); });
  commands.AddScreen<CImportMethodChooser>(kImport);
  commands.AddScreen<CExportCoordinatesWizard>(kExport);
  commands.AddScreen<CExtReferenceFileDlg>(kReferenceFile);
  commands.AddScreen<CFileTransferDlg>(kFileTransfer);
}

}  // namespace corvane
