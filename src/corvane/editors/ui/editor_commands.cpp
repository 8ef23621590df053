#include "corvane/editors/ui/editor_commands.h"

#include "corvane/editors/ui/coordinate_file_dialog.h"
#include "corvane/editors/ui/description_list_dialog.h"
#include "corvane/editors/ui/note_dialog.h"
#include "corvane/editors/ui/pictures_dialog.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/editors/ui/store_offset_points_wizard.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kEditPoints{32821};
constexpr ControlId kViewPoints{32945};
constexpr ControlId kRawData{32894};
constexpr ControlId kAddNote{32948};
constexpr ControlId kDescriptionList{33178};
constexpr ControlId kPictures{33181};
constexpr ControlId kStoreOffsetPoints{32865};

}  // namespace

void RegisterEditorCommands(CommandTable& commands) {
  commands.AddScreen<CEditCoordinateFileDlg>(kEditPoints, /*viewOnly=*/false);
  commands.AddScreen<CEditCoordinateFileDlg>(kViewPoints, /*viewOnly=*/true);
  commands.AddReplacingScreen<CRawDataViewer>(kRawData);
  commands.AddScreen<CRawNote>(kAddNote);
  commands.AddScreen<CStillPicturesManageDlg>(kPictures);
  commands.AddScreen<CEditDescriptionList>(kDescriptionList);
  commands.Add(kStoreOffsetPoints, [] { RunStoreOffsetPoints(JobHandle::OpenJob()); }).ChecksMode();
}

}  // namespace corvane
