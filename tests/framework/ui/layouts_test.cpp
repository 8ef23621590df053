/*
 * Opens every dialog layout file of the modules that load, in the smallest window, and fails when
 * a text is cut.
 */
#include <QDirIterator>

#include "framework/ui/sample_screens.h"

namespace framework::sample {
namespace {

// With $CORVANE_PICTURES set, this also makes a gallery of every layout as its file has it.
TEST_F(DialogTest, EveryLayoutOfTheProductShowsItsTextsInTheSmallestWindow) {
  mainWindow.resize(kSmallestWindow);
  int layouts = 0;
  for (const auto module :
       {ResourceModule::Program, ResourceModule::Instruments, ResourceModule::Receivers, ResourceModule::Transfer}) {
    // A module that does not load is passed over, so the count at the end catches a run that
    // checked nothing.
    if (!LoadResourceModule(module)) continue;
    for (QDirIterator files(ResourceFilePath(module, "dialogs")); files.hasNext(); ++layouts) {
      // The file's base name is the dialog's number.
      const DialogId id(files.nextFileInfo().baseName().toUInt(), module);
      CDialogCEShared dialog(id);
      ASSERT_TRUE(dialog.CreateModeless(id)) << files.filePath().toStdString();
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << files.filePath().toStdString();
      if (qEnvironmentVariableIsSet("CORVANE_PICTURES")) surveyor.Picture(Format("layout_%1_%2", module, id.number));
    }
  }
  EXPECT_GT(layouts, 0);
}

}  // namespace
}  // namespace framework::sample
