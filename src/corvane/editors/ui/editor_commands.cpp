#include "corvane/editors/ui/editor_commands.h"

#include "corvane/editors/ui/coordinate_file_dialog.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kEditPoints{32821};
constexpr ControlId kViewPoints{32945};
constexpr ControlId kRawData{32894};

}  // namespace

void RegisterEditorCommands(CommandTable& commands) {
  commands.AddScreen<CEditCoordinateFileDlg>(kEditPoints, /*viewOnly=*/false);
  commands.AddScreen<CEditCoordinateFileDlg>(kViewPoints, /*viewOnly=*/true);
  commands.AddReplacingScreen<CRawDataViewer>(kRawData);
}

}  // namespace corvane
