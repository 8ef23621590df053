/*
 * Drives the export dialog of a running program and checks which choices it refuses, which file it
 * writes and how the list of support files is saved. Dialogs open inside SendCommand, so a test
 * lines up its answers first, in the order in which they will appear. An answer that leads to
 * another dialog or message announces that one before it presses the button.
 */
#include <QDir>
#include <QFileInfo>

#include "cscore/document/app_manager.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/application.h"
#include "csmanager/ui/export_dialogs.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/main_frame.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr DialogId kExportLayout{222};
constexpr DialogId kSupportFilesLayout{227};
constexpr platform::DialogId kFileChooserLayout{15000};
constexpr ControlId kUserDefinedOnly{2219};
constexpr ControlId kSelectedOnly{2222};
constexpr ControlId kSupportFiles{2249};
constexpr ControlId kSaveToFile{2250};
constexpr ControlId kFileName{15003};
constexpr ControlId kExport{32828};
constexpr TextId kListSaved{270};
constexpr TextId kNothingSelected{293};
constexpr TextId kNoEllipsoidExport{316};

class ExportTest : public testing::Test {
 protected:
  ExportTest() {
    InstallSystemDatabase(ManagerDatabase().database);
    GetAppManager().SetResourceDirectory(QDir::tempPath());
    EXPECT_TRUE(app.InitInstance());
    frame = app.GetMainFrame();
    folder = QFileInfo(test::WriteFile("exports/keep.txt", {})).absolutePath();
  }
  void ChooseTab(int tab) {
    frame->GetTabCtrl().setCurrentIndex(tab);
    test::Surveyor::Settle();
  }
  // The name is captured by value because the answer runs long after this function has returned.
  void SaveAs(const QString& name) {
    surveyor.Expect(kFileChooserLayout, [this, name] {
      surveyor.Type(kFileName, folder + '/' + name);
      surveyor.Ok();
    });
  }
  test::Surveyor surveyor;
  // Only constructed here; InitInstance waits for the constructor body, where the system database
  // and the resource directory are set first.
  CVARNUApp app{{}};
  CMainFrame* frame = nullptr;
  QString folder;
};

TEST_F(ExportTest, SelectedRecordsNeedASelectionAndNoEllipsoids) {
  ChooseTab(3);
  surveyor.Expect(kExportLayout, [&] {
    surveyor.Picture("csmanager-export");
    surveyor.Check(kSelectedOnly);
    // The message comes up while OK is being handled, so it must be expected before that.
    surveyor.ExpectMessage(kNoEllipsoidExport);
    surveyor.Ok();
  });
  frame->SendCommand(kExport);

  // One group chosen on the left: its members on the right are what is exported, and none is selected there.
  ChooseTab(0);
  frame->GetRightPane().ClearSelection();
  surveyor.Expect(kExportLayout, [&] {
    surveyor.Check(kSelectedOnly);
    surveyor.ExpectMessage(kNothingSelected);
    surveyor.Ok();
  });
  frame->SendCommand(kExport);
  // Neither refused attempt may leave an export file behind.
  EXPECT_TRUE(QDir(folder).entryList({"*.ZCW"}).isEmpty());
}

TEST_F(ExportTest, TheChosenNameTakesTheExportExtensionAndTheSupportFilesCanBeListedInAFile) {
  ChooseTab(0);
  surveyor.Expect(kExportLayout, [&] {
    surveyor.Check(kUserDefinedOnly);
    surveyor.Ok();
  });
  SaveAs("zones.txt");
  surveyor.Expect(kSupportFilesLayout, [&] {
    surveyor.Picture("csmanager-support-files");
    EXPECT_EQ(surveyor.Entries(kSupportFiles), QStringList{"geoid.ggf"});
    // The list keeps the name as typed, capitals included, whereas zones.txt has its ending
    // replaced.
    SaveAs("files.LOG");
    surveyor.ExpectMessage(kListSaved);
    surveyor.Click(kSaveToFile);
    surveyor.Ok();
  });
  frame->SendCommand(kExport);
  EXPECT_TRUE(QFileInfo::exists(folder + "/zones.ZCW")) << QDir(folder).entryList().join(", ").toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder + "/zones.txt"));
  // One name to a line, and the last line is closed with CR LF too.
  EXPECT_EQ(test::ReadFile(folder + "/files.LOG"), "geoid.ggf\r\n");
}

TEST(ExportPathTest, TheExportFileTakesItsOwnExtensionInPlaceOfAnyOther) {
  // Two endings go here: the export's own and the ".txt" before it, which leaves "zones" to take
  // the new one.
  EXPECT_EQ(CVARNUDoc2::ExportPathFor("/data/zones.txt.ZCW"), "/data/zones.ZCW");
  EXPECT_EQ(CVARNUDoc2::ExportPathFor("/data/zones.zcw"), "/data/zones.ZCW");
  EXPECT_EQ(CVARNUDoc2::ExportPathFor("/data/zones.ZCW"), "/data/zones.ZCW");
  EXPECT_EQ(CVARNUDoc2::ExportPathFor("/data/z.tx"), "/data/z.ZCW");
}

}  // namespace
}  // namespace csmanager
